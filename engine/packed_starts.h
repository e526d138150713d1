#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/array_view.h"

namespace nuv::engine {

// Where each of a run of packed names starts, ascending, the end last: read like an array of
// 32-bit offsets, held in about 1.6 bytes each.
//
// Per 64 offsets one block word: its low half the block's first offset, its high half kNarrow.
// Per 4 offsets a group of up to 6 bytes: a 16-bit lead, the group's first offset from its
// block's, then a byte per offset, its step from the group's first. Names of about 18 bytes fill
// a group's steps with some 60 bytes and a block's leads with some 1,200, well within a byte and
// 16 bits. A block whose offsets do not fit (long names, or folding that lengthens them; 1% of the
// bench tree's) keeps them whole in `wide`, from where its block word's high half says, its groups
// all zero. An offset is one block word and one group away, most often on one cache line, and
// found by shifts alone. (Groups of 8 send a tenth of the blocks wide; groups of 6 cost 0.1 byte
// less each but a division, which the scans and the load, reading every start, feel.)
class PackedStarts {
public:
    static constexpr std::uint32_t kNarrow = 0xFFFFFFFFu;
    static constexpr std::size_t kGroup = 4;
    static constexpr std::size_t kGroupsPerBlock = 16;
    static constexpr std::size_t kBlock = kGroup * kGroupsPerBlock;
    static constexpr std::size_t kGroupBytes = 2 + kGroup;
    static constexpr std::uint32_t kLargestLead = 0xFFFFu;
    static constexpr std::uint32_t kLargestStep = 0xFFu;

    PackedStarts() = default;
    PackedStarts(ArrayView<std::uint64_t> blocks, std::string_view groups, ArrayView<std::uint32_t> wide)
        : blocks_(blocks), groups_(groups), wide_(wide), size_(CountOf(groups.size())) {}

    std::uint32_t operator[](std::size_t i) const {
        const std::size_t g = i / kGroup;
        const std::uint64_t block = blocks_[g / kGroupsPerBlock];
        const auto wideAt = static_cast<std::uint32_t>(block >> 32);
        if (wideAt != kNarrow) return wide_[wideAt + i - g / kGroupsPerBlock * kBlock];
        const char* group = groups_.data() + g * kGroupBytes;
        std::uint16_t lead;
        std::memcpy(&lead, group, sizeof(lead));
        return static_cast<std::uint32_t>(block) + lead +
               static_cast<unsigned char>(group[2 + i - g * kGroup]);
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint32_t front() const { return (*this)[0]; }
    std::uint32_t back() const { return (*this)[size() - 1]; }

    ArrayView<std::uint64_t> Blocks() const { return blocks_; }
    std::string_view Groups() const { return groups_; }
    ArrayView<std::uint32_t> Wide() const { return wide_; }

    // The reason these are not what Pack makes of their own offsets, or null when they are.
    const char* Check() const;

    // How many offsets groups of `bytes` bytes hold: only the last group is short, and never
    // shorter than its lead and one step. A size no packing has counts as none, which Check
    // refuses.
    static std::size_t CountOf(std::size_t bytes);

private:
    bool BlockFitsGroups(std::size_t block) const; // a wide block's offsets, as the narrow form
    ArrayView<std::uint64_t> blocks_;
    std::string_view groups_;
    ArrayView<std::uint32_t> wide_;
    std::size_t size_ = 0;
};

// The arrays PackedStarts views, as a build makes them.
struct PackedStartsArrays {
    std::vector<std::uint64_t> blocks;
    std::string groups;
    std::vector<std::uint32_t> wide;

    // Of ascending offsets, all at once or one by one.
    static PackedStartsArrays Pack(const std::vector<std::uint32_t>& starts);
    void Reserve(std::size_t count);
    void Add(std::uint32_t start);
    void ShrinkToFit();
    PackedStarts View() const { return PackedStarts(blocks, groups, wide); }

private:
    void Widen(std::size_t count); // moves the last block's offsets, `count` in all so far, to `wide`
};

} // namespace nuv::engine
