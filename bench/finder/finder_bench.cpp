// finder-bench: how long a keystroke takes in the real finder, from the key
// press to the list showing the new count and its first page of rows, beside
// the client library's round trip and the engine's own time for the same
// texts.
//
//   finder-bench --pathlist FILE [--words a,b,...] [--repeat N]
//
// Starts orvelSokra.exe from a folder of its own, with the service stand-in
// as its search core, and then the real NuvFileSearch.dat with "-pathlist
// FILE", which the finder's library reaches through the session's pipe. Each
// word is typed one character at a time, N times, into the real text box
// with SendInput. A keystroke is done when the popup's last query is the
// typed text, the list holds that text's count, neither the list nor the
// count line waits to be painted, and the finder's thread is back in its
// message loop. Prints the distribution of each of the three times.
#include "NuvSearch.h"
#include "bench_session.h"
#include "engine/catalog.h"
#include "engine/search.h"
#include "wide_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A screenful of the popup's list.
constexpr std::size_t kFirstPage = 21;
const wchar_t* const kDefaultWords = L"report,config,setup,photo,zanzibar,package.json,报告";

struct Options {
    std::wstring pathList;
    std::vector<std::wstring> words;
    int repeat = 5;
};

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
    options.words = SplitWords(kDefaultWords);
    return ParseBenchOptions(argc, argv, options.pathList, options.words, {{L"--repeat", &options.repeat}});
}

// The count and first page of each prefix of the word, typed in order: the
// search is kept from one prefix to the next, as the service keeps it.
void TimeEngine(const nuv::engine::Catalog& catalog, const std::wstring& word, std::vector<double>& times) {
    nuv::engine::Search search(catalog);
    nuv::engine::Row row;
    std::string name, folder;
    for (std::size_t length = 1; length <= word.size(); ++length) {
        const std::string query = nuv::service::ToEngineText(word.substr(0, length));
        const double start = NowMs();
        const std::size_t count = search.Run(query);
        for (std::size_t i = 0; i < std::min(kFirstPage, count) && search.GetRow(i, row); ++i) {
            name.assign(row.name);
            folder.assign(row.folder);
        }
        times.push_back(NowMs() - start);
    }
}

// The same through NuvSearch.dll and the service's pipe; also gives each
// prefix's count, which the finder's list must come to show.
std::vector<DWORD> TimeClient(const std::wstring& word, std::vector<double>& times) {
    std::vector<DWORD> counts;
    for (std::size_t length = 1; length <= word.size(); ++length) {
        const std::wstring query = word.substr(0, length);
        const double start = NowMs();
        NuvSearch_SetSearchW(query.c_str());
        NuvSearch_QueryW(TRUE);
        const DWORD count = NuvSearch_GetNumResults();
        std::wstring name, folder;
        for (DWORD i = 0; i < std::min<std::size_t>(kFirstPage, count); ++i) {
            name = NuvSearch_GetResultFileNameW(i);
            folder = NuvSearch_GetResultPathW(i);
            NuvSearch_IsFolderResult(i);
        }
        times.push_back(NowMs() - start);
        counts.push_back(count);
    }
    NuvSearch_Reset();
    return counts;
}

// Types the word one character at a time after emptying the field; the time
// of each keystroke, or false when one never showed its rows.
bool TypeWord(const PopupWindows& windows, const std::wstring& word, const std::vector<DWORD>& counts,
              std::vector<double>& times) {
    SendTo(windows.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    if (!WaitFor([&] { return !IsWindowVisible(windows.popup); })) return false;
    for (std::size_t length = 1; length <= word.size(); ++length) {
        const std::wstring typed = word.substr(0, length);
        const double start = NowMs();
        TypeText(word.substr(length - 1, 1));
        const double deadline = start + kKeystrokeBoundMs;
        // Each look is a request to the wineserver, which the finder needs
        // for its own work: give up the processor between looks.
        bool shown = false;
        while (!(shown = ShowsAnswer(windows, typed, counts[length - 1])) && NowMs() < deadline)
            Sleep(0);
        const double took = NowMs() - start;
        if (!shown) {
            std::fprintf(stderr, "the finder never showed \"%s\"\n",
                         nuv::service::ToEngineText(typed).c_str());
            return false;
        }
        times.push_back(took);
    }
    return true;
}

void PrintRow(const char* what, const std::vector<double>& times) {
    std::printf("| %-34s | %6zu | %8.3f | %8.3f | %8.3f | %8.3f | %8.3f | %8.3f |\n", what, times.size(),
                Percentile(times, 0), Percentile(times, 0.5), Percentile(times, 0.9), Percentile(times, 0.95),
                Percentile(times, 0.99), Percentile(times, 1));
}

int Run(const Options& options) {
    nuv::engine::Catalog catalog;
    BenchSession session;
    if (!session.Start(options.pathList, catalog)) return 1;

    std::vector<double> engineTimes, clientTimes, finderTimes;
    for (const std::wstring& word : options.words) {
        for (int r = 0; r < options.repeat; ++r) {
            TimeEngine(catalog, word, engineTimes);
            const std::vector<DWORD> counts = TimeClient(word, clientTimes);
            if (!TypeWord(session.Windows(), word, counts, finderTimes)) return 1;
        }
    }
    std::printf("%zu entries; %zu words typed %d times, one character at a time; times in ms\n\n",
                catalog.Size(), options.words.size(), options.repeat);
    std::printf("| %-34s | %6s | %8s | %8s | %8s | %8s | %8s | %8s |\n", "keystroke", "n", "min", "median",
                "p90", "p95", "p99", "max");
    std::printf("|%s|--------|----------|----------|----------|----------|----------|----------|\n",
                std::string(36, '-').c_str());
    PrintRow("engine: count and first page", engineTimes);
    PrintRow("client: round trip and first page", clientTimes);
    PrintRow("finder: key press to painted rows", finderTimes);
    std::printf("\ntarget for the finder: median under 16 ms, p95 under 50 ms\n");
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: finder-bench --pathlist FILE [--words a,b,...] [--repeat N]\n");
        return 2;
    }
    const int result = Run(options);
    EndSearchCoreProcesses();
    return result;
}
