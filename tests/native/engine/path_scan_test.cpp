#include <gtest/gtest.h>

#include <string>

#include "engine/base_index.h"
#include "engine/path_scan.h"

namespace nuv::engine {
namespace {

// C:\big\a\b\c\d\e\ holds 20 folders of 300 files each: the walk opens four levels of single
// folders as it spreads its starts, so its one start holds a subtree of over 6,000 entries and a
// budget can run out with folders still open below it. C:\small\ is outside the walk.
std::shared_ptr<const BaseIndex> MakeDeepTree() {
    RawTree raw;
    const std::uint32_t volume = raw.AddVolume("C:");
    std::uint32_t deep = raw.Add(volume, "big", true);
    for (const char* step : {"a", "b", "c", "d", "e"})
        deep = raw.Add(deep, step, true);
    for (int f = 0; f < 20; ++f) {
        const std::uint32_t folder = raw.Add(deep, "f" + std::to_string(f), true);
        for (int i = 0; i < 300; ++i)
            raw.Add(folder, "n" + std::to_string(i) + ".txt", false);
    }
    const std::uint32_t small = raw.Add(volume, "small", true);
    for (int i = 0; i < 50; ++i)
        raw.Add(raw.Add(small, "d", true), "m" + std::to_string(i), false);
    std::string error;
    auto index = BaseIndex::Build(std::move(raw), &error);
    EXPECT_TRUE(index) << error;
    return index;
}

// A walk stopped by its budget, then finished, marks exactly what the whole walk marks, however
// early it stopped: before any start, inside a start's subtree, or not at all.
TEST(PathWalk, AWalkStoppedByItsBudgetAndFinishedMarksWhatTheWholeWalkMarks) {
    const auto index = MakeDeepTree();
    ASSERT_TRUE(index);
    const std::size_t words = EntryBitsWords(index->Size());
    for (const bool fromVolume : {false, true}) {
        const std::string text = fromVolume ? "c:\\big\\" : "big\\";
        const auto walk = [&](EntryBits& marked, std::size_t budget, WalkRemainder* left) {
            return fromVolume ? MarkEntriesWithPathStarting(*index, text, marked, budget, left)
                              : MarkEntriesWithPathContaining(*index, text, marked, budget, left);
        };
        EntryBits whole(words, 0);
        ASSERT_TRUE(walk(whole, kNoWalkBudget, nullptr));
        ASSERT_EQ(CountMarked(whole.data(), words), 5 + 20 + 20 * 300u) << text;
        for (const std::size_t budget :
             {std::size_t{0}, std::size_t{1}, std::size_t{3000}, std::size_t{5000}, std::size_t{100000}}) {
            EntryBits marked(words, 0);
            WalkRemainder left;
            const bool complete = walk(marked, budget, &left);
            EXPECT_EQ(complete, budget >= 100000) << text << " budget " << budget;
            // The first spending comes after 4,096 entries: a budget below that stops inside a start.
            if (budget == 1 || budget == 3000)
                EXPECT_FALSE(left.openFolders.empty()) << text << " budget " << budget;
            FinishWalk(*index, left, marked);
            EXPECT_EQ(marked, whole) << text << " budget " << budget;
        }
    }
}

} // namespace
} // namespace nuv::engine
