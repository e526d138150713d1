#include "engine/pinyin_readings.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace nuv::engine {
namespace {

struct SparseSet {
    std::uint32_t codePoint;
    std::uint16_t set; // the set's number, without the dense table's offset of one
};

#include "engine/pinyin_table.inc"

constexpr std::size_t kSetCount = std::size(kSetStarts) - 1;

// Both masks of every set, worked out once: the matcher asks for them per character.
struct SetMasks {
    std::array<std::uint32_t, kSetCount> initials{}, letters{};
    SetMasks() {
        for (std::size_t set = 0; set < kSetCount; ++set)
            for (std::uint32_t k = kSetStarts[set]; k < kSetStarts[set + 1]; ++k) {
                const std::string_view syllable = kSyllables[kSetSyllables[k]];
                initials[set] |= SpellingBit(syllable.front());
                for (char c : syllable)
                    letters[set] |= SpellingBit(c);
            }
    }
};

const SetMasks& Masks() {
    static const SetMasks masks;
    return masks;
}

} // namespace

ReadingSet ReadingsOf(std::uint32_t codePoint) {
    if (codePoint >= kDenseFirst && codePoint < kDenseEnd) return kDenseSets[codePoint - kDenseFirst];
    const auto* end = std::end(kSparseSets);
    const auto* it = std::lower_bound(std::begin(kSparseSets), end, codePoint,
                                      [](const SparseSet& s, std::uint32_t cp) { return s.codePoint < cp; });
    return it != end && it->codePoint == codePoint ? static_cast<ReadingSet>(it->set + 1) : kNoReadings;
}

ReadingList::ReadingList(ReadingSet set)
    : syllables_(kSetSyllables + kSetStarts[set - 1]), count_(kSetStarts[set] - kSetStarts[set - 1]) {}

std::string_view ReadingList::operator[](std::size_t i) const {
    return kSyllables[syllables_[i]];
}

std::uint32_t SetInitials(ReadingSet set) {
    return Masks().initials[set - 1];
}

std::uint32_t SetLetters(ReadingSet set) {
    return Masks().letters[set - 1];
}

} // namespace nuv::engine
