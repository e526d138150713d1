/*
 * Holds what the finder benchmarks share: sample percentiles, option splitting and parsing, the
 * on-screen test for a keystroke's answer, and BenchSession, which brings the finder and the real
 * service up on one path list. BenchSession::Start works in a fixed order. It loads the list into
 * the engine catalog and takes its empty-query count, then ends any search core processes. It
 * starts the finder and waits for its bar, then starts the service and polls it until it reports
 * that count. Last, it opens the field and looks up the popup's windows once. ShowsAnswer reads
 * those cached windows with calls that send the finder no message until its last query matches.
 */
#include "bench_session.h"

#include "NuvSearch.h"
#include "engine/search.h"
#include "path_list.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

namespace {

// Control ids of the popup's results list and count line, looked up with GetDlgItem once in Start.
constexpr int kResultsListId = 1002;
constexpr int kCountLineId = 1006;
// Five minutes for the service to report the whole list before Start gives up.
constexpr DWORD kServiceReadyBoundMs = 300000;

// InternalGetWindowText reads the text the window stores without sending WM_GETTEXT to the
// finder's thread; text past 255 characters is cut off.
std::wstring WindowTextNoMessage(HWND hWnd) {
    wchar_t text[256] = {};
    InternalGetWindowText(hWnd, text, 256);
    return text;
}

// With no rectangle asked for, GetUpdateRect only tells whether the window's update region is
// non-empty, that is, whether a paint is still due.
bool WaitsForPaint(HWND hWnd) {
    return GetUpdateRect(hWnd, nullptr, FALSE) != FALSE;
}

// On a failed start an empty handle comes back, which Start sees through Valid(); the thread
// handle is held by a local only until return, and only the process handle reaches the caller.
nuv::session::UniqueHandle StartService(const std::wstring& pathList) {
    std::wstring commandLine =
        L"\"" + BuildBinFolder() + L"\\NuvFileSearch.dat\" -pathlist \"" + pathList + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return {};
    nuv::session::UniqueHandle thread(process.hThread);
    return nuv::session::UniqueHandle(process.hProcess);
}

// Polls the empty query through the client library, which counts every entry, until the count
// equals `entries` or the bound runs out.
bool WaitForService(std::size_t entries) {
    return WaitFor(
        [&] {
            NuvSearch_SetSearchW(L"");
            NuvSearch_QueryW(TRUE);
            return NuvSearch_GetNumResults() == entries;
        },
        kServiceReadyBoundMs);
}

} // namespace

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    // The index is the fraction times the count, rounded down and clamped to the last: with 20
    // values, 0.5 gives 10, 0.95 gives 19, and 1 gives 20, clamped to 19.
    const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()));
    return values[at];
}

std::vector<std::wstring> SplitWords(const std::wstring& list) {
    std::vector<std::wstring> words;
    // A missing comma reads as the end of the list, so the last piece is taken too; empty pieces
    // are skipped, so "a,,b," gives a and b, and an empty list gives none.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(L',', start), list.size());
        if (end > start) words.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

bool ParseBenchOptions(int argc, wchar_t** argv, std::wstring& pathList, std::vector<std::wstring>& words,
                       std::initializer_list<std::pair<std::wstring_view, int*>> counts) {
    // Arguments are key and value pairs; a trailing key without a value is ignored, and a key that
    // is neither --pathlist, --words nor one of `counts` fails the parse.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring_view key = argv[i];
        if (key == L"--pathlist") {
            pathList = argv[i + 1];
        } else if (key == L"--words") {
            words = SplitWords(argv[i + 1]);
        } else {
            const auto count = std::find_if(counts.begin(), counts.end(),
                                            [&](const auto& option) { return option.first == key; });
            if (count == counts.end()) return false;
            *count->second = std::max(1, _wtoi(argv[i + 1]));
        }
    }
    return !pathList.empty() && !words.empty();
}

std::wstring LastQuery(const PopupWindows& windows) {
    return WindowTextNoMessage(windows.popup);
}

bool ShowsAnswer(const PopupWindows& windows, const std::wstring& text, DWORD count) {
    // The cheap checks come first: the window text and the paint state need no message to the
    // finder.
    if (LastQuery(windows) != text || WaitsForPaint(windows.list) || WaitsForPaint(windows.countLine))
        return false;
    // The item count is asked last, and the list's paint state is checked again after it, so a
    // paint that became due while the count was read still counts as not shown.
    return static_cast<DWORD>(SendTo(windows.list, LVM_GETITEMCOUNT)) == count &&
           !WaitsForPaint(windows.list);
}

BenchSession::BenchSession() : m_folder(true) {}

bool BenchSession::Start(const std::wstring& pathList, nuv::engine::Catalog& catalog) {
    if (!nuv::service::LoadPathList(catalog, pathList)) {
        std::fprintf(stderr, "cannot read the path list\n");
        return false;
    }
    // The engine's empty-query count is the number of entries the service must come to report.
    const std::size_t entries = nuv::engine::Search(catalog).Run("");
    // The finder first, so that the search core it starts and ends is the
    // stand-in; then the real service on the list.
    EndSearchCoreProcesses();
    // Waits up to 20 s for the finder's bar window to exist before going on.
    if (!m_finder.Start(m_folder) || !WaitFor([&] { return m_finder.Bar() != nullptr; }, 20000)) {
        std::fprintf(stderr, "the finder did not start\n");
        return false;
    }
    m_service = StartService(pathList);
    if (!m_service.Valid() || !WaitForService(entries)) {
        std::fprintf(stderr, "the service did not come up with %zu entries\n", entries);
        return false;
    }
    // Opens the field only after the service reports every entry.
    if (!OpenFieldFromOutside(m_finder)) {
        std::fprintf(stderr, "the field did not open\n");
        return false;
    }
    // The four windows are found once here and reused by every later check.
    m_windows.edit = m_finder.FieldEdit();
    m_windows.popup = m_finder.Popup();
    m_windows.list = GetDlgItem(m_windows.popup, kResultsListId);
    m_windows.countLine = GetDlgItem(m_windows.popup, kCountLineId);
    // A popup without either control leaves ShowsAnswer nothing to read, so the session fails
    // here.
    if (m_windows.list == nullptr || m_windows.countLine == nullptr) {
        std::fprintf(stderr, "the popup has no list or count line\n");
        return false;
    }
    return true;
}
