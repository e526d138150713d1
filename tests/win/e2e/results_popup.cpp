#include "results_popup.h"

#include "NuvSearch.h"

#include <gtest/gtest.h>

std::vector<ServiceRow> ServiceRows(const std::wstring& query) {
    NuvSearch_SetSearchW(query.c_str());
    NuvSearch_QueryW(TRUE);
    std::vector<ServiceRow> rows(NuvSearch_GetNumResults());
    for (DWORD i = 0; i < rows.size(); ++i)
        rows[i] = {NuvSearch_GetResultFileNameW(i), NuvSearch_GetResultPathW(i),
                   NuvSearch_IsFolderResult(i) != 0};
    NuvSearch_Reset();
    return rows;
}
void TypeAndWaitForAnswer(const FinderProcess& finder, const std::wstring& text) {
    TypeText(text);
    // Every key has reached the box first: the popup keeps the text of its
    // last query while hidden, so searching that text again would otherwise
    // pass the waits below on the first key, with the rest still on the way.
    ASSERT_TRUE(WaitFor([&] { return WindowText(finder.FieldEdit()) == text; }))
        << "box shows: " << testing::PrintToString(WindowText(finder.FieldEdit()));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(finder.Popup()) != FALSE; })) << "no popup";
    // The popup's window text is the text of its last query.
    ASSERT_TRUE(WaitFor([&] { return WindowText(finder.Popup()) == text; }))
        << "popup searched: " << testing::PrintToString(WindowText(finder.Popup()));
    // The answer is in; what the screen shows follows once it is painted.
    HWND popup = finder.Popup();
    EXPECT_TRUE(WaitUntilPainted({popup, GetDlgItem(popup, kResultsListId), GetDlgItem(popup, kCountLineId),
                                  GetDlgItem(popup, kQuotedTextId)}));
}

void ClickRow(const RemoteListView& list, int row) {
    const RECT rect = list.ItemRect(row);
    ClickAt(rect.left + 60, (rect.top + rect.bottom) / 2);
    // The field's focus timer runs on while the text box has the focus and
    // takes the focus back into the box once it finds it elsewhere; a second
    // click after its next tick keeps the focus in the list.
    Sleep(600);
    ClickAt(rect.left + 60, (rect.top + rect.bottom) / 2);
    ASSERT_TRUE(WaitFor([&] { return list.SelectionMark() == row; })) << "row " << row << " not selected";
}

int RowNamed(const RemoteListView& list, const std::wstring& name) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Text(i, 0) == name) return i;
    return -1;
}

void MakeTreeEntry(const std::wstring& path, bool isFolder) {
    const std::wstring longPath = L"\\\\?\\" + path;
    for (std::size_t at = longPath.find(L'\\', 7); at != std::wstring::npos;
         at = longPath.find(L'\\', at + 1))
        CreateDirectoryW(longPath.substr(0, at).c_str(), nullptr);
    if (isFolder) {
        CreateDirectoryW(longPath.c_str(), nullptr);
        return;
    }
    CloseHandle(CreateFileW(longPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
}

void RemoveTree(const std::wstring& longPath) {
    WIN32_FIND_DATAW entry = {};
    HANDLE found = FindFirstFileW((longPath + L"\\*").c_str(), &entry);
    if (found != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(longPath + L"\\" + name);
            else
                DeleteFileW((longPath + L"\\" + name).c_str());
        } while (FindNextFileW(found, &entry));
        FindClose(found);
    }
    RemoveDirectoryW(longPath.c_str());
}
