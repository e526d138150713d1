#pragma once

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

// What the set's readings start with, and every letter they hold, as spelling bits.
std::uint32_t SetInitials(ReadingSet set);
std::uint32_t SetLetters(ReadingSet set);

} // namespace nuv::engine
