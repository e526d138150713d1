#include "engine/packed_starts.h"

#include <algorithm>

namespace nuv::engine {
namespace {

constexpr std::uint32_t kLargestStep = 0xFFFFu;

} // namespace

PackedStartsArrays PackedStartsArrays::Pack(const std::vector<std::uint32_t>& starts) {
    PackedStartsArrays packed;
    packed.Reserve(starts.size());
    for (std::uint32_t start : starts)
        packed.Add(start);
    return packed;
}

void PackedStartsArrays::Reserve(std::size_t count) {
    blocks.reserve((count + PackedStarts::kBlock - 1) / PackedStarts::kBlock);
    steps.reserve(count);
}

void PackedStartsArrays::ShrinkToFit() {
    blocks.shrink_to_fit();
    steps.shrink_to_fit();
    wide.shrink_to_fit();
}

// A block starts narrow and turns wide at its first offset too far from its first.
void PackedStartsArrays::Add(std::uint32_t start) {
    const std::size_t i = steps.size();
    if (i % PackedStarts::kBlock == 0) blocks.push_back(std::uint64_t{PackedStarts::kNarrow} << 32 | start);
    std::uint64_t& block = blocks.back();
    const auto base = static_cast<std::uint32_t>(block);
    if (block >> 32 == PackedStarts::kNarrow && start - base > kLargestStep) {
        block = std::uint64_t{wide.size()} << 32 | base;
        for (std::size_t k = i - i % PackedStarts::kBlock; k < i; ++k) {
            wide.push_back(base + steps[k]);
            steps[k] = 0;
        }
    }
    if (block >> 32 == PackedStarts::kNarrow) {
        steps.push_back(static_cast<std::uint16_t>(start - base));
    } else {
        wide.push_back(start);
        steps.push_back(0);
    }
}

// Offsets that decode alike can be packed but one way; anything else is refused, so that a loaded
// file is exactly what a build would write.
const char* PackedStarts::Check() const {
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
        const bool stepsZero = std::all_of(steps_.begin() + first, steps_.begin() + last,
                                           [](std::uint16_t step) { return step == 0; });
        if (!stepsZero || wide_[wideAt] != base || wide_[wideAt + (last - first) - 1] - base <= kLargestStep)
            return "wide start block damaged";
    }
    return wideUsed == wide_.size() ? nullptr : "wide start block damaged";
}

} // namespace nuv::engine
