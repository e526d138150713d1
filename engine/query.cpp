/*
 * Parses search text into a Query of groups of terms. Whitespace, including U+3000, separates
 * terms, and a new term after whitespace starts a new group unless a '|' came first, which joins
 * it to the current group. Each word is folded and becomes a file:, folder: or ext: filter, or a
 * name or path term, contains or wildcard. IsNarrowing compares two parsed queries: each group of
 * the wider must be implied by some group of the narrower, where a group implies another when each
 * of its terms implies one of the other's.
 */
#include "engine/query.h"

#include <algorithm>
#include <optional>

#include "engine/case_fold.h"
#include "engine/pinyin_match.h"

namespace nuv::engine {
namespace {

// U+3000, the space a Chinese input method types; it separates terms like an ASCII space.
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

constexpr std::string_view kExtensionFilter = "ext:";

// Splits on ';', drops empty items and items holding a '.', and prefixes each kept item with '.':
// "jpg;;png;tar.gz" gives ".jpg" and ".png".
std::vector<std::string> ExtensionsOf(std::string_view list) {
    std::vector<std::string> extensions;
    // Using <= reads the item after the last ';'. find gives npos there, which is clamped to size,
    // so start becomes size + 1 and the loop ends.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string_view item = list.substr(start, end - start);
        if (!item.empty() && item.find('.') == std::string_view::npos) {
            std::string& extension = extensions.emplace_back(1, '.');
            extension.append(item);
        }
        start = end + 1;
    }
    return extensions;
}

// "file:", "folder:" and "ext:..." outside quotes; false for any other word. An extension list
// with no item at all ("ext:", "ext:;") is an empty word: `filter` is then left empty.
bool MakeFilter(std::string_view folded, bool negated, std::optional<Term>& filter) {
    Term term;
    term.negated = negated;
    if (folded == "file:") {
        term.kind = TermKind::kIsFile;
    } else if (folded == "folder:") {
        term.kind = TermKind::kIsFolder;
    } else if (folded.starts_with(kExtensionFilter)) {
        term.kind = TermKind::kExtension;
        term.text = folded.substr(kExtensionFilter.size());
        if (term.text.find_first_not_of(';') == std::string::npos) return true;
        term.extensions = ExtensionsOf(term.text);
    } else {
        return false;
    }
    filter = std::move(term);
    return true;
}

// Nothing for a word that is no term at all.
std::optional<Term> MakeTerm(std::string_view raw, bool negated, bool quoted) {
    std::string folded = Fold(raw);
    // If MakeFilter takes the word but leaves filter empty, the empty optional is returned, so
    // "ext:" adds no term.
    if (std::optional<Term> filter; !quoted && MakeFilter(folded, negated, filter)) return filter;
    Term term;
    term.negated = negated;
    term.text = std::move(folded);
    // Runs before the path check, so "a/b" and "a\b" both make path terms.
    std::replace(term.text.begin(), term.text.end(), '/', '\\');
    const bool wildcard = term.text.find_first_of("*?") != std::string::npos;
    const bool path = term.text.find('\\') != std::string::npos;
    if (wildcard) {
        // "**" means what "*" means; collapsing keeps the matcher's backtracking short.
        term.text.erase(std::unique(term.text.begin(), term.text.end(),
                                    [](char a, char b) { return a == '*' && b == '*'; }),
                        term.text.end());
        term.kind = path ? TermKind::kPathWildcard : TermKind::kNameWildcard;
    } else {
        term.kind = path ? TermKind::kPathContains : TermKind::kNameContains;
        // Only unquoted words without wildcards can be pinyin.
        term.pinyin = !quoted && IsPinyinWord(term.text);
    }
    return term;
}

// Reads the text one character at a time. A term begins at its first character that is not a
// separator and ends at whitespace, at '|' or at the end of the text.
class Parser {
public:
    Query Parse(std::string_view text);

private:
    void Separate() {
        EndTerm();
        afterSpace_ = true;
    }
    void StartTermIfNeeded();
    void EndTerm();
    void EndGroup();

    Query query_;
    std::vector<Term> group_;
    std::string raw_;
    bool termStarted_ = false;
    bool termHasText_ = false; // text or a quote seen: a '!' from here on is literal
    bool termQuoted_ = false;  // a quote seen: the term is literal text, never pinyin or a filter
    bool negated_ = false;
    bool afterSpace_ = false;
    bool joinNext_ = false; // a '|' was seen: the next term joins the current group
};

void Parser::StartTermIfNeeded() {
    if (termStarted_) return;
    // For "a b|c", the start of b closes the group [a]. The '|' then sets joinNext_, so c skips
    // EndGroup and the second group is [b, c]. "a | b" joins the same way, since the '|' sets
    // joinNext_ before b starts.
    if (afterSpace_ && !joinNext_) EndGroup();
    afterSpace_ = joinNext_ = false;
    termStarted_ = true;
}

void Parser::EndTerm() {
    if (!raw_.empty())
        if (auto term = MakeTerm(raw_, negated_, termQuoted_)) group_.push_back(std::move(*term));
    raw_.clear();
    termStarted_ = termHasText_ = termQuoted_ = negated_ = false;
}

void Parser::EndGroup() {
    if (!group_.empty()) query_.groups.push_back(std::move(group_));
    group_.clear();
}

Query Parser::Parse(std::string_view text) {
    bool inQuotes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes every character is text, spaces and '|' included. Closing the quote does
        // not end the term, so "a b"c gives "a bc", and an unclosed quote runs to the end of the
        // text.
        if (inQuotes) {
            if (c == '"')
                inQuotes = false;
            else
                raw_.push_back(c);
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            Separate();
        } else if (text.substr(i, kIdeographicSpace.size()) == kIdeographicSpace) {
            Separate();
            // Skips the rest of the three bytes; the loop's ++i steps past the last one.
            i += kIdeographicSpace.size() - 1;
        } else if (c == '|') {
            EndTerm();
            joinNext_ = true;
        } else {
            StartTermIfNeeded();
            // Before any text, each '!' toggles the negation, so "!!a" is not negated; after text,
            // "a!b" keeps its '!'.
            if (c == '!' && !termHasText_) {
                negated_ = !negated_;
            } else if (c == '"') {
                // A quote counts as text, so '""' leaves raw_ empty and EndTerm adds no term.
                inQuotes = termHasText_ = termQuoted_ = true;
            } else {
                raw_.push_back(c);
                termHasText_ = true;
            }
        }
    }
    // The last term and its group are flushed, since no separator follows them.
    EndTerm();
    EndGroup();
    return std::move(query_);
}

// Every entry `narrower` matches is matched by `wider`.
bool TermImplies(const Term& narrower, const Term& wider) {
    if (narrower == wider) return true;
    if (narrower.negated != wider.negated) return false;
    // not-N implies not-W exactly when W implies N, so the check runs with the terms swapped and
    // the negations cleared.
    if (narrower.negated) {
        Term a = narrower, b = wider;
        a.negated = b.negated = false;
        return TermImplies(b, a);
    }
    const auto contains = [](std::string_view haystack, std::string_view needle) {
        return haystack.find(needle) != std::string_view::npos;
    };
    const auto listed = [](const Term& extensions, const std::string& extension) {
        return std::find(extensions.extensions.begin(), extensions.extensions.end(), extension) !=
               extensions.extensions.end();
    };
    switch (wider.kind) {
    case TermKind::kNameContains:
        // A pinyin spelling of a word also spells its prefixes, but not what lies inside it.
        if (narrower.kind == TermKind::kNameContains)
            return narrower.pinyin ? wider.pinyin && narrower.text.starts_with(wider.text)
                                   : contains(narrower.text, wider.text);
        // The wider text must lie within the pattern's longest literal run: "re*port.txt" gives
        // "port.txt", so "txt" is implied.
        if (narrower.kind == TermKind::kNameWildcard)
            return contains(LongestLiteralRun(narrower.text), wider.text);
        // Each listed extension must hold the text: ".jpg" and ".jpeg" both hold "jp".
        if (narrower.kind == TermKind::kExtension)
            return std::all_of(narrower.extensions.begin(), narrower.extensions.end(),
                               [&](const std::string& e) { return contains(e, wider.text); });
        return false;
    case TermKind::kPathContains:
        return narrower.kind == TermKind::kPathContains && contains(narrower.text, wider.text);
    case TermKind::kExtension:
        // Implied when the narrower list is a subset of the wider list.
        return narrower.kind == TermKind::kExtension &&
               std::all_of(narrower.extensions.begin(), narrower.extensions.end(),
                           [&](const std::string& e) { return listed(wider, e); });
    // Wildcard terms, file: and folder: are implied only by an equal term.
    default: return false;
    }
}

// Every term of the narrower group implies some term of the wider one.
bool GroupImplies(const std::vector<Term>& narrower, const std::vector<Term>& wider) {
    return std::all_of(narrower.begin(), narrower.end(), [&](const Term& n) {
        return std::any_of(wider.begin(), wider.end(), [&](const Term& w) { return TermImplies(n, w); });
    });
}

} // namespace

Query ParseQuery(std::string_view text) {
    return Parser().Parse(text);
}

bool IsNarrowing(const Query& narrower, const Query& wider) {
    // A wider query with no groups is implied by any query; a narrower one with no groups implies
    // only that.
    return std::all_of(wider.groups.begin(), wider.groups.end(), [&](const auto& w) {
        return std::any_of(narrower.groups.begin(), narrower.groups.end(),
                           [&](const auto& n) { return GroupImplies(n, w); });
    });
}

std::string_view LongestLiteralRun(std::string_view pattern) {
    std::string_view best;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= pattern.size(); ++i) {
        // The end of the pattern also closes a run, so a trailing run counts. The strict > keeps
        // the earliest of equal runs: "a*bc?de" gives "bc", and "*" gives an empty run.
        if (i == pattern.size() || pattern[i] == '*' || pattern[i] == '?') {
            if (i - start > best.size()) best = pattern.substr(start, i - start);
            start = i + 1;
        }
    }
    return best;
}

} // namespace nuv::engine
