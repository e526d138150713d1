#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "engine/case_fold.h"
#include "engine/parallel_chunks.h"
#include "engine/pinyin_readings.h"
#include "engine/utf8_decode.h"
#include "engine_test_support.h"
#include "reference_model.h"

namespace nuv::engine {
namespace {

using testing::ReferenceCatalog;

// Names that never fold alike, so the reference may key paths exactly; folding still changes
// several of them ("Xa", "ß", "Σ"). Two are not valid UTF-8: a stray continuation byte, and a
// lead byte whose sequence is cut short by an ASCII letter.
const char* const kNames[] = {"a",
                              "b",
                              "ab",
                              "Xa",
                              "中",
                              "a.b",
                              "c-c",
                              "ß",
                              "Σ",
                              "ba",
                              "\x83",
                              "\xE4"
                              "b",
                              "X.B",
                              "b.a.b",
                              "a.ß",
                              "ab."};
const char* const kVolumes[] = {"C:", "D:"};
const char* const kQueries[] = {
    "", "a", "b", "x", "ss", "σ", "ab|中", "!a", "a !b", "*.b", "?", "??", "a\\b", "\\a", "c:\\a\\*", "*a*",
    "ba|c-c !b", "\"a.b\"", "中", "b\\", "d:\\", "!*", "x*|!ß", "*a", "b*", "ß*", "\\", "c:\\a\\b", "a\\ab\\",
    "a\\b|\\ba", "c:\\a b", "c:\\a\\*b", "*\\a\\*.b", "d:\\b*\\*a", "c:\\?\\*", "c:\\a\\*|d:\\*ß", "c:\\ab*b",
    "*", "* !*|a", "*\\a\\*", "**\\b\\*a", "*a\\ab*ab", "*\\", "*a\\b", "*\x83*", "*\x83", "*b", "?b",
    "*\\\x83\\*", "c:\\*\x83", "c:\\*", "c:\\",
    // Letters ANDed and negated beside a driver, which the letter bits answer: "s" is in the
    // folded "ß", "x" in the folded "Xa".
    "s", "!s", "a b", "!a b", "b !a|x", "a|b !x", "x !a", "a\\b !b", "\\a s", "*a !b",
    // Extensions, which the extension classes answer: "ß" folds to "ss", "ab." has an empty one.
    "ext:b", "!ext:b", "ext:b;ss", "*.ss", "*.", "a *.b", "c:\\a\\*.b", "*\\b\\*.b", "?.b", "*.a.b", "!*.b a",
    "ext:b !a"};

class RandomTree {
public:
    explicit RandomTree(unsigned start, std::size_t volumes = std::size(kVolumes))
        : random_(start), volumes_(volumes) {}

    std::string Path() {
        std::string path = kVolumes[Pick(volumes_)];
        const std::size_t depth = 1 + Pick(4);
        for (std::size_t d = 0; d < depth; ++d)
            path += std::string("\\") + kNames[Pick(std::size(kNames))];
        return path;
    }
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

private:
    std::mt19937 random_;
    std::size_t volumes_;
};

void ExpectSameAnswers(const Catalog& catalog, const ReferenceCatalog& reference, const std::string& when) {
    ASSERT_EQ(catalog.Size(), reference.Size()) << when;
    for (const char* query : kQueries)
        EXPECT_EQ(testing::Query(catalog, query), reference.Run(query)) << when << ": " << query;
}

// The engine against the slow reference on random trees, through every kind of change: built
// from a list, then added to, removed from and renamed in at random.
TEST(ReferenceComparison, RandomTreesAndChangesGiveTheSameRows) {
    for (unsigned start = 1; start <= 4; ++start) {
        RandomTree tree(start, start == 4 ? 1 : 2); // the last on one volume, as many machines are
        ReferenceCatalog reference;
        for (int i = 0; i < 120; ++i)
            reference.AddPath(ReferenceCatalog::Split(tree.Path()), tree.Pick(3) == 0);
        std::string list;
        for (const auto& row : reference.Run(""))
            list += row + "\n";
        Catalog catalog;
        testing::AddPathList(catalog, list);
        ExpectSameAnswers(catalog, reference, "after the list, start " + std::to_string(start));

        for (int step = 0; step < 300; ++step) {
            const std::string a = tree.Path(), b = tree.Path();
            switch (tree.Pick(4)) {
            case 0:
            case 1: {
                const bool isFolder = tree.Pick(2) == 0;
                catalog.AddPath(a, isFolder);
                reference.AddPath(ReferenceCatalog::Split(a), isFolder);
                break;
            }
            case 2:
                catalog.RemovePath(a);
                reference.RemovePath(ReferenceCatalog::Split(a));
                break;
            default:
                catalog.RenamePath(a, b);
                reference.RenamePath(ReferenceCatalog::Split(a), ReferenceCatalog::Split(b));
            }
            if (step % 20 == 19) {
                ExpectSameAnswers(catalog, reference,
                                  "start " + std::to_string(start) + " step " + std::to_string(step));
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

// Enough single additions to pass the point where changes are folded into a new base.
TEST(ReferenceComparison, ManyChangesFoldIntoANewBaseWithoutChangingAnswers) {
    Catalog catalog;
    ReferenceCatalog reference;
    for (int i = 0; i < 17000; ++i) {
        const std::string path =
            "C:\\f" + std::to_string(i % 97) + "\\n" + std::to_string(i) + (i % 3 ? ".b" : "a");
        catalog.AddPath(path, false);
        reference.AddPath(ReferenceCatalog::Split(path), false);
    }
    for (int i = 0; i < 17000; i += 7) {
        const std::string path =
            "C:\\f" + std::to_string(i % 97) + "\\n" + std::to_string(i) + (i % 3 ? ".b" : "a");
        catalog.RemovePath(path);
        reference.RemovePath(ReferenceCatalog::Split(path));
    }
    catalog.RenamePath("C:\\f5", "D:\\moved\\f5");
    reference.RenamePath(ReferenceCatalog::Split("C:\\f5"), ReferenceCatalog::Split("D:\\moved\\f5"));
    ASSERT_EQ(catalog.Size(), reference.Size());
    for (const char* query : {"n1", "f5", "*.b", "d:\\", "!a", "n16999"})
        EXPECT_EQ(testing::Query(catalog, query), reference.Run(query)) << query;
}

// A base large enough that scans and filters are cut into chunks shared by two threads, with
// removals inside it and additions beside it: the chunks' answers must join into exactly the whole
// answer, whether it is kept as a list or, past a list's size, as a bit per entry.
TEST(ReferenceComparison, LargeIndexSharedAcrossThreadsGivesTheSameRows) {
    RandomTree tree(99);
    ReferenceCatalog reference;
    for (int i = 0; i < 130000; ++i)
        reference.AddPath(ReferenceCatalog::Split(tree.Path() + "\\n" + std::to_string(i)),
                          tree.Pick(4) == 0);
    std::string list;
    for (const auto& row : reference.Run(""))
        list += row + "\n";
    Catalog catalog;
    testing::AddPathList(catalog, list);
    for (int i = 0; i < 40; ++i) {
        const std::string path = tree.Path();
        catalog.RemovePath(path);
        reference.RemovePath(ReferenceCatalog::Split(path));
    }
    for (int i = 0; i < 40; ++i) {
        const std::string path = tree.Path() + "\\n" + std::to_string(200000 + i);
        catalog.AddPath(path, false);
        reference.AddPath(ReferenceCatalog::Split(path), false);
    }
    ASSERT_EQ(catalog.Size(), reference.Size());
    ASSERT_GT(ChunkCountFor(catalog.Size()), 1u) << "too small to be shared";
    for (const char* query : {"",
                              "n",
                              "!n1",
                              "n1",
                              "*1",
                              "n4*",
                              "a\\b",
                              "\\a",
                              "c:\\a\\b",
                              "a\\ab\\",
                              "n2 !a.b",
                              "n|ß",
                              "c:\\a n1",
                              "c:\\a n1234",
                              "\\b n4321|n77",
                              "c:\\*\\n77*",
                              "c:\\a\\b n2|ß",
                              "c:\\a\\*1",
                              "*\\ab\\*2",
                              "c:\\*",
                              "d:\\b*\\n*3",
                              "zh",
                              "zhong|n12",
                              "!z",
                              "!a 1",
                              "1 2 !3",
                              "a|1 !b",
                              "n !s",
                              "c:\\a 1 !2"})
        EXPECT_EQ(testing::Query(catalog, query), reference.Run(query)) << query;

    Search search(catalog);
    for (const char* typed : {"n", "n1", "n12", "n123"}) {
        search.Run(typed);
        EXPECT_EQ(testing::AllRows(search), reference.Run(typed)) << typed;
    }
    EXPECT_TRUE(search.LastRunRefined());
    // Typed on from answers the letter bits gave, and back to them.
    for (const char* typed : {"a", "a 1", "a 12", "a 12 !b", "a 12 !b 3", "a 1", "!b", "!b 9", "!b 98"}) {
        search.Run(typed);
        EXPECT_EQ(testing::AllRows(search), reference.Run(typed)) << typed;
    }
}

// Pieces of Chinese names: common and polyphonic characters (行, 重, 长, 乐), one outside the
// main block (𠀀), digits, Latin, and characters that spell nothing (the dot, 。, ｘ).
const char* const kChinesePieces[] = {"报", "告", "中",   "文", "件", "年", "行", "重",   "长", "乐", "女",
                                      "银", "𠀀", "2024", "a",  "g",  "x",  ".",  "docx", "。", "ｘ"};

class ChineseNames {
public:
    explicit ChineseNames(unsigned start) : random_(start) {}

    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    std::string Name() {
        std::string name;
        for (std::size_t n = 1 + Pick(4); n > 0; --n)
            name += kChinesePieces[Pick(std::size(kChinesePieces))];
        return name;
    }

    // Half of the words spell a run of some name (each Han character by a whole reading, its
    // first letter or, last, a prefix), so that they find something; the rest are random letters.
    std::string Word(const std::vector<std::string>& names) {
        std::string word;
        if (Pick(2) == 0) {
            for (std::size_t n = 1 + Pick(6); n > 0; --n)
                word += "abghnwxyz2"[Pick(10)];
            return word;
        }
        const std::string folded = Fold(names[Pick(names.size())]);
        for (std::size_t at = Pick(folded.size()); at < folded.size() && word.size() < 12;) {
            const DecodedUtf8 d = DecodeUtf8(folded, at);
            const ReadingSet set = d.length > 0 ? ReadingsOf(d.codePoint) : kNoReadings;
            if (set == kNoReadings) {
                const char c = folded[at];
                if (!std::isalnum(static_cast<unsigned char>(c))) break;
                word += c;
                ++at;
                continue;
            }
            const ReadingList readings(set);
            const std::string_view reading = readings[Pick(readings.size())];
            word += Pick(2) == 0 ? reading : reading.substr(0, 1 + Pick(reading.size()));
            at += d.length;
            if (Pick(3) == 0) break;
        }
        return word.empty() ? "zw" : word;
    }

private:
    std::mt19937 random_;
};

// The engine against the slow reference on Chinese names, by pinyin words, their literal
// (quoted) forms and the filters, on a built index and on entries added since; then word by word
// as the user types it, one letter at a time, each step refining the previous one.
TEST(ReferenceComparison, PinyinWordsAndFiltersGiveTheSameRows) {
    for (unsigned start = 1; start <= 3; ++start) {
        ChineseNames random(start);
        ReferenceCatalog reference;
        std::vector<std::string> names;
        for (int i = 0; i < 150; ++i) {
            names.push_back(random.Name());
            reference.AddPath({"C:", random.Pick(2) ? "d" : "报告", names.back()}, random.Pick(4) == 0);
        }
        std::string list;
        for (const auto& row : reference.Run(""))
            list += row + "\n";
        Catalog catalog;
        testing::AddPathList(catalog, list);
        for (int i = 0; i < 30; ++i) {
            names.push_back(random.Name());
            const bool isFolder = random.Pick(4) == 0;
            catalog.AddPath("C:\\x\\" + names.back(), isFolder);
            reference.AddPath({"C:", "x", names.back()}, isFolder);
        }
        ASSERT_EQ(catalog.Size(), reference.Size());
        for (int q = 0; q < 60; ++q) {
            const std::string word = random.Word(names), other = random.Word(names);
            for (const std::string& query :
                 {word, "\"" + word + "\"", "!" + word, word + "|" + other, word + " " + other,
                  "file: " + word, "!folder: " + word + "|ext:docx", "ext:docx;" + word,
                  "ext:" + word + " !" + other, word.substr(0, 1) + " " + other.substr(0, 1),
                  word.substr(0, 1) + " !" + other.substr(0, 1)})
                EXPECT_EQ(testing::Query(catalog, query), reference.Run(query))
                    << "start " << start << ": " << query;
            Search search(catalog);
            for (std::size_t typed = 1; typed <= word.size(); ++typed) {
                const std::string prefix = word.substr(0, typed);
                search.Run(prefix);
                EXPECT_EQ(testing::AllRows(search), reference.Run(prefix))
                    << "typing " << word << ": " << prefix;
            }
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// Enough Chinese names that the pinyin pass is cut into chunks on both threads and its blocks
// of names fill several words of bits: the chunks' answers must still join into the whole.
TEST(ReferenceComparison, LargeChineseIndexSharedAcrossThreadsGivesTheSameRows) {
    ChineseNames random(7);
    ReferenceCatalog reference;
    std::vector<std::string> names;
    for (int i = 0; i < 70000; ++i) {
        names.push_back(random.Name() + std::to_string(i));
        reference.AddPath({"C:", std::to_string(i % 50), names.back()}, false);
    }
    std::string list;
    for (const auto& row : reference.Run(""))
        list += row + "\n";
    Catalog catalog;
    testing::AddPathList(catalog, list);
    ASSERT_GT(ChunkCountFor(catalog.Size()), 1u) << "too small to be shared";
    for (int q = 0; q < 12; ++q) {
        const std::string word = random.Word(names);
        for (const std::string& query : {word, "!" + word})
            EXPECT_EQ(testing::Query(catalog, query), reference.Run(query)) << query;
    }
}

} // namespace
} // namespace nuv::engine
