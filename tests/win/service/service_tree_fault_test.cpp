// The service against roots and folders that misbehave: a root deleted while
// it is walked, a folder it may not list, a root that is a file.
#include "NuvSearch.h"
#include "log_lines.h"
#include "service_fixture.h"
#include "unique_handle.h"

#include <gtest/gtest.h>

namespace nuv::test_support {
namespace {

constexpr DWORD kStartBoundMs = 20000;
// A lost root is looked for again every 5 s; a walk comes on top.
constexpr DWORD kRootBackBoundMs = 20000;

bool LogHas(const ServiceFixture& fixture, const StartedProcess& service,
            const std::vector<std::string>& pieces) {
    return HasLineWith(LinesOfStart(ReadLogLines(fixture.LogFile()), service.Id()), pieces);
}

// True when the folder is gone or holds nothing.
bool GoneOrEmpty(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return true;
    bool empty = true;
    do {
        empty = empty && (data.cFileName == std::wstring(L".") || data.cFileName == std::wstring(L".."));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return empty;
}

// Removes a tree that the service may be walking: a folder it holds open at
// that instant refuses to go, so removal is repeated until nothing is left.
bool RemoveWhileWalked(const std::wstring& folder) {
    return WaitUntil(
        [&] {
            RemoveTree(folder);
            return GoneOrEmpty(folder);
        },
        kRootBackBoundMs);
}

// A root deleted while the service walks it: the service carries on, its
// entries leave, and once a folder of that name is back it is indexed anew.
// Explorer deletes by moving to the recycle bin, then empties that.
TEST(SearchServiceRoots, RootDeletedDuringItsWalkLeavesTheIndexAndIsIndexedWhenBack) {
    ServiceFixture fixture;
    const std::wstring bulk = fixture.Scratch() + L"\\bulk";
    const std::wstring recycled = fixture.Scratch() + L"\\recycled";
    MakeBulkTree(bulk, 40, 150);
    fixture.AddRoots({bulk});
    StartedProcess service = fixture.StartService();
    ASSERT_TRUE(
        WaitUntil([&] { return LogHas(fixture, service, {"walking " + Utf8(bulk)}); }, kStartBoundMs));
    // A folder the walk is listing at that instant refuses to be moved.
    ASSERT_TRUE(WaitUntil([&] { return MoveFileW(bulk.c_str(), recycled.c_str()) != FALSE; }, kStartBoundMs));
    ASSERT_TRUE(RemoveWhileWalked(recycled));
    // Its entries leave as they are deleted, the root itself at the next look.
    const std::vector<ResultRow> treeOnly = QueryCatalog(fixture.Reference(), L"");
    EXPECT_TRUE(WaitUntil([&] { return QueryThroughLibrary(L"") == treeOnly; }, kRootBackBoundMs));
    EXPECT_TRUE(service.Running());
    EXPECT_TRUE(LogHas(fixture, service, {"root " + Utf8(bulk) + " was deleted or moved away"}));

    ASSERT_TRUE(CreateEntry(bulk, true));
    ASSERT_TRUE(CreateEntry(bulk + L"\\bulk-back.dat", false));
    EXPECT_TRUE(WaitUntil([] { return CountThroughLibrary(L"bulk-") == 1; }, kRootBackBoundMs));
    EXPECT_EQ(CountThroughLibrary(L"report"), 2u);
}

// Deleted in place instead, the root folder itself stays under Wine, "delete
// pending" for as long as the service watches it, and nothing tells it from a
// live one (on Windows it no longer lists, which the service takes as lost).
// What must hold on both: everything that was in it leaves the index.
TEST(SearchServiceRoots, RootDeletedInPlaceDuringItsWalkTakesItsEntriesAlong) {
    ServiceFixture fixture;
    const std::wstring bulk = fixture.Scratch() + L"\\bulk";
    MakeBulkTree(bulk, 40, 150);
    fixture.AddRoots({bulk});
    StartedProcess service = fixture.StartService();
    ASSERT_TRUE(
        WaitUntil([&] { return LogHas(fixture, service, {"walking " + Utf8(bulk)}); }, kStartBoundMs));
    ASSERT_TRUE(RemoveWhileWalked(bulk));
    EXPECT_TRUE(WaitUntil([] { return CountThroughLibrary(L"bulk-") == 0; }, kRootBackBoundMs));
    EXPECT_TRUE(service.Running());
    EXPECT_EQ(CountThroughLibrary(L"report"), 2u);
}

// Wine keeps no access lists that deny the user (and the tests run as root,
// whom Unix modes do not stop): a folder another program holds open without
// sharing is what this platform refuses to list.
TEST(SearchServiceRoots, FolderThatCannotBeListedIsSkippedAndItsSiblingsIndexed) {
    ServiceFixture fixture;
    const std::wstring locked = fixture.Root() + L"\\locked";
    ASSERT_TRUE(CreateEntry(locked, true));
    ASSERT_TRUE(CreateEntry(locked + L"\\hidden-inside.odd", false));
    session::UniqueHandle holder(CreateFileW(locked.c_str(), FILE_LIST_DIRECTORY, 0, nullptr, OPEN_EXISTING,
                                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(holder.Valid());
    WIN32_FIND_DATAW data;
    ASSERT_EQ(FindFirstFileW((locked + L"\\*").c_str(), &data), INVALID_HANDLE_VALUE);
    ASSERT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));

    StartedProcess service = fixture.StartService();
    ASSERT_TRUE(WaitUntil([&] { return LogHas(fixture, service, {"walked " + Utf8(fixture.Root())}); },
                          kStartBoundMs));
    EXPECT_EQ(CountThroughLibrary(L"hidden-inside"), 0u);
    EXPECT_EQ(CountThroughLibrary(L"locked"), 1u); // listed by its parent, only not entered
    EXPECT_EQ(CountThroughLibrary(L"item-"), 150u);
    EXPECT_EQ(CountThroughLibrary(L"report"), 2u);
    EXPECT_TRUE(LogHas(fixture, service, {"cannot list " + Utf8(locked) + ", skipped: error 32"}));
}

// A root that names a file indexes nothing, not even the file: roots are
// folders. It is logged once, not at each look for it, and the other roots
// are indexed as ever.
TEST(SearchServiceRoots, RootThatIsAFileIsLoggedOnceAndTheOthersIndexed) {
    ServiceFixture fixture;
    const std::wstring file = fixture.Scratch() + L"\\not-a-folder.txt";
    ASSERT_TRUE(CreateEntry(file, false));
    fixture.AddRoots({file});
    StartedProcess service = fixture.StartReadyService();
    // Past the next look for it.
    Sleep(6000);
    EXPECT_TRUE(service.Running());
    EXPECT_EQ(CountThroughLibrary(L"not-a-folder"), 0u);
    EXPECT_EQ(QueryThroughLibrary(L""), QueryCatalog(fixture.Reference(), L""));
    std::size_t mentions = 0;
    for (const LogLine& line : LinesOfStart(ReadLogLines(fixture.LogFile()), service.Id()))
        mentions +=
            line.text.find("not-a-folder.txt") != std::string::npos && !line.text.starts_with("roots:");
    EXPECT_EQ(mentions, 1u);
    EXPECT_TRUE(LogHas(fixture, service, {"root " + Utf8(file) + " is not a folder"}));
}

} // namespace
} // namespace nuv::test_support
