#include <gtest/gtest.h>

#include <algorithm>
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

// Both packings: names of any length in 16-bit steps, short spans in 8-bit ones.
template <typename Arrays> class PackedStartsTest : public testing::Test {};
using Packings = testing::Types<PackedStartsArrays, ShortSpanStartsArrays>;
TYPED_TEST_SUITE(PackedStartsTest, Packings);

// Block edges, the step limit hit exactly and overrun by one (at a block's end and midway), wide
// blocks beside narrow ones and last, and a first offset near the 32-bit end.
TYPED_TEST(PackedStartsTest, GivesBackEveryOffsetAndPacksOnlyLongBlocksWide) {
    using Starts = decltype(TypeParam().View());
    constexpr std::size_t block = Starts::kBlock;
    constexpr std::uint32_t limit = Starts::kLargestStep;
    // Steps that fill all but the last of a block's offsets, leaving room below the limit.
    constexpr auto step = static_cast<std::uint32_t>(limit / block);
    constexpr auto fill = static_cast<std::uint32_t>((block - 2) * step);
    struct Case {
        const char* what;
        std::vector<std::uint32_t> offsets;
        std::size_t wide; // offsets kept whole
    };
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"one", {7}, 0},
        {"one block less one", Offsets(0, Repeat(block - 2, 3)), 0},
        {"one block", Offsets(0, Repeat(block - 1, 3)), 0},
        {"one block and one", Offsets(0, Repeat(block, 3)), 0},
        {"a block spanning the limit exactly", Offsets(0, Join(Repeat(block - 2, step), {limit - fill})), 0},
        {"a block spanning one past, at its last offset",
         Offsets(0, Join(Repeat(block - 2, step), {limit - fill + 1})), block},
        {"a block widened midway, then narrow ones",
         Offsets(0, Join(Join(Repeat(10, 3), {limit + 1}), Repeat(2 * block - 8, 1))), block},
        {"a wide block last, partly filled", Offsets(0, Join(Repeat(block, 2), Repeat(5, limit / 2 + 1))), 6},
        {"a first offset near the end of 32 bits",
         Offsets(0xFFFF0000u, Repeat(100, std::min<std::uint32_t>(600, step))), 0},
    };
    for (const auto& c : cases) {
        const TypeParam packed = TypeParam::Pack(c.offsets);
        const Starts starts = packed.View();
        EXPECT_EQ(starts.Check(), nullptr) << c.what;
        EXPECT_EQ(starts.Wide().size(), c.wide) << c.what;
        ASSERT_EQ(starts.size(), c.offsets.size()) << c.what;
        for (std::size_t i = 0; i < c.offsets.size(); ++i)
            ASSERT_EQ(starts[i], c.offsets[i]) << c.what << " offset " << i;
    }
}

// Each packing of offsets is refused unless it is the one Pack makes, so that a loaded file reads
// exactly what was built.
TYPED_TEST(PackedStartsTest, RefusesPackingsThatPackWouldNotMake) {
    using Starts = decltype(TypeParam().View());
    constexpr std::size_t block = Starts::kBlock;
    constexpr std::uint32_t limit = Starts::kLargestStep;
    // Block 0 narrow, block 1 wide, block 2 narrow and partly filled.
    const auto good = TypeParam::Pack(
        Offsets(0, Join(Join(Repeat(block, 3), Repeat(block, 2 * limit / block + 1)), Repeat(10, 1))));
    ASSERT_EQ(good.View().Check(), nullptr);
    ASSERT_EQ(good.wide.size(), block);
    const std::vector<std::pair<std::string, std::function<void(TypeParam&)>>> broken = {
        {"a block word missing", [](TypeParam& p) { p.blocks.pop_back(); }},
        {"a block word too many", [](TypeParam& p) { p.blocks.push_back(p.blocks.back()); }},
        {"a narrow block's first step not zero", [](TypeParam& p) { p.steps[2 * block] = 1; }},
        {"a wide block's step not zero", [](TypeParam& p) { p.steps[block + 6] = 1; }},
        {"a wide block past the wide offsets", [](TypeParam& p) { p.wide.pop_back(); }},
        {"wide offsets no block uses", [](TypeParam& p) { p.wide.push_back(p.wide.back()); }},
        {"a wide block that fits steps",
         [](TypeParam& p) {
             p.wide.back() = p.wide.front() + 100;
             for (std::size_t k = 1; k + 1 < block; ++k)
                 p.wide[k] = p.wide.front() + static_cast<std::uint32_t>(k);
         }},
        {"a wide block whose first offset disagrees", [](TypeParam& p) { p.blocks[1] += 1; }},
        {"a wide block pointing elsewhere", [](TypeParam& p) { p.blocks[1] += std::uint64_t{1} << 32; }},
    };
    for (const auto& [what, damage] : broken) {
        TypeParam packed = good;
        damage(packed);
        EXPECT_NE(packed.View().Check(), nullptr) << what;
    }
}

} // namespace
} // namespace nuv::engine
