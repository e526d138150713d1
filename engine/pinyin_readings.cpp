/*
 * Finds a code point's reading set by indexing the dense table for code points from kDenseFirst up
 * to kDenseEnd, and otherwise by binary search of the sparse list. Sets are numbered from 1, so
 * each per-set table is read at set - 1. A set's syllables are the slice of kSetSyllables between
 * kSetStarts[set - 1] and kSetStarts[set].
 */
#include "engine/pinyin_readings.h"

#include <algorithm>
#include <iterator>

namespace nuv::engine {
namespace {

struct SparseSet {
    std::uint32_t codePoint;
    std::uint16_t set; // the set's number, without the dense table's offset of one
};

#include "engine/pinyin_table.inc"

} // namespace

ReadingSet ReadingsOf(std::uint32_t codePoint) {
    if (codePoint >= kDenseFirst && codePoint < kDenseEnd) return kDenseSets[codePoint - kDenseFirst];
    const auto* end = std::end(kSparseSets);
    // lower_bound needs kSparseSets sorted by code point; a code point absent from the list gives
    // kNoReadings.
    const auto* it = std::lower_bound(std::begin(kSparseSets), end, codePoint,
                                      [](const SparseSet& s, std::uint32_t cp) { return s.codePoint < cp; });
    return it != end && it->codePoint == codePoint ? static_cast<ReadingSet>(it->set + 1) : kNoReadings;
}

bool IsReadingSet(ReadingSet set) {
    return set >= 1 && set < std::size(kSetStarts);
}

ReadingList::ReadingList(ReadingSet set)
    : syllables_(kSetSyllables + kSetStarts[set - 1]), count_(kSetStarts[set] - kSetStarts[set - 1]) {}

std::string_view ReadingList::operator[](std::size_t i) const {
    return kSyllables[syllables_[i]];
}

std::uint32_t SetInitials(ReadingSet set) {
    return kSetInitials[set - 1];
}

std::uint32_t SetEnds(ReadingSet set) {
    return kSetEnds[set - 1];
}

} // namespace nuv::engine
