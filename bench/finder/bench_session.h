// What the benchmarks through the real finder share: the finder started from
// a folder of its own with the service stand-in as its search core, the real
// NuvFileSearch.dat serving a path list through the session's pipe, the
// field opened by the magnifier, and how an answer is seen on the screen.
#pragma once

#include "bench/common/bench_clock.h"
#include "engine/catalog.h"
#include "service/session/unique_handle.h"
#include "tests/win/e2e/finder_session.h"

#include <windows.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The value below which `fraction` of the values lie; values must not be
// empty.
double Percentile(std::vector<double> values, double fraction);

// How long a benchmark waits for a keystroke's answer before it gives up.
constexpr DWORD kKeystrokeBoundMs = 10000;

// The words of a comma-separated list; empty ones left out.
std::vector<std::wstring> SplitWords(const std::wstring& list);

// Reads "--pathlist FILE", "--words a,b,..." (replacing the words given) and
// the whole-number options `counts` names, each at least 1; false on any other
// option, or with no path list or no words.
bool ParseBenchOptions(int argc, wchar_t** argv, std::wstring& pathList, std::vector<std::wstring>& words,
                       std::initializer_list<std::pair<std::wstring_view, int*>> counts);

// The windows a keystroke's answer shows in, found once: looking windows up
// across processes costs more than a keystroke.
struct PopupWindows {
    HWND edit = nullptr;
    HWND popup = nullptr;
    HWND list = nullptr;
    HWND countLine = nullptr;
};

// The popup's last query, its window text, read without sending the finder
// a message.
std::wstring LastQuery(const PopupWindows& windows);

// Whether the popup shows the answer to `text`: its last query is the text,
// the list holds `count` rows, neither the list nor the count line waits to
// be painted, and the finder's thread is back in its message loop, so a
// paint under way has ended. Looks without sending the finder a message
// until the text is right.
bool ShowsAnswer(const PopupWindows& windows, const std::wstring& text, DWORD count);

// The finder and the real service on a path list, with the field open.
class BenchSession {
public:
    BenchSession();
    // Loads the path list into `catalog` (the engine's own answers, to check
    // the finder's against), starts both and opens the field; false, with
    // the reason on stderr, when the list or one of them did not come up.
    bool Start(const std::wstring& pathList, nuv::engine::Catalog& catalog);

    FinderProcess& Finder() { return m_finder; }
    HANDLE Service() const { return m_service.Get(); }
    const PopupWindows& Windows() const { return m_windows; }

private:
    FinderFolder m_folder;
    FinderProcess m_finder;
    nuv::session::UniqueHandle m_service;
    PopupWindows m_windows;
};
