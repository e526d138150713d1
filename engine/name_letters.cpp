#include "engine/name_letters.h"

#include <algorithm>
#include <array>
#include <bit>

#include "engine/entry_bits.h"
#include "engine/parallel_chunks.h"

namespace nuv::engine {
namespace {

constexpr std::array<std::int8_t, 256> MakeClassTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& c : table)
        c = NameLetters::kNoClass;
    for (int letter = 0; letter < 26; ++letter)
        table['a' + letter] = static_cast<std::int8_t>(letter);
    for (int digit = 0; digit < 10; ++digit)
        table['0' + digit] = static_cast<std::int8_t>(26 + digit);
    return table;
}

constexpr std::array<std::int8_t, 256> kClassOf = MakeClassTable();

// The class bit of each byte, none for bytes without a class: a name's classes are its bytes' ORed.
constexpr std::array<std::uint64_t, 256> MakeBitTable() {
    std::array<std::uint64_t, 256> table{};
    for (std::size_t b = 0; b < 256; ++b)
        table[b] = kClassOf[b] == NameLetters::kNoClass ? 0 : std::uint64_t{1} << kClassOf[b];
    return table;
}

constexpr std::array<std::uint64_t, 256> kClassBit = MakeBitTable();

} // namespace

NameLetters NameLetters::Of(std::string_view packed, const PackedStarts& starts) {
    NameLetters letters;
    const std::size_t names = starts.empty() ? 0 : starts.size() - 1;
    letters.words_ = EntryBitsWords(names);
    // Left unfilled: each word is written once, by the chunk that owns it, so the fresh pages are
    // first touched on both cores (on some machines that first touch is most of the cost).
    letters.bits_.reset(new std::uint64_t[kClasses * letters.words_]);
    // Chunks of whole words, so no two workers write the same word.
    const std::size_t chunks = std::min(ChunkCountFor(names), letters.words_);
    RunChunksInParallel(chunks, [&](std::size_t c, std::size_t) {
        const auto [firstWord, lastWord] = ChunkBounds(letters.words_, chunks, c);
        for (std::size_t w = firstWord; w < lastWord; ++w) {
            std::uint64_t word[kClasses] = {};
            const std::size_t first = w * 64, last = std::min(first + 64, names);
            for (std::size_t i = first; i < last; ++i) {
                std::uint64_t classes = 0;
                for (std::size_t at = starts[i], end = starts[i + 1] - 1; at < end; ++at)
                    classes |= kClassBit[static_cast<unsigned char>(packed[at])];
                for (; classes != 0; classes &= classes - 1)
                    word[std::countr_zero(classes)] |= std::uint64_t{1} << (i - first);
            }
            for (int k = 0; k < kClasses; ++k)
                letters.bits_[static_cast<std::size_t>(k) * letters.words_ + w] = word[k];
        }
    });
    return letters;
}

int NameLetters::ClassOf(char byte) const {
    return bits_ == nullptr ? kNoClass : kClassOf[static_cast<unsigned char>(byte)];
}

} // namespace nuv::engine
