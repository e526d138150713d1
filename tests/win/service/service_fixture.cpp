/*
 * Builds a known tree of files and folders on disk and, from the same entry list, an in-process
 * engine catalog that serves as the expected answer. The fixture also writes the service's ini and
 * copies the service next to it before starting it. Test helpers then read the same query two
 * ways, through the client library or from the catalog, as comparable rows. Lone surrogates
 * survive every conversion because the code uses WTF-8 on one side and raw UTF-16 units on the
 * other.
 */
#include "service_fixture.h"

#include "NuvSearch.h"
#include "engine/search.h"
#include "protocol/wtf8.h"
#include "search_core.h"
#include "session_pipe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace nuv::test_support {
namespace {

// Turns WTF-8 back into UTF-16 units one for one, so a lone surrogate read from the engine comes
// out as the same unit that went in.
std::wstring Wide(std::string_view text) {
    const std::u16string utf16 = protocol::Wtf8ToUtf16(text);
    return std::wstring(utf16.begin(), utf16.end());
}

// The relative path uses backslashes, and each folder must come before anything inside it, because
// FillReference looks up the parent with map::at.
struct TreeEntry {
    std::wstring relative;
    bool isFolder;
    bool indexed; // false: inside an excluded folder
};

// Long enough that a few of them nested pass the 260-character limit.
const std::wstring kLongName(60, L'x');

std::vector<TreeEntry> TreeEntries() {
    std::vector<TreeEntry> entries = {
        {L"docs", true, true},
        {L"docs\\report.txt", false, true},
        {L"docs\\Report-2024.docx", false, true},
        {L"docs\\报告 final.txt", false, true},
        {L"docs\\a;b c.txt", false, true},
        {L"src", true, true},
        {L"src\\main.cpp", false, true},
        {L"src\\util.h", false, true},
        {L"src\\node_modules", true, false},
        {L"src\\node_modules\\pkg", true, false},
        {L"src\\node_modules\\pkg\\index.js", false, false},
        {L"Node_Modules", true, false},
        {L"Node_Modules\\top.js", false, false},
        {L"vendor", true, false},
        {L"vendor\\lib.h", false, false},
        {L"vendor2", true, true},
        {L"vendor2\\lib2.h", false, true},
        {L"empty", true, true},
        {L"many", true, true},
    };
    // Adding 1000 keeps every number four digits long, so i = 149 gives "item-1149.dat".
    for (int i = 0; i < 150; ++i)
        entries.push_back({L"many\\item-" + std::to_wstring(1000 + i) + L".dat", false, true});
    // Names Windows allows but programs trip over. Trailing dots and spaces
    // are only reachable through "\\?\" paths; '"' is no legal name at all.
    // Unpaired surrogates are legal too, but Wine cannot store them in its
    // UTF-8 Unix names: service_test gives them to the service in a path list.
    const std::wstring oddNames[] = {
        L"two  spaces and 100% %TEMP%.odd",
        L"it's.odd",
        L"\x200F"
        L"right-to-left mark.odd",
        L"override \x202E"
        L"ddo.exe",
        L"trailing dot.",
        L"trailing space ",
        L"q",
        L"semi;colon#hash.odd",
        L"#.odd",
    };
    entries.push_back({L"odd", true, true});
    for (const std::wstring& name : oddNames)
        entries.push_back({L"odd\\" + name, false, true});
    // A folder named with a trailing dot and space is reachable only because CreateEntry uses
    // "\\?\" paths.
    entries.push_back({L"odd\\folder. ", true, true});
    entries.push_back({L"odd\\folder. \\inside odd folder.odd", false, true});
    std::wstring deep = L"deep";
    entries.push_back({deep, true, true});
    // Each level adds "\d", a digit and 60 x's, which is 63 characters, so five levels make "deep"
    // 319 characters long before the root is even prefixed.
    for (int level = 1; level <= 5; ++level) {
        deep += L"\\d" + std::to_wstring(level) + kLongName;
        entries.push_back({deep, true, true});
    }
    entries.push_back({deep + L"\\deepfile.txt", false, true});
    return entries;
}

// Mirrors what the service should index: skips unindexed entries, gives each folder a FolderId
// keyed by its relative path with the root under "", and then swaps the whole scan into the
// catalog.
void FillReference(engine::Catalog& catalog, const std::wstring& root,
                   const std::vector<TreeEntry>& entries) {
    engine::ScanBuilder scan(Utf8(root));
    std::map<std::wstring, engine::ScanBuilder::FolderId> folders{{L"", engine::ScanBuilder::kRootFolder}};
    for (const TreeEntry& entry : entries) {
        if (!entry.indexed) continue;
        // For "docs\report.txt" the parent is "docs" and the name is "report.txt". For "docs"
        // there is no backslash, so the parent is "" (the root) and the name is "docs".
        const std::size_t cut = entry.relative.rfind(L'\\');
        const std::wstring parent = cut == std::wstring::npos ? L"" : entry.relative.substr(0, cut);
        const std::wstring name = cut == std::wstring::npos ? entry.relative : entry.relative.substr(cut + 1);
        if (entry.isFolder)
            folders[entry.relative] = scan.AddFolder(folders.at(parent), Utf8(name));
        else
            scan.AddFile(folders.at(parent), Utf8(name));
    }
    catalog.ReplaceRoot(std::move(scan));
}

} // namespace

void PrintTo(const ResultRow& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.folder) << " / " << ::testing::PrintToString(row.name)
         << (row.isFolder ? " (folder)" : "");
}

void WriteServiceSettings(const std::wstring& serviceFolder, const std::string& text) {
    const std::wstring path = serviceFolder + L"\\NuvFileSearch.ini";
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out << text;
}

ServiceFixture::ServiceFixture()
    : root_(scratch_.Path() + L"\\tree"), serviceFolder_(scratch_.Path() + L"\\service"),
      indexFile_(scratch_.Path() + L"\\index.dat") {
    // Another service of this session (one the finder tests started, or one
    // left over) would hold the pipe name and answer in place of ours.
    StopSearchCore();
    CreateEntry(root_, true);
    CreateEntry(serviceFolder_, true);
    const std::vector<TreeEntry> entries = TreeEntries();
    for (const TreeEntry& entry : entries)
        // Every odd name must exist for real, or the comparisons prove nothing.
        if (!CreateEntry(root_ + L"\\" + entry.relative, entry.isFolder))
            ADD_FAILURE() << "cannot create " << ::testing::PrintToString(entry.relative);
    // The reference is built from the entry list rather than from what was created, so an entry
    // that failed to create also shows up as a mismatch against the service.
    FillReference(reference_, root_, entries);
    WriteSettings({});
}

void ServiceFixture::AddRoots(const std::vector<std::wstring>& roots) const {
    WriteSettings(roots);
}

// The tree always comes first in the roots and extra roots follow it, separated by ';'.
// node_modules is excluded as a bare name and vendor as a full path under the tree, which is why
// vendor2 stays indexed in the reference.
void ServiceFixture::WriteSettings(const std::vector<std::wstring>& extraRoots) const {
    std::string roots = Utf8(root_);
    for (const std::wstring& root : extraRoots)
        roots += ";" + Utf8(root);
    WriteServiceSettings(serviceFolder_, "[index]\r\nroots=" + roots + "\r\nexclude=node_modules;" +
                                             Utf8(root_) + "\\vendor\r\nindex=" + Utf8(indexFile_) + "\r\n");
}

// Runs a copy of the service from the test program's folder inside serviceFolder_, so it picks up
// the NuvFileSearch.ini written there.
StartedProcess ServiceFixture::StartService(const std::wstring& arguments) const {
    return StartedProcess::CopyAndStart(FolderOfThisProgram() + L"\\NuvFileSearch.dat", serviceFolder_,
                                        L"NuvFileSearch.dat", arguments);
}

// Polls for up to 20000 ms until an empty query through the library matches the reference row for
// row. The wait's result is ignored, so on a timeout the service is still returned and later
// comparisons report the failure.
StartedProcess ServiceFixture::StartReadyService() const {
    StartedProcess service = StartService();
    const std::vector<ResultRow> everything = QueryCatalog(reference_, L"");
    WaitUntil([&] { return QueryThroughLibrary(L"") == everything; }, 20000);
    return service;
}

std::size_t CountThroughLibrary(const wchar_t* query) {
    NuvSearch_SetSearchW(query);
    NuvSearch_QueryW(TRUE);
    return NuvSearch_GetNumResults();
}

std::vector<ResultRow> QueryThroughLibrary(const std::wstring& query) {
    NuvSearch_SetSearchW(query.c_str());
    NuvSearch_QueryW(TRUE);
    std::vector<ResultRow> rows(NuvSearch_GetNumResults());
    for (DWORD i = 0; i < rows.size(); ++i) {
        rows[i].name = NuvSearch_GetResultFileNameW(i);
        rows[i].folder = NuvSearch_GetResultPathW(i);
        rows[i].isFolder = NuvSearch_IsFolderResult(i) != FALSE;
    }
    return rows;
}

// Run returns the row count, which sizes the vector. Each engine row is then read by index and
// converted back to UTF-16.
std::vector<ResultRow> QueryCatalog(const engine::Catalog& catalog, const std::wstring& query) {
    engine::Search search(catalog);
    std::vector<ResultRow> rows(search.Run(Utf8(query)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        engine::Row row;
        search.GetRow(i, row);
        rows[i] = {Wide(row.name), Wide(row.folder), row.isFolder};
    }
    return rows;
}

// WTF-8 rather than strict UTF-8, so a name holding an unpaired surrogate still encodes and
// round-trips through Wide.
std::string Utf8(const std::wstring& text) {
    return protocol::Utf16ToWtf8(std::u16string(text.begin(), text.end()));
}

// Opens its own connection on the session's service pipe, independent of the client inside
// NuvSearch.dll, so the two keep separate searches.
SecondClient::SecondClient() : client_(session::ServicePipeName()) {}

std::size_t SecondClient::Query(const std::wstring& query) {
    client_.SetSearch(query);
    client_.Query();
    return client_.Count();
}

std::wstring SecondClient::NameAt(std::uint32_t index) {
    const client::ResultRow* row = client_.Row(index);
    // An index with no row reads as an empty name instead of failing.
    return row != nullptr ? row->name : std::wstring();
}

// The "\\?\" prefix lifts the 260-character limit and keeps trailing dots and spaces, and it needs
// an absolute path. An existing folder counts as success, while CREATE_ALWAYS truncates an
// existing file to empty.
bool CreateEntry(const std::wstring& path, bool isFolder) {
    const std::wstring longPath = L"\\\\?\\" + path;
    if (isFolder)
        return CreateDirectoryW(longPath.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
    HANDLE file = CreateFileW(longPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// Counts only the entries that were created, since each bool adds 0 or 1, and leaves the root
// uncounted. For example, 2 folders of 3 files each give 8.
std::size_t MakeBulkTree(const std::wstring& root, int folders, int filesEach) {
    std::size_t entries = 0;
    CreateEntry(root, true);
    for (int f = 0; f < folders; ++f) {
        const std::wstring folder = root + L"\\bulk-folder-" + std::to_wstring(f);
        entries += CreateEntry(folder, true);
        for (int i = 0; i < filesEach; ++i)
            entries += CreateEntry(folder + L"\\bulk-file-" + std::to_wstring(i) + L".dat", false);
    }
    return entries;
}

} // namespace nuv::test_support
