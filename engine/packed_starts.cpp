/*
 * Builds and validates the packed form of ascending name start offsets that PackedStarts decodes.
 * A build calls Reserve, then Add once per offset in ascending order; Add keeps a block narrow
 * until an offset's lead or step overflows, then Widen moves the block's offsets so far into the
 * wide array. Check decodes nothing: it checks that the loaded arrays are exactly what Add would
 * have written, which CountOf and BlockFitsGroups help it do.
 */
#include "engine/packed_starts.h"

#include <algorithm>

namespace nuv::engine {
namespace {

using S = PackedStarts;

// Reads a group's 16-bit lead with memcpy because groups are 6 bytes apart, so the lead is usually
// unaligned.
std::uint32_t LeadAt(std::string_view groups, std::size_t group) {
    std::uint16_t lead;
    std::memcpy(&lead, groups.data() + group * S::kGroupBytes, sizeof(lead));
    return lead;
}

} // namespace

std::size_t PackedStarts::CountOf(std::size_t bytes) {
    const std::size_t rest = bytes % kGroupBytes;
    // A remainder of 1 or 2 bytes is a lead with no step, which no packing writes. For example, 15
    // bytes are 2 whole groups plus a lead and one step, so they hold 9 offsets.
    if (rest == 1 || rest == 2) return 0;
    return bytes / kGroupBytes * kGroup + (rest == 0 ? 0 : rest - 2);
}

// True when this wide block's offsets would fit in 16-bit leads and 8-bit steps, meaning Add would
// have kept the block narrow.
bool PackedStarts::BlockFitsGroups(std::size_t block) const {
    const std::size_t first = block * kBlock, last = std::min(first + kBlock, size_);
    const std::uint32_t* offsets = wide_.data() + static_cast<std::uint32_t>(blocks_[block] >> 32);
    for (std::size_t g = 0; g < last - first; g += kGroup) {
        if (offsets[g] - offsets[0] > kLargestLead) return false;
        for (std::size_t k = g; k < std::min(g + kGroup, last - first); ++k)
            if (offsets[k] - offsets[g] > kLargestStep) return false;
    }
    return true;
}

// Offsets that decode alike can be packed but one way; anything else is refused, so that a loaded
// file is exactly what a build would write.
const char* PackedStarts::Check() const {
    if (size_ == 0 && !groups_.empty()) return "start groups damaged";
    if (blocks_.size() != (size_ + kBlock - 1) / kBlock) return "start blocks do not match the starts";
    std::size_t wideUsed = 0;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const std::size_t first = b * kBlock, last = std::min(first + kBlock, size_);
        const auto base = static_cast<std::uint32_t>(blocks_[b]);
        const auto wideAt = static_cast<std::uint32_t>(blocks_[b] >> 32);
        if (wideAt == kNarrow) {
            // A narrow block's first offset is its base, so its first lead must be 0, and each
            // group's first step must be 0.
            if (LeadAt(groups_, first / kGroup) != 0) return "start block damaged";
            for (std::size_t g = first; g < last; g += kGroup)
                if (groups_[g / kGroup * kGroupBytes + 2] != 0) return "start group damaged";
            continue;
        }
        // Wide blocks must take consecutive runs of `wide` in block order, with no gaps or
        // overlaps.
        if (wideAt != wideUsed || wide_.size() - wideUsed < last - first) return "wide start block damaged";
        wideUsed += last - first;
        const std::size_t from = first / kGroup * kGroupBytes;
        const std::size_t to = std::min(groups_.size(), (last + kGroup - 1) / kGroup * kGroupBytes);
        const bool groupsZero =
            std::all_of(groups_.begin() + static_cast<std::ptrdiff_t>(from),
                        groups_.begin() + static_cast<std::ptrdiff_t>(to), [](char c) { return c == 0; });
        // A wide block is refused if its narrow form would fit, so that each set of offsets has
        // exactly one valid packing.
        if (!groupsZero || wide_[wideAt] != base || BlockFitsGroups(b)) return "wide start block damaged";
    }
    return wideUsed == wide_.size() ? nullptr : "wide start block damaged";
}

PackedStartsArrays PackedStartsArrays::Pack(const std::vector<std::uint32_t>& starts) {
    PackedStartsArrays packed;
    packed.Reserve(starts.size());
    for (std::uint32_t start : starts)
        packed.Add(start);
    return packed;
}

void PackedStartsArrays::Reserve(std::size_t count) {
    blocks.reserve((count + S::kBlock - 1) / S::kBlock);
    groups.reserve((count + S::kGroup - 1) / S::kGroup * S::kGroupBytes);
}

void PackedStartsArrays::ShrinkToFit() {
    blocks.shrink_to_fit();
    groups.shrink_to_fit();
    wide.shrink_to_fit();
}

// A block starts narrow and turns wide at its first offset too far from its group's first, or
// its group's first too far from the block's.
void PackedStartsArrays::Add(std::uint32_t start) {
    // Between Adds the groups always end on a whole step, so their size gives the count of offsets
    // added so far.
    const std::size_t i = S::CountOf(groups.size());
    if (i % S::kBlock == 0) blocks.push_back(std::uint64_t{S::kNarrow} << 32 | start);
    const auto base = static_cast<std::uint32_t>(blocks.back());
    const bool groupStarts = i % S::kGroup == 0;
    std::uint32_t lead = 0;
    if (blocks.back() >> 32 == S::kNarrow) {
        // For example, with base 1000 and the offsets 1000, 1020, 1040, 1060, the group's lead is
        // 0 and its steps are 0, 20, 40 and 60. An offset of 1080 then opens the next group with
        // lead 80 and step 0.
        lead = groupStarts ? start - base : LeadAt(groups, i / S::kGroup);
        if (lead > S::kLargestLead || start - (base + lead) > S::kLargestStep) Widen(i);
    }
    const bool narrow = blocks.back() >> 32 == S::kNarrow;
    if (groupStarts) {
        const auto lead16 = static_cast<std::uint16_t>(narrow ? lead : 0);
        groups.append(reinterpret_cast<const char*>(&lead16), sizeof(lead16));
    }
    if (narrow) {
        groups.push_back(static_cast<char>(start - (base + lead)));
    } else {
        wide.push_back(start);
        groups.push_back('\0');
    }
}

void PackedStartsArrays::Widen(std::size_t count) {
    const std::size_t first = count - count % S::kBlock;
    // The view must decode the block's offsets before its groups are zeroed, and before this
    // offset's lead is appended, so its size is still `count`.
    const PackedStarts view = View();
    const std::size_t wideAt = wide.size();
    for (std::size_t k = first; k < count; ++k)
        wide.push_back(view[k]);
    std::fill(groups.begin() + static_cast<std::ptrdiff_t>(first / S::kGroup * S::kGroupBytes), groups.end(),
              '\0');
    blocks.back() = std::uint64_t{wideAt} << 32 | static_cast<std::uint32_t>(blocks.back());
}

} // namespace nuv::engine
