#include "engine/packed_starts.h"

#include <algorithm>

namespace nuv::engine {
template <typename Step, std::size_t Block>
BasicPackedStartsArrays<Step, Block>
BasicPackedStartsArrays<Step, Block>::Pack(const std::vector<std::uint32_t>& starts) {
    BasicPackedStartsArrays packed;
    packed.Reserve(starts.size());
    for (std::uint32_t start : starts)
        packed.Add(start);
    return packed;
}

template <typename Step, std::size_t Block>
void BasicPackedStartsArrays<Step, Block>::Reserve(std::size_t count) {
    blocks.reserve((count + Block - 1) / Block);
    steps.reserve(count);
}

template <typename Step, std::size_t Block> void BasicPackedStartsArrays<Step, Block>::ShrinkToFit() {
    blocks.shrink_to_fit();
    steps.shrink_to_fit();
    wide.shrink_to_fit();
}

// A block starts narrow and turns wide at its first offset too far from its first.
template <typename Step, std::size_t Block>
void BasicPackedStartsArrays<Step, Block>::Add(std::uint32_t start) {
    using Starts = BasicPackedStarts<Step, Block>;
    const std::size_t i = steps.size();
    if (i % Block == 0) blocks.push_back(std::uint64_t{Starts::kNarrow} << 32 | start);
    std::uint64_t& block = blocks.back();
    const auto base = static_cast<std::uint32_t>(block);
    if (block >> 32 == Starts::kNarrow && start - base > Starts::kLargestStep) {
        block = std::uint64_t{wide.size()} << 32 | base;
        for (std::size_t k = i - i % Block; k < i; ++k) {
            wide.push_back(base + steps[k]);
            steps[k] = 0;
        }
    }
    if (block >> 32 == Starts::kNarrow) {
        steps.push_back(static_cast<Step>(start - base));
    } else {
        wide.push_back(start);
        steps.push_back(0);
    }
}

// Offsets that decode alike can be packed but one way; anything else is refused, so that a loaded
// file is exactly what a build would write.
template <typename Step, std::size_t Block> const char* BasicPackedStarts<Step, Block>::Check() const {
    if (blocks_.size() != (steps_.size() + kBlock - 1) / kBlock)
        return "start blocks do not match the starts";
    std::size_t wideUsed = 0;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const std::size_t first = b * kBlock, last = std::min(first + kBlock, steps_.size());
        const auto base = static_cast<std::uint32_t>(blocks_[b]);
        const auto wideAt = static_cast<std::uint32_t>(blocks_[b] >> 32);
        if (wideAt == kNarrow) {
            if (steps_[first] != 0) return "start block damaged";
            continue;
        }
        if (wideAt != wideUsed || wide_.size() - wideUsed < last - first) return "wide start block damaged";
        wideUsed += last - first;
        const bool stepsZero =
            std::all_of(steps_.begin() + first, steps_.begin() + last, [](Step step) { return step == 0; });
        if (!stepsZero || wide_[wideAt] != base || wide_[wideAt + (last - first) - 1] - base <= kLargestStep)
            return "wide start block damaged";
    }
    return wideUsed == wide_.size() ? nullptr : "wide start block damaged";
}

template class BasicPackedStarts<std::uint16_t, 64>;
template struct BasicPackedStartsArrays<std::uint16_t, 64>;
template class BasicPackedStarts<std::uint8_t, 32>;
template struct BasicPackedStartsArrays<std::uint8_t, 32>;

} // namespace nuv::engine
