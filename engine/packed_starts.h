#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/array_view.h"

namespace nuv::engine {

// Where each of a run of packed names starts, ascending, the end last: read like an array of
// 32-bit offsets, held in about 2 bytes each. Per 64 offsets one block word, its low half the
// block's first offset and its high half kNarrow; each offset is then its block's first plus a
// 16-bit step. 64 names of a thousand bytes still fit 16 bits; a block that does not (very long
// names, or folding that lengthens them) keeps its offsets whole in `wide`, from where its block
// word's high half says.
class PackedStarts {
public:
    static constexpr std::uint32_t kNarrow = 0xFFFFFFFFu;
    static constexpr std::size_t kBlock = 64;

    PackedStarts() = default;
    PackedStarts(ArrayView<std::uint64_t> blocks, ArrayView<std::uint16_t> steps,
                 ArrayView<std::uint32_t> wide)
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
    ArrayView<std::uint16_t> Steps() const { return steps_; }
    ArrayView<std::uint32_t> Wide() const { return wide_; }

    // The reason these are not what Pack makes of their own offsets, or null when they are.
    const char* Check() const;

private:
    ArrayView<std::uint64_t> blocks_;
    ArrayView<std::uint16_t> steps_; // zero in wide blocks
    ArrayView<std::uint32_t> wide_;
};

// The arrays PackedStarts views, as a build makes them.
struct PackedStartsArrays {
    std::vector<std::uint64_t> blocks;
    std::vector<std::uint16_t> steps;
    std::vector<std::uint32_t> wide;

    // Of ascending offsets, all at once or one by one.
    static PackedStartsArrays Pack(const std::vector<std::uint32_t>& starts);
    void Reserve(std::size_t count);
    void Add(std::uint32_t start);
    void ShrinkToFit();
    PackedStarts View() const { return PackedStarts(blocks, steps, wide); }
};

} // namespace nuv::engine
