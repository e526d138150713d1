/*
 * Builds the journey's file tree under the temporary folder when constructed and removes it when
 * destroyed. The constructor first makes 30 folders of 100 filler files each. It then makes the
 * entries whose names hold kJourneyWord and records each full path in the order made. The
 * trailing-dot file is recorded only when a listing of its folder shows the dot kept.
 */
#include "journey_tree.h"

#include "tests/win/e2e/results_popup.h"

#include <cstdio>

namespace {

// 30 folders of 100 files give a FillerCount of 3000.
constexpr int kFillerFolders = 30;
constexpr int kFilesPerFolder = 100;
// Nine of these, 32 units each, take the long file's path past MAX_PATH.
constexpr wchar_t kLongFolder[] = L"一个名字相当长的文件夹-0123456789abcdefghij";
constexpr int kLongFolderDepth = 9;
constexpr wchar_t kTrailingDotFile[] = L"水果\\猕猴桃 末尾点.";

std::wstring Numbered(const wchar_t* format, int number) {
    wchar_t text[64] = {};
    // swprintf writes at most 64 characters, the terminator included; with 7 the folder format
    // gives 资料 07 and a backslash, and with 42 the file format gives 042.txt.
    std::swprintf(text, 64, format, number);
    return text;
}

// Whether the folder holds an entry of exactly this name: Win32 drops a
// trailing dot unless the path starts with \\?\, and some file systems drop
// it anyway.
bool HoldsExactName(const std::wstring& folder, const std::wstring& name) {
    WIN32_FIND_DATAW entry = {};
    HANDLE found = FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &entry);
    if (found == INVALID_HANDLE_VALUE) return false;
    bool held = false;
    do {
        held = held || name == entry.cFileName;
    } while (FindNextFileW(found, &entry));
    FindClose(found);
    return held;
}

} // namespace

JourneyTree::JourneyTree() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    m_root = std::wstring(temp) + L"nuv-journey";

    for (int folder = 0; folder < kFillerFolders; ++folder)
        for (int file = 0; file < kFilesPerFolder; ++file) {
            MakeTreeEntry(
                PathOf(Numbered(L"资料 %02d\\", folder) + kFillerWord + Numbered(L"%03d.txt", file)), false);
            ++m_fillerCount;
        }

    std::wstring longFolders;
    for (int i = 0; i < kLongFolderDepth; ++i)
        longFolders += std::wstring(kLongFolder) + L"\\";
    struct Entry {
        std::wstring relativePath;
        bool isFolder;
    };
    std::vector<Entry> entries = {
        {L"水果\\猕猴桃.txt", false},
        {L"水果\\猕猴桃 价格 100%.xls", false},
        {L"水果\\%TEMP% 猕猴桃.txt", false},
        {L"水果\\it's 猕猴桃 (copy).txt", false},
        {L"水果\\猕猴桃 “引号” 'single'.txt", false},
        {L"水果\\猕猴桃-open.nuvrec", false},
        {L"水果\\猕猴桃 文件夹", true},
        {longFolders + L"猕猴桃-长路径.txt", false},
    };
    // Twenty more in a subfolder, 猕猴桃-01.txt to 猕猴桃-20.txt, which with the eight above make 28
    // word entries before the trailing-dot one.
    for (int i = 1; i <= 20; ++i)
        entries.push_back({Numbered(L"水果\\更多\\猕猴桃-%02d.txt", i), false});
    for (const Entry& entry : entries) {
        MakeTreeEntry(PathOf(entry.relativePath), entry.isFolder);
        m_wordEntries.push_back(PathOf(entry.relativePath));
    }
    MakeTreeEntry(PathOf(kTrailingDotFile), false);
    const std::wstring dotted = PathOf(kTrailingDotFile);
    const std::size_t slash = dotted.find_last_of(L'\\');
    if (HoldsExactName(dotted.substr(0, slash), dotted.substr(slash + 1))) m_wordEntries.push_back(dotted);
}

JourneyTree::~JourneyTree() {
    RemoveTree(L"\\\\?\\" + m_root);
}
