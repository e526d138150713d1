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

// Block edges, the 16-bit limit hit exactly and overrun by one (at a block's end and midway),
// wide blocks beside narrow ones and last, and a first offset near the 32-bit end.
TEST(PackedStarts, GivesBackEveryOffsetAndPacksOnlyLongBlocksWide) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> offsets;
        std::size_t wide; // offsets kept whole
    };
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"one", {7}, 0},
        {"one block less one", Offsets(0, Repeat(62, 3)), 0},
        {"one block", Offsets(0, Repeat(63, 3)), 0},
        {"one block and one", Offsets(0, Repeat(64, 3)), 0},
        {"a block spanning 65535 exactly", Offsets(0, Join(Repeat(62, 1000), {3535})), 0},
        {"a block spanning 65536, at its last offset", Offsets(0, Join(Repeat(62, 1000), {3536})), 64},
        {"a block widened midway, then narrow ones",
         Offsets(0, Join(Join(Repeat(10, 3), {70000}), Repeat(120, 5))), 64},
        {"a wide block last, partly filled", Offsets(0, Join(Repeat(64, 2), Repeat(5, 30000))), 6},
        {"a first offset near the end of 32 bits", Offsets(0xFFFF0000u, Repeat(100, 600)), 0},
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
    // Block 0 narrow, block 1 wide, block 2 narrow and partly filled.
    const auto good =
        PackedStartsArrays::Pack(Offsets(0, Join(Join(Repeat(64, 3), Repeat(64, 2000)), Repeat(10, 1))));
    ASSERT_EQ(good.View().Check(), nullptr);
    ASSERT_EQ(good.wide.size(), 64u);
    const std::vector<std::pair<std::string, std::function<void(PackedStartsArrays&)>>> broken = {
        {"a block word missing", [](PackedStartsArrays& p) { p.blocks.pop_back(); }},
        {"a block word too many", [](PackedStartsArrays& p) { p.blocks.push_back(p.blocks.back()); }},
        {"a narrow block's first step not zero", [](PackedStartsArrays& p) { p.steps[128] = 1; }},
        {"a wide block's step not zero", [](PackedStartsArrays& p) { p.steps[70] = 1; }},
        {"a wide block past the wide offsets", [](PackedStartsArrays& p) { p.wide.pop_back(); }},
        {"wide offsets no block uses", [](PackedStartsArrays& p) { p.wide.push_back(p.wide.back()); }},
        {"a wide block that fits steps",
         [](PackedStartsArrays& p) {
             p.wide.back() = p.wide.front() + 100;
             for (std::size_t k = 1; k < 63; ++k)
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
