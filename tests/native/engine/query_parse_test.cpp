#include <gtest/gtest.h>

#include <string>

#include "engine/query.h"

namespace nuv::engine {
namespace {

// "n:" name contains, "p:" path contains, "w:" name wildcard, "W:" path wildcard, "f:" file,
// "d:" folder, "e:" extensions (each listed, dot and all, between brackets); '!' negates; '|'
// joins a group's terms; " & " joins groups; "*" is the query that matches everything.
std::string Describe(const Query& query) {
    if (query.groups.empty()) return "*";
    std::string text;
    for (const auto& group : query.groups) {
        if (!text.empty()) text += " & ";
        for (std::size_t t = 0; t < group.size(); ++t) {
            if (t > 0) text += "|";
            const Term& term = group[t];
            if (term.negated) text += "!";
            const char* kinds[] = {"n:", "p:", "w:", "W:", "f:", "d:", "e:"};
            text += kinds[static_cast<int>(term.kind)];
            if (term.kind == TermKind::kExtension) {
                for (const std::string& extension : term.extensions)
                    text += "[" + extension + "]";
            } else {
                text += term.text;
            }
        }
    }
    return text;
}

struct ParseCase {
    const char* query;
    const char* parsed;
};

TEST(QueryParse, GivesEveryInputOneMeaning) {
    const ParseCase cases[] = {
        {"Report", "n:report"},
        {"a b", "n:a & n:b"},
        {"  a   b  ", "n:a & n:b"},
        {"a\tb", "n:a & n:b"},
        {"a\xE3\x80\x80"
         "b",
         "n:a & n:b"},              // the ideographic space of Chinese input
        {"a|b c", "n:a|n:b & n:c"}, // '|' binds tighter than a space
        {"a | b", "n:a|n:b"},       // spaces around '|' do not split
        {"a|", "n:a"},
        {"|a", "n:a"},
        {"a||b", "n:a|n:b"},
        {"|", "*"},
        {"!a b", "!n:a & n:b"},
        {"!a|b", "!n:a|n:b"},
        {"!!a", "n:a"},
        {"a!b", "n:a!b"}, // '!' inside a term is text
        {"!", "*"},       // a lone '!' is ignored
        {"! a", "n:a"},
        {"\"a b\"", "n:a b"},
        {"\"a b\" c", "n:a b & n:c"},
        {"x\"a b\"y", "n:xa by"},
        {"\"!a|b\"", "n:!a|b"}, // quotes keep '!' and '|' as text
        {"!\"a b\"", "!n:a b"},
        {"\"unclosed text", "n:unclosed text"},
        {"\"\"", "*"},
        {"\"", "*"},
        {"", "*"},
        {"   ", "*"},
        {"*.TXT", "w:*.txt"},
        {"a**b", "w:a*b"},
        {"?", "w:?"},
        {"users\\anna", "p:users\\anna"},
        {"users/anna", "p:users\\anna"}, // '/' is a separator too
        {"c:\\*.txt", "W:c:\\*.txt"},
        {"Straße", "n:strasse"},
        {"file:", "f:"},
        {"FOLDER: node_modules", "d: & n:node_modules"},
        {"!ext:JPG;png", "!e:[.jpg][.png]"},
        {"ext:;pdf;;", "e:[.pdf]"},
        {"ext:tar.gz", "e:"}, // an extension never holds a dot: the filter meets nothing
        {"ext:", "*"},        // no extension listed: an empty word
        {"ext:; a", "n:a"},
        {"\"ext:\"", "n:ext:"}, // quoted: literal text
        {"ext\"\":pdf", "n:ext:pdf"},
        {"file:x", "n:file:x"}, // a filter is the whole word
        {"ext:*.jpg", "e:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(ParseQuery(c.query)), c.parsed) << c.query;
}

struct NarrowingCase {
    const char* narrower;
    const char* wider;
    bool narrowing;
};

// Only a plain word of ASCII letters, or letters and digits, may also match by pinyin.
TEST(QueryParse, MarksPlainLatinWordsForPinyin) {
    const std::pair<const char*, bool> cases[] = {
        {"bg", true},      {"BaoGao", true},  {"2024nbg", true}, {"a1", true},    {"2024", false},
        {"\"bg\"", false}, {"b\"g\"", false}, {"报告", false},   {"bg报", false}, {"b-g", false},
        {"ｂｇ", false},   {"bg*", false},    {"a\\bg", false},  {"!bg", true},   {"ext:bg", false},
    };
    for (const auto& [query, pinyin] : cases) {
        const Query parsed = ParseQuery(query);
        ASSERT_EQ(parsed.groups.size(), 1u) << query;
        EXPECT_EQ(parsed.groups[0][0].pinyin, pinyin) << query;
    }
    EXPECT_TRUE(ParseQuery(std::string(63, 'a')).groups[0][0].pinyin);
    EXPECT_FALSE(ParseQuery(std::string(64, 'a')).groups[0][0].pinyin); // past the matcher's state
}

TEST(QueryParse, RecognisesQueriesThatOnlyNarrow) {
    const NarrowingCase cases[] = {
        {"ab", "a", true},
        {"abc", "ab", true},
        {"a b", "a", true},
        {"\"ba\"", "a", true}, // literal: not a prefix in text, still narrower
        {"ba", "a", false},    // "ba" spells 八 by pinyin, "a" does not
        {"bgx", "bg", true},
        {"bg", "\"bg\"", false},
        {"\"bgx\"", "bg", true},
        {"ext:pdf", "ext:pdf;doc", true},
        {"ext:pdf;doc", "ext:pdf", false},
        {"ext:pdf", "pd", true},
        {"file: a", "file:", true},
        {"folder:", "file:", false},
        {"ext:pdf", "ext:", true},
        {"a", "ab", false},
        {"a|", "a", true},
        {"a|b", "a", false},  // widens
        {"!ab", "!a", false}, // excluding less is wider
        {"!a", "!ab", true},
        {"a*", "a", true}, // the whole name matches, so it contains "a"
        {"a?", "a", true},
        {"a\\", "a", false}, // now the path, not the name
        {"a\\b", "a\\", true},
        {"a\\", "a\\b", false},
        {"a b", "a|c", true},
        {"", "a", false},
        {"a", "", true},
        {"\"a b\"", "a", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNarrowing(ParseQuery(c.narrower), ParseQuery(c.wider)), c.narrowing)
            << c.narrower << " vs " << c.wider;
}

} // namespace
} // namespace nuv::engine
