// The files a new user's machine holds for the journey: a few thousand plain
// ones and a handful that share a Chinese word, among them names with spaces,
// per cent signs, quotes and a trailing dot, and one whose path runs past
// MAX_PATH. Made in the temporary folder, removed with everything in it.
#pragma once

#include <string>
#include <vector>

// Every name of the handful holds this word; no other name on the machine does.
constexpr wchar_t kJourneyWord[] = L"猕猴桃";
// Every plain file's name starts with this.
constexpr wchar_t kFillerWord[] = L"记录-";

class JourneyTree {
public:
    JourneyTree();
    JourneyTree(const JourneyTree&) = delete;
    JourneyTree& operator=(const JourneyTree&) = delete;
    ~JourneyTree();

    const std::wstring& Root() const { return m_root; }
    std::wstring PathOf(const std::wstring& relativePath) const { return m_root + L"\\" + relativePath; }
    // Full paths of the entries whose names hold kJourneyWord, as made (the
    // one with a trailing dot only where the file system kept the dot).
    const std::vector<std::wstring>& WordEntries() const { return m_wordEntries; }
    std::size_t FillerCount() const { return m_fillerCount; }

private:
    std::wstring m_root;
    std::vector<std::wstring> m_wordEntries;
    std::size_t m_fillerCount = 0;
};
