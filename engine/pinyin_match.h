#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace nuv::engine {

// Whether a folded word may also match by pinyin: ASCII letters and digits only, with a letter,
// and short enough for the matcher's state (longer words match literally only).
bool IsPinyinWord(std::string_view word);

// Matches folded names against one pinyin word: the word spells a run of consecutive characters
// of the name, each Han character by one of its readings or that reading's first letter, the
// last by any prefix of a reading, every other character by itself.
class PinyinWord {
public:
    static constexpr std::size_t kMaxLength = 63;

    explicit PinyinWord(std::string_view word); // IsPinyinWord(word)

    bool Matches(std::string_view folded) const;

    // A name none of whose characters can start the word, or whose spellings lack one of the
    // word's letters, cannot match: these are what a name's summary is checked against.
    std::uint32_t FirstBit() const { return firstBit_; }
    std::uint32_t Letters() const { return letters_; }

private:
    // The word positions holding each spelling character, one bit each.
    std::uint64_t PositionsOf(char c) const;

    std::string word_;
    std::array<std::uint64_t, 36> positions_{}; // 'a'..'z', then '0'..'9'
    std::uint32_t firstBit_ = 0, letters_ = 0;
};

} // namespace nuv::engine
