#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/packed_starts.h"

namespace nuv::engine {
namespace {

// Ascending offsets from steps: each step a name's length, the first offset `first`.
std::vector<std::uint32_t> Offsets(std::uint32_t first, const std::vector<std::uint32_t>& steps) {
    std::vector<std::uint32_t> offsets{first};
    for (std::uint32_t step : steps)
        offsets.push_back(offsets.back() + step);
    return offsets;
}

std::vector<std::uint32_t> Repeat(std::size_t count, std::uint32_t step) {
    return std::vector<std::uint32_t>(count, step);
}

std::vector<std::uint32_t> Join(std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr std::size_t kGroup = PackedStarts::kGroup;
constexpr std::size_t kBlock = PackedStarts::kBlock;

// Whole groups of offsets one apart, each from its first.
std::vector<std::uint32_t> Groups(const std::vector<std::uint32_t>& firsts) {
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t first : firsts)
        for (std::uint32_t k = 0; k < kGroup; ++k)
            offsets.push_back(first + k);
    return offsets;
}

// A block's groups: their first offsets 4000 apart, the last one at `last`.
std::vector<std::uint32_t> BlockLeadingTo(std::uint32_t last) {
    std::vector<std::uint32_t> firsts;
    for (std::uint32_t g = 0; g + 1 < PackedStarts::kGroupsPerBlock; ++g)
        firsts.push_back(g * 4000);
    firsts.push_back(last);
    return Groups(firsts);
}

// Group and block edges, a group's steps and a block's leads at their limits and one past
// (ending a block, and midway), wide blocks beside narrow ones and last, a first offset near the
// 32-bit end.
TEST(PackedStarts, GivesBackEveryOffsetAndPacksOnlyLongBlocksWide) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> offsets;
        std::size_t wide; // offsets kept whole
    };
    // Steps of 36 and a last one that brings a group's last offset to 255 past its first.
    const auto spanning = [](std::uint32_t span) {
        return Offsets(0, Join(Repeat(kGroup - 2, 36), {span - static_cast<std::uint32_t>(kGroup - 2) * 36}));
    };
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"one", {7}, 0},
        {"one group less one", Offsets(0, Repeat(kGroup - 2, 3)), 0},
        {"one group", Offsets(0, Repeat(kGroup - 1, 3)), 0},
        {"one group and one", Offsets(0, Repeat(kGroup, 3)), 0},
        {"one block and one", Offsets(0, Repeat(kBlock, 3)), 0},
        {"a group spanning 255 exactly", spanning(255), 0},
        {"a group spanning 256, at its last offset", spanning(256), kGroup},
        {"a lead of 65535 exactly", BlockLeadingTo(65535), 0},
        {"a lead of 65536", BlockLeadingTo(65536), kBlock},
        {"a block widened midway, then narrow ones",
         Offsets(0, Join(Join(Repeat(10, 3), {300}), Repeat(120, 5))), kBlock},
        {"a wide block last, partly filled", Offsets(0, Join(Repeat(kBlock, 2), Repeat(5, 200))), 6},
        {"a first offset near the end of 32 bits", Offsets(0xFFFF0000u, Repeat(100, 30)), 0},
    };
    for (const auto& c : cases) {
        const PackedStartsArrays packed = PackedStartsArrays::Pack(c.offsets);
        const PackedStarts starts = packed.View();
        EXPECT_EQ(starts.Check(), nullptr) << c.what;
        EXPECT_EQ(starts.Wide().size(), c.wide) << c.what;
        ASSERT_EQ(starts.size(), c.offsets.size()) << c.what;
        for (std::size_t i = 0; i < c.offsets.size(); ++i)
            ASSERT_EQ(starts[i], c.offsets[i]) << c.what << " offset " << i;
    }
}

// Each packing of offsets is refused unless it is the one Pack makes, so that a loaded file reads
// exactly what was built.
TEST(PackedStarts, RefusesPackingsThatPackWouldNotMake) {
    // Block 0 narrow, block 1 wide, block 2 narrow and partly filled (11 offsets, the last group
    // short).
    const auto good = PackedStartsArrays::Pack(
        Offsets(0, Join(Join(Repeat(kBlock, 3), Repeat(kBlock, 300)), Repeat(10, 1))));
    ASSERT_EQ(good.View().Check(), nullptr);
    ASSERT_EQ(good.wide.size(), kBlock);
    constexpr std::size_t kGroupBytes = PackedStarts::kGroupBytes;
    constexpr std::size_t kBlockBytes = PackedStarts::kGroupsPerBlock * kGroupBytes;
    constexpr std::size_t kLastGroupSteps = 11 % kGroup == 0 ? kGroup : 11 % kGroup;
    const std::vector<std::pair<std::string, std::function<void(PackedStartsArrays&)>>> broken = {
        {"a block word missing", [](PackedStartsArrays& p) { p.blocks.pop_back(); }},
        {"a block word too many", [](PackedStartsArrays& p) { p.blocks.push_back(p.blocks.back()); }},
        {"a last group of its lead alone",
         [](PackedStartsArrays& p) { p.groups.resize(p.groups.size() - kLastGroupSteps); }},
        {"a narrow block's first lead not zero",
         [](PackedStartsArrays& p) { p.groups[2 * kBlockBytes] = 1; }},
        {"a group's first step not zero",
         [](PackedStartsArrays& p) { p.groups[2 * kBlockBytes + kGroupBytes + 2] = 1; }},
        {"a wide block's lead not zero",
         [](PackedStartsArrays& p) { p.groups[kBlockBytes + 2 * kGroupBytes] = 1; }},
        {"a wide block's step not zero",
         [](PackedStartsArrays& p) { p.groups[kBlockBytes + kGroupBytes + 5] = 1; }},
        {"a wide block past the wide offsets", [](PackedStartsArrays& p) { p.wide.pop_back(); }},
        {"wide offsets no block uses", [](PackedStartsArrays& p) { p.wide.push_back(p.wide.back()); }},
        {"a wide block that fits groups",
         [](PackedStartsArrays& p) {
             for (std::size_t k = 1; k < kBlock; ++k)
                 p.wide[k] = p.wide.front() + static_cast<std::uint32_t>(k);
         }},
        {"a wide block whose first offset disagrees", [](PackedStartsArrays& p) { p.blocks[1] += 1; }},
        {"a wide block pointing elsewhere",
         [](PackedStartsArrays& p) { p.blocks[1] += std::uint64_t{1} << 32; }},
    };
    for (const auto& [what, damage] : broken) {
        PackedStartsArrays packed = good;
        damage(packed);
        EXPECT_NE(packed.View().Check(), nullptr) << what;
    }
}

} // namespace
} // namespace nuv::engine
