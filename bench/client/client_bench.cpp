// client-bench: the time a keystroke costs through NuvSearch.dll and the
// service, side by side with the engine's own time in this process, on the
// same path list and the same queries.
//
//   client-bench --pathlist FILE --queries FILE [--repeat N]
//
// Starts NuvFileSearch.dat from this program's folder with "-pathlist FILE"
// (ending any running service first), loads the same list into an engine
// catalog here, and prints one table row per query: the count, then the
// median time of set-search + query + count and of reading the first 40 rows
// (name, folder and folder flag of each), for the engine and for the client.
// The target for the client is under 2x the engine's time plus 1 ms.
#include "NuvSearch.h"
#include "bench/common/bench_clock.h"
#include "engine/catalog.h"
#include "engine/search.h"
#include "path_list.h"
#include "search_core.h"
#include "wide_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Rows read per query after the count; both sides read the same number, so the row times compare.
constexpr std::size_t kFirstRows = 40;
// Five minutes in all for the service to report the full list, polled every 200 ms by
// WaitForService.
constexpr DWORD kServiceReadyBoundMs = 300000;

struct Options {
    std::wstring pathList;
    std::wstring queries;
    // Runs per query whose median is reported; ParseOptions keeps it at least 1.
    int repeat = 7;
};

struct QueryLine {
    std::string category;
    std::string text;
};

// One side's result for one query: the median query and row times in milliseconds, and the count
// from the last run.
struct Timing {
    double queryMs = 0;
    double rowsMs = 0;
    std::size_t count = 0;
};

// Takes its argument by value, so sorting leaves the caller's samples alone. It returns the middle
// of the sorted copy: 7 runs give index 3, and 4 runs give index 2, the upper of the two middle
// values. Repeat is at least 1, so the vector is never empty here.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
    // Arguments are read as key and value pairs; a trailing key with no value is ignored, and any
    // unknown key fails the parse. A repeat that is not a number reads as 0 through _wtoi and is
    // raised to 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring key = argv[i];
        if (key == L"--pathlist")
            options.pathList = argv[i + 1];
        else if (key == L"--queries")
            options.queries = argv[i + 1];
        else if (key == L"--repeat")
            options.repeat = std::max(1, _wtoi(argv[i + 1]));
        else
            return false;
    }
    return !options.pathList.empty() && !options.queries.empty();
}

// Each usable line is a category, a tab, then the query text, which keeps any later tabs; an
// unreadable file yields no queries, so only the table header prints.
std::vector<QueryLine> ReadQueries(const std::wstring& file) {
    std::vector<QueryLine> queries;
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Strips the carriage return of a CRLF file, so the query text does not end in one.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t tab = line.find('\t');
        // Blank lines, lines starting with '#' and lines without a tab are skipped.
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        queries.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return queries;
}

Timing TimeEngine(const nuv::engine::Catalog& catalog, const std::string& query, int repeat) {
    nuv::engine::Search search(catalog);
    std::vector<double> queryMs, rowsMs;
    Timing timing;
    for (int r = 0; r < repeat; ++r) {
        search.Reset(); // a fresh search each time, not a refinement of the last
        const double start = NowMs();
        // The count is overwritten on each run; every run searches the same text, so the last run
        // stands for all.
        timing.count = search.Run(query);
        const double queried = NowMs();
        std::string name, folder;
        nuv::engine::Row row;
        // Reads at most kFirstRows rows and stops early if GetRow fails; copying the name and
        // folder into strings makes each read touch the row's text.
        for (std::size_t i = 0; i < std::min(kFirstRows, timing.count) && search.GetRow(i, row); ++i) {
            name.assign(row.name);
            folder.assign(row.folder);
        }
        queryMs.push_back(queried - start);
        rowsMs.push_back(NowMs() - queried);
    }
    timing.queryMs = Median(queryMs);
    timing.rowsMs = Median(rowsMs);
    return timing;
}

Timing TimeClient(const std::wstring& query, int repeat) {
    std::vector<double> queryMs, rowsMs;
    Timing timing;
    for (int r = 0; r < repeat; ++r) {
        // The reset comes before the clock starts, so only set-search, query and count are timed,
        // as on the engine side.
        NuvSearch_Reset();
        const double start = NowMs();
        NuvSearch_SetSearchW(query.c_str());
        NuvSearch_QueryW(TRUE);
        timing.count = NuvSearch_GetNumResults();
        const double queried = NowMs();
        std::wstring name, folder;
        BOOL isFolder = FALSE;
        // Each of the first rows costs three calls: name, folder and folder flag; isFolder gathers
        // the flags, so each call's result is used.
        for (DWORD i = 0; i < std::min<std::size_t>(kFirstRows, timing.count); ++i) {
            name = NuvSearch_GetResultFileNameW(i);
            folder = NuvSearch_GetResultPathW(i);
            isFolder |= NuvSearch_IsFolderResult(i);
        }
        queryMs.push_back(queried - start);
        rowsMs.push_back(NowMs() - queried);
    }
    timing.queryMs = Median(queryMs);
    timing.rowsMs = Median(rowsMs);
    return timing;
}

bool WaitForService(std::size_t expectedEverything) {
    // GetTickCount64 does not wrap, so the deadline comparison holds over the whole wait.
    const ULONGLONG deadline = GetTickCount64() + kServiceReadyBoundMs;
    while (GetTickCount64() < deadline) {
        // An empty search counts everything; the service is taken as ready once that count equals
        // the engine's count for the same empty query on the same list.
        NuvSearch_SetSearchW(L"");
        NuvSearch_QueryW(TRUE);
        if (NuvSearch_GetNumResults() == expectedEverything) return true;
        Sleep(200);
    }
    return false;
}

bool StartService(const std::wstring& pathList) {
    // Ends any running search core first, so the counts and times come from the service started
    // here.
    StopSearchCore();
    // Both paths are quoted so that folders with spaces survive; CreateProcessW may write into its
    // command line, hence the mutable string passed through data().
    std::wstring commandLine =
        L"\"" + std::wstring(GetAppFolderFile(L"NuvFileSearch.dat")) + L"\" -pathlist \"" + pathList + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    // Both handles are closed at once; the service is ended later through StopSearchCore, not
    // through this handle.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// A "|" inside a cell would end it in a Markdown table.
std::string TableCell(std::string text) {
    // Puts a backslash before each '|' and resumes the search two past the found position, beyond
    // the escaped bar, so "a|b" becomes "a\|b" and the loop ends.
    for (std::size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + 2))
        text.insert(at, "\\");
    return text;
}

void PrintRow(const QueryLine& query, const Timing& engine, const Timing& client) {
    const double engineTotal = engine.queryMs + engine.rowsMs;
    const double clientTotal = client.queryMs + client.rowsMs;
    // An engine total of 0.75 ms gives a target of 2.5 ms, so a client total of 2.0 ms prints ok.
    const double target = 2 * engineTotal + 1.0;
    std::printf("| %-10s | %-16s | %9zu | %8.3f | %8.3f | %8.3f | %8.3f | %8.3f | %8.3f | %8.3f | %-4s |\n",
                query.category.c_str(), TableCell(query.text).c_str(), engine.count, engine.queryMs,
                client.queryMs, engine.rowsMs, client.rowsMs, engineTotal, clientTotal, target,
                engine.count != client.count ? "DIFF" : (clientTotal < target ? "ok" : "SLOW"));
}

int Run(const Options& options) {
    nuv::engine::Catalog catalog;
    if (!nuv::service::LoadPathList(catalog, options.pathList)) {
        std::fprintf(stderr, "cannot read the path list\n");
        return 1;
    }
    const std::vector<QueryLine> queries = ReadQueries(options.queries);
    // The engine's count for the empty query is the number of entries the service must report
    // before any timing starts.
    const std::size_t everything = nuv::engine::Search(catalog).Run("");
    if (!StartService(options.pathList) || !WaitForService(everything)) {
        std::fprintf(stderr, "the service did not come up with %zu entries\n", everything);
        // Stops the search core on failure too, so a half-started service is not left running.
        StopSearchCore();
        return 1;
    }
    std::printf(
        "%zu entries, median of %d runs, times in ms; target: client total < 2 x engine total + 1 ms\n\n",
        catalog.Size(), options.repeat);
    std::printf(
        "| category   | query            |     count | eng qry  | cli qry  | eng rows | cli rows | eng tot  "
        "| cli tot  | target   | met  |\n");
    std::printf(
        "|------------|------------------|-----------|----------|----------|----------|----------|----------"
        "|----------|----------|------|\n");
    for (const QueryLine& query : queries) {
        const Timing engine = TimeEngine(catalog, query.text, options.repeat);
        // The client gets the same query text, converted to a wide string.
        const Timing client = TimeClient(nuv::service::ToWide(query.text), options.repeat);
        PrintRow(query, engine, client);
    }
    StopSearchCore();
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    // Exit codes: 2 for bad arguments, 1 when the list or the service fails, 0 once the table has
    // printed.
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: client-bench --pathlist FILE --queries FILE [--repeat N]\n");
        return 2;
    }
    return Run(options);
}
