#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/packed_starts.h"

namespace nuv::engine {

// For each ASCII letter and digit, one bit per name: whether the folded name holds it. The queries
// that match most names are one letter, or a few single letters ANDed and negated ("!e a"); with
// these bits their hits are one word of bits per 64 names, so they read a bit per name and term
// instead of every byte of every name (some 1/150 of the bytes on an ordinary drive), and so do
// their count and their first rows. At 10M names, "!e a" drops from about 105 ms to 2.3 ms.
//
// The bits are kept by class, one bit per name each: the 26 letters and 10 digits, 36 classes,
// 4.5 bytes a name. Other bytes (punctuation, non-ASCII text) have no class, and their needles
// scan the names. (Digits sharing classes, to fit 32, would need each hit checked against its
// name, which costs more than the scan it spares.)
class NameLetters {
public:
    static constexpr int kClasses = 36;
    static constexpr int kNoClass = -1;

    NameLetters() = default; // holds nothing: no byte has a class

    // Of packed names, each followed by a zero byte; name i starts at starts[i], the end last.
    static NameLetters Of(std::string_view packed, const PackedStarts& starts);

    // The class of `byte`, or kNoClass when it has none or the table holds nothing.
    int ClassOf(char byte) const;
    // The class's bits: name i at bit i % 64 of word i / 64.
    const std::uint64_t* Bits(int letterClass) const {
        return bits_.get() + static_cast<std::size_t>(letterClass) * words_;
    }

private:
    std::size_t words_ = 0;
    std::unique_ptr<std::uint64_t[]> bits_; // kClasses runs of words_ words, class by class
};

} // namespace nuv::engine
