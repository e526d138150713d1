// NuvFileSearch.dat: the search service of one user session.
//
//   NuvFileSearch.dat -startup          index the roots of NuvFileSearch.ini (or every
//                                       local fixed drive) and serve the session's clients
//   NuvFileSearch.dat -pathlist FILE    serve the paths listed in FILE and nothing else
//                                       (benchmarks); no disk is walked or watched
//
// It runs hidden, with no window, until it is ended by TerminateProcess.
#include "engine/catalog.h"
#include "index_saver.h"
#include "index_settings.h"
#include "path_list.h"
#include "pipe_server.h"
#include "root_indexer.h"
#include "roots_record.h"
#include "service_log.h"
#include "service_paths.h"
#include "session_pipe.h"
#include "unique_handle.h"
#include "wide_text.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace nuv::service;

struct Options {
    std::wstring pathList; // empty: index the disks
};

Options ParseOptions() {
    Options options;
    int count = 0;
    std::unique_ptr<wchar_t*, decltype(&LocalFree)> args(CommandLineToArgvW(GetCommandLineW(), &count),
                                                         reinterpret_cast<decltype(&LocalFree)>(&LocalFree));
    for (int i = 1; args && i + 1 < count; ++i)
        if (SameName(args.get()[i], L"-pathlist")) options.pathList = args.get()[i + 1];
    return options;
}

struct LoadedSettings {
    IndexSettings settings;
    std::wstring file;
    bool read = false; // false: the file is missing or unreadable; all defaults
};

LoadedSettings LoadSettings() {
    LoadedSettings loaded;
    loaded.file = SettingsFileBesideService();
    const auto text = ReadSettingsText(loaded.file);
    loaded.read = text.has_value();
    IndexSettings& settings = loaded.settings;
    if (text) settings = ParseIndexSettings(*text);
    if (settings.roots.empty()) settings.roots = LocalFixedDrives();
    settings.roots = DistinctRoots(settings.roots);
    if (settings.indexFile.empty()) settings.indexFile = DefaultIndexFile();
    return loaded;
}

// The log lives beside the index file, which the user can find from the ini.
std::wstring LogFileBeside(const std::wstring& indexFile) {
    const std::size_t slash = indexFile.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring() : indexFile.substr(0, slash + 1)) + L"service.log";
}

std::string JoinedList(const std::vector<std::wstring>& items) {
    std::string joined;
    for (const std::wstring& item : items)
        joined += (joined.empty() ? "" : "; ") + ToEngineText(item);
    return joined.empty() ? "none" : joined;
}

void LogStart(const LoadedSettings& loaded) {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    Log("NuvFileSearch " NUV_VERSION " (built " __DATE__ ") started: pid " +
        std::to_string(GetCurrentProcessId()) + ", session " + std::to_string(session) +
        ", command line: " + ToEngineText(GetCommandLineW()));
    Log("settings: " + ToEngineText(loaded.file) +
        (loaded.read ? "" : " (not found or unreadable: defaults)"));
    Log("roots: " + JoinedList(loaded.settings.roots));
    Log("excluded: " + JoinedList(loaded.settings.excludes));
    Log("index file: " + ToEngineText(loaded.settings.indexFile));
}

void LoadIndexFile(nuv::engine::Catalog& catalog, const std::string& indexFile) {
    const ULONGLONG started = GetTickCount64();
    std::string reason;
    if (catalog.Load(indexFile, &reason))
        Log("index file loaded: " + std::to_string(catalog.Size()) + " entries in " +
            std::to_string(GetTickCount64() - started) + " ms");
    else
        Log("index file not loaded, rebuilding it from the disks: " + reason);
}

int RunService() {
    const Options options = ParseOptions();
    // Both claims come before anything else, so a second start of the
    // service in this session ends here, before it touches the index file.
    // The first-instance flag of the pipe alone would do on Windows, but Wine
    // does not honour it; the session mutex does the same job there.
    const std::wstring mutexName = nuv::session::ServiceMutexName();
    nuv::session::UniqueHandle sessionMutex(CreateMutexW(nullptr, FALSE, mutexName.c_str()));
    if (mutexName.empty() || !sessionMutex.Valid() || GetLastError() == ERROR_ALREADY_EXISTS) return 1;
    nuv::engine::Catalog catalog;
    PipeServer server(catalog, nuv::session::ServicePipeName());
    if (!server.ClaimName()) return 1;

    if (!options.pathList.empty()) {
        if (!LoadPathList(catalog, options.pathList)) return 2;
        server.ServeForever();
    }

    const LoadedSettings loaded = LoadSettings();
    const IndexSettings& settings = loaded.settings;
    // Without an index folder there is nowhere to keep either file.
    if (!settings.indexFile.empty()) OpenServiceLog(LogFileBeside(settings.indexFile));
    LogStart(loaded);
    const std::string indexFile = ToEngineText(settings.indexFile);
    // A damaged or foreign file, or one made from other roots, is not loaded
    // and leaves the catalog empty; the scans below then rebuild it.
    if (ForgetIndexOfOtherRoots(settings.indexFile, settings.roots))
        Log("the roots differ from those the index file was made from: the file was dropped");
    LoadIndexFile(catalog, indexFile);
    IndexSaver saver(catalog, indexFile);
    std::vector<std::unique_ptr<RootIndexer>> indexers;
    for (const std::wstring& root : settings.roots) {
        indexers.push_back(
            std::make_unique<RootIndexer>(catalog, root, Exclusions(settings.excludes), saver));
        std::thread(&RootIndexer::IndexForever, indexers.back().get()).detach();
    }
    std::thread(&IndexSaver::SaveChangesForever, &saver).detach();
    server.ServeForever();
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        return RunService();
    } catch (...) {
        // Out of memory or no thread to be had at start-up: nothing can be served.
        return 3;
    }
}
