#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nuv::engine {

// The toneless pinyin readings of Han characters (u with diaeresis written v), from
// pinyin_table.inc. Characters that share their readings share one set.
using ReadingSet = std::uint16_t;
inline constexpr ReadingSet kNoReadings = 0;

// The set of the character's readings, or kNoReadings for a character that has none (every
// character that is not Han).
ReadingSet ReadingsOf(std::uint32_t codePoint);

// Sets are numbered from 1 up: whether `set` is one of them.
bool IsReadingSet(ReadingSet set);

// The syllables of a set other than kNoReadings, each one letter or more.
class ReadingList {
public:
    explicit ReadingList(ReadingSet set);
    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t i) const;

private:
    const std::uint16_t* syllables_;
    std::size_t count_;
};

// Letters as bits: 'a' to 'z' are bits 0 to 25, every digit is bit 26.
inline std::uint32_t SpellingBit(char c) {
    if (c >= 'a' && c <= 'z') return std::uint32_t{1} << (c - 'a');
    if (c >= '0' && c <= '9') return std::uint32_t{1} << 26;
    return 0;
}

// Letters and digits each on its own, for pairs: 'a' to 'z' are bits 0 to 25 (as spelling
// bits), '0' to '9' bits 26 to 35. A digit pair is told apart, so "mp3" is not "mp4".
inline std::uint64_t SymbolBit(char c) {
    if (c >= 'a' && c <= 'z') return std::uint64_t{1} << (c - 'a');
    if (c >= '0' && c <= '9') return std::uint64_t{1} << (26 + (c - '0'));
    return 0;
}

// Two symbols in a row, as one number below kSpellingPairs: what a word holds, and what a
// name's characters can spell, are compared pair by pair.
inline constexpr std::size_t kSpellingPairs = 36 * 36;
inline std::size_t SpellingPair(std::uint64_t firstBit, std::uint64_t secondBit) {
    return static_cast<std::size_t>(std::countr_zero(firstBit)) * 36 +
           static_cast<std::size_t>(std::countr_zero(secondBit));
}

// A pair's bit in a 64-bit summary of many pairs.
inline std::uint64_t PairHashBit(std::size_t pair) {
    return std::uint64_t{1} << ((pair * 0x9E3779B1u) >> 26 & 63);
}

// What the set's readings start with, and what they start or end with, as spelling bits.
std::uint32_t SetInitials(ReadingSet set);
std::uint32_t SetEnds(ReadingSet set);

} // namespace nuv::engine
