// The finder with its real search service on a small tree of its own, for the
// results popup: the rows, their icons and what they open.
#pragma once

#include "finder_fixture.h"
#include "results_popup.h"

#include <string>
#include <vector>

// Every name in the tree holds this word, and nothing else of the machine is
// indexed.
constexpr wchar_t kTreeWord[] = L"kiwi";

struct TreeEntry {
    std::wstring relativePath;
    bool isFolder;
};

// The tree, made once for the test program under the temporary folder.
class ResultsTree {
public:
    static const ResultsTree& Get();
    const std::wstring& Root() const { return m_root; }
    // Beside the tree, not in it: the service keeps its index and its log here.
    std::wstring IndexFolder() const { return m_root + L"-index"; }
    std::wstring PathOf(const std::wstring& relativePath) const { return m_root + L"\\" + relativePath; }
    const std::vector<TreeEntry>& Entries() const { return m_entries; }
    // The one entry whose full path is longer than MAX_PATH.
    std::wstring LongFile() const;

private:
    ResultsTree();
    ~ResultsTree();
    std::wstring m_root;
    std::vector<TreeEntry> m_entries;
};

class ResultsTest : public FinderTest {
protected:
    ResultsTest();
    void SetUp() override;

    HWND PopupItem(int id) const { return GetDlgItem(finder.Popup(), id); }
    // Opens the field, types the text and waits until the popup shows the
    // answer to all of it.
    void Search(const std::wstring& text);
};
