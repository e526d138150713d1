#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

    // A name none of whose characters can start the word, or that cannot spell one of the word's
    // pairs of letters, cannot match: these are what a name's summary is checked against.
    std::uint32_t FirstBit() const { return firstBit_; }
    // Each pair of letters in a row the word holds (see SpellingPair), once, and all of them
    // as PairHashBit bits.
    const std::vector<std::uint16_t>& Pairs() const { return pairs_; }
    std::uint64_t PairBits() const { return pairBits_; }
    // A word of one letter spells a name exactly when one of the name's characters can start with
    // it: the check of FirstBit decides, and the name need not be read.
    bool FirstBitDecides() const { return word_.size() == 1; }

private:
    // The word positions holding an ASCII character, one bit each.
    std::uint64_t PositionsOf(char c) const { return positions_[static_cast<unsigned char>(c) & 0x7F]; }
    // The spelling bits of the word's letters at these positions.
    std::uint32_t LettersAt(std::uint64_t positions) const;

    std::string word_;
    std::array<std::uint64_t, 128> positions_{}; // by ASCII character
    std::uint32_t firstBit_ = 0;
    std::uint64_t pairBits_ = 0;
    std::vector<std::uint16_t> pairs_;
};

} // namespace nuv::engine
