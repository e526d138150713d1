#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/array_view.h"

namespace nuv::engine {

// Where each of a run of packed names starts, ascending, the end last: read like an array of
// 32-bit offsets, held in about one Step each. Per Block offsets one block word, its low half the
// block's first offset and its high half kNarrow; each offset is then its block's first plus a
// step. A block whose offsets run further than a step reaches (very long names, or folding that
// lengthens them) keeps its offsets whole in `wide`, from where its block word's high half says.
template <typename Step, std::size_t Block> class BasicPackedStarts {
public:
    static constexpr std::uint32_t kNarrow = 0xFFFFFFFFu;
    static constexpr std::size_t kBlock = Block;
    static constexpr std::uint32_t kLargestStep = std::numeric_limits<Step>::max();

    BasicPackedStarts() = default;
    BasicPackedStarts(ArrayView<std::uint64_t> blocks, ArrayView<Step> steps, ArrayView<std::uint32_t> wide)
        : blocks_(blocks), steps_(steps), wide_(wide) {}

    std::uint32_t operator[](std::size_t i) const {
        const std::uint64_t block = blocks_[i / kBlock];
        const auto wideAt = static_cast<std::uint32_t>(block >> 32);
        return wideAt == kNarrow ? static_cast<std::uint32_t>(block) + steps_[i] : wide_[wideAt + i % kBlock];
    }
    std::size_t size() const { return steps_.size(); }
    bool empty() const { return steps_.empty(); }
    std::uint32_t front() const { return (*this)[0]; }
    std::uint32_t back() const { return (*this)[size() - 1]; }

    ArrayView<std::uint64_t> Blocks() const { return blocks_; }
    ArrayView<Step> Steps() const { return steps_; }
    ArrayView<std::uint32_t> Wide() const { return wide_; }

    // The reason these are not what Pack makes of their own offsets, or null when they are.
    const char* Check() const;

private:
    ArrayView<std::uint64_t> blocks_;
    ArrayView<Step> steps_; // zero in wide blocks
    ArrayView<std::uint32_t> wide_;
};

// The arrays BasicPackedStarts views, as a build makes them.
template <typename Step, std::size_t Block> struct BasicPackedStartsArrays {
    std::vector<std::uint64_t> blocks;
    std::vector<Step> steps;
    std::vector<std::uint32_t> wide;

    // Of ascending offsets, all at once or one by one.
    static BasicPackedStartsArrays Pack(const std::vector<std::uint32_t>& starts);
    void Reserve(std::size_t count);
    void Add(std::uint32_t start);
    void ShrinkToFit();
    BasicPackedStarts<Step, Block> View() const {
        return BasicPackedStarts<Step, Block>(blocks, steps, wide);
    }
};

// Names of any length: 64 names of a thousand bytes still fit 16-bit steps, about 2 bytes a name.
using PackedStarts = BasicPackedStarts<std::uint16_t, 64>;
using PackedStartsArrays = BasicPackedStartsArrays<std::uint16_t, 64>;

// Spans of a few bytes each, such as case marks: 32 of them mostly fit 8-bit steps, about
// 1.25 bytes a span.
using ShortSpanStarts = BasicPackedStarts<std::uint8_t, 32>;
using ShortSpanStartsArrays = BasicPackedStartsArrays<std::uint8_t, 32>;

} // namespace nuv::engine
