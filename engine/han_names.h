#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/array_view.h"
#include "engine/entry_bits.h"
#include "engine/pinyin_match.h"

namespace nuv::engine {

// The names that hold a Han character with a reading: the only ones a pinyin word can match
// beyond its literal text. Usually a small share of all names, so a pinyin pass visits them
// alone, and each carries what its characters can be spelled with, so that most are turned away
// by two bit tests before the matcher reads the name.
class HanNames {
public:
    HanNames() = default; // holds no name

    // Of packed names, each followed by a zero byte; name i starts at starts[i], the end last.
    static HanNames Of(std::string_view packed, ArrayView<std::uint32_t> starts);

    std::size_t Count() const { return entries_.size(); }

    // Sets the bit of every name in [first, last) that the word matches by pinyin; other bits stay.
    void MarkMatches(const PinyinWord& word, std::string_view packed, ArrayView<std::uint32_t> starts,
                     std::uint32_t first, std::uint32_t last, EntryBits& marks) const;

private:
    // Spelling bits: what any of the name's characters can start with, and every letter of them.
    struct Spellings {
        std::uint32_t initials = 0, letters = 0;
    };

    std::vector<std::uint32_t> entries_; // ascending
    std::vector<Spellings> spellings_;   // by position in entries_
};

} // namespace nuv::engine
