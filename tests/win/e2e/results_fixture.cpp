/*
 * Builds one small tree per test program and points the real search service at it.
 * ResultsTree::Get makes a function-local static whose constructor creates every entry under a
 * root in the temporary folder and an empty index folder beside it. TreeSettings turns those two
 * paths into the ini text that ResultsTest gives its FinderFolder. ResultsTest::SetUp then waits
 * until the service answers the tree word with one row per entry, so every test starts on a fully
 * indexed tree.
 */
#include "results_fixture.h"

namespace {

// Six of these make the path of the long file run past MAX_PATH.
constexpr wchar_t kLongFolder[] = L"a-folder-with-a-rather-long-name-0123456789";
// Each level adds 43 characters plus a backslash, so six levels add 264 characters and push the
// long file past MAX_PATH whatever the root is.
constexpr int kLongFolderDepth = 6;

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return temp;
}

std::string TreeSettings() {
    const ResultsTree& tree = ResultsTree::Get();
    return "[index]\r\nroots=" + Utf8(tree.Root()) + "\r\nindex=" + Utf8(tree.IndexFolder()) +
           "\\tree.index\r\n";
}

} // namespace

const ResultsTree& ResultsTree::Get() {
    static const ResultsTree tree;
    return tree;
}

// The process id in the root's name gives each running test program a separate tree and index.
ResultsTree::ResultsTree() : m_root(TempFolder() + L"nuv-results-" + std::to_wstring(GetCurrentProcessId())) {
    std::wstring longFile;
    for (int i = 0; i < kLongFolderDepth; ++i)
        longFile += std::wstring(kLongFolder) + L"\\";
    m_entries = {
        {L"kiwi-A.TXT", false},
        {L"kiwi-b.txt", false},
        {L"tools\\kiwi-setup.exe", false},
        {L"other\\kiwi-setup.exe", false},
        {L"kiwi-folder.txt", true},
        {L"x.y\\kiwi", false},
        {L"plain\\kiwi", false},
        {L"kiwi-open.nuvrec", false},
        {longFile + L"kiwi-long.nuvrec", false},
    };
    for (const TreeEntry& entry : m_entries)
        MakeTreeEntry(PathOf(entry.relativePath), entry.isFolder);
    CreateDirectoryW(IndexFolder().c_str(), nullptr);
}

ResultsTree::~ResultsTree() {
    RemoveTree(L"\\\\?\\" + m_root);
    RemoveTree(L"\\\\?\\" + IndexFolder());
}

std::wstring ResultsTree::LongFile() const {
    return PathOf(m_entries.back().relativePath);
}

ResultsTest::ResultsTest() : FinderTest(std::make_unique<FinderFolder>(TreeSettings())) {}

void ResultsTest::SetUp() {
    FinderTest::SetUp();
    if (HasFatalFailure()) return;
    const std::size_t entries = ResultsTree::Get().Entries().size();
    // The service may need far longer than the default five seconds to index a fresh tree, hence
    // 20 seconds.
    ASSERT_TRUE(WaitFor([&] { return ServiceRows(kTreeWord).size() == entries; }, 20000))
        << "the service never indexed the tree";
}

void ResultsTest::Search(const std::wstring& text) {
    if (!IsWindowVisible(finder.Field())) OpenField();
    TypeAndWaitForAnswer(finder, text);
}
