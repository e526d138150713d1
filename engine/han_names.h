#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/packed_starts.h"
#include "engine/entry_bits.h"
#include "engine/pinyin_match.h"
#include "engine/pinyin_readings.h"

namespace nuv::engine {

// The names that hold a Han character with a reading: the only ones a pinyin word can match
// beyond its literal text. Usually a small share of all names, so a pinyin pass visits them
// alone. Each block of them knows exactly which pairs of letters its names can spell in a row,
// so that a word with a pair none of them can spell (most English words) skips the block whole;
// each name knows what its characters can start with and, hashed into 64 bits, the pairs it can
// spell, so that most names of a block are turned away by two bit tests before the matcher reads
// the name.
class HanNames {
public:
    static constexpr std::size_t kNamesPerBlock = 32;

    HanNames() = default; // holds no name

    // Of packed names, each followed by a zero byte; name i starts at starts[i], the end last.
    static HanNames Of(std::string_view packed, const PackedStarts& starts);

    std::size_t Count() const { return entries_.size(); }

    // Sets the bit of every name in [first, last) that the word matches by pinyin; other bits stay,
    // and names already marked are not looked at.
    void MarkMatches(const PinyinWord& word, std::string_view packed, const PackedStarts& starts,
                     std::uint32_t first, std::uint32_t last, EntryBits& marks) const;

private:
    static constexpr std::size_t kPairWords = (kSpellingPairs + 63) / 64;

    // Adds the name when it holds Han, and the pairs it can spell to `blockPairs` (bit
    // SpellingPair(a, b)) whether it does or not.
    void AddName(std::uint32_t entry, std::string_view name, std::uint64_t* blockPairs);
    void AddBlock(std::size_t block, const std::uint64_t* blockPairs);
    // The bits of blocks 64 * w to 64 * w + 63 whose names may spell every one of `pairs`.
    std::uint64_t BlocksHolding(const std::vector<std::uint16_t>& pairs, std::size_t w) const;

    std::vector<std::uint32_t> entries_;  // ascending
    std::vector<std::uint32_t> initials_; // by position in entries_: spelling bits
    std::vector<std::uint64_t> pairs_;    // by position in entries_: bit PairHashBit(pair)
    // By pair, a bit per block: the blocks whose names can spell it, blockWords_ words a pair.
    // Kept pair by pair, so that the blocks holding all of a word's pairs are a few words ANDed.
    std::vector<std::uint64_t> blocksByPair_;
    std::size_t blockWords_ = 0;
};

} // namespace nuv::engine
