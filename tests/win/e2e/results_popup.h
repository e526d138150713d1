// Steps on the results popup of a running finder with its real search
// service, shared by the tests that drive it, and the trees they index.
#pragma once

#include "finder_session.h"
#include "remote_list_view.h"

#include <string>
#include <vector>

// Control ids of the results popup.
constexpr int kPopupCloseId = 1001;
constexpr int kResultsListId = 1002;
constexpr int kSpareListId = 1004;
constexpr int kWebSearchId = 1005;
constexpr int kCountLineId = 1006;
constexpr int kAboutButtonId = 1008;
constexpr int kQuotedTextId = 1009;
constexpr int kWebPaneId = 1140;

// A row as the service answers it through the search library.
struct ServiceRow {
    std::wstring name;
    std::wstring folder;
    bool isFolder;
};
std::vector<ServiceRow> ServiceRows(const std::wstring& query);

// Types the text into the open field and waits until the popup shows the
// answer to all of it, painted.
void TypeAndWaitForAnswer(const FinderProcess& finder, const std::wstring& text);
// Selects a row with a real click on its name column.
void ClickRow(const RemoteListView& list, int row);
// The row whose name is `name`; -1 when none.
int RowNamed(const RemoteListView& list, const std::wstring& name);

// Makes the file or folder and every folder above it, at any length.
void MakeTreeEntry(const std::wstring& path, bool isFolder);
// Removes a folder with everything in it; longPath starts with \\?\.
void RemoveTree(const std::wstring& longPath);
