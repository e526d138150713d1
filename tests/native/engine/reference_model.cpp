/*
 * Keeps a map from full component paths to a folder flag and answers each query by testing every
 * entry in turn. AddPath creates missing ancestor folders and, when an entry changes kind, drops
 * what lay under it; RenamePath moves a whole subtree by rewriting path prefixes. Run parses the
 * text, filters entries through Matches, and sorts the hits by folded name, then by folder, then
 * by exact name. The local helpers for wildcards, pinyin spellings and extension lists walk UTF-8
 * byte strings one character at a time.
 */
#include "reference_model.h"

#include <algorithm>
#include <tuple>

#include "engine/case_fold.h"
#include "engine/pinyin_readings.h"
#include "engine/utf8_decode.h"

namespace nuv::engine::testing {
namespace {

// Compares whole components, so {"C:","ab"} does not start with {"C:","a"}; a path starts with
// itself.
bool StartsWith(const ReferenceCatalog::Path& path, const ReferenceCatalog::Path& prefix) {
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A lead byte and the continuation bytes after it, as many as it announces; any other byte,
// a stray continuation byte included, is a character of its own.
std::size_t CharacterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    // The cap at text.size() keeps a cut-off sequence from being read past its end; in "\xE4" "b",
    // 0xE4 announces 3 bytes but 'b' is no continuation byte, so the length stays 1.
    const std::size_t n = std::min<std::size_t>(lead < 0xC0   ? 1
                                                : lead < 0xE0 ? 2
                                                : lead < 0xF0 ? 3
                                                              : 4,
                                                text.size());
    std::size_t length = 1;
    while (length < n && IsContinuation(text[length]))
        ++length;
    return length;
}

// Recursive and exponential at worst: fine for the short names of these tests.
bool Wildcard(std::string_view text, std::string_view pattern) {
    if (pattern.empty()) return text.empty();
    if (pattern[0] == '*') {
        // Tries every split on a character boundary, from matching nothing to matching the whole
        // rest; the end test comes after the try, so CharacterLength never sees an empty tail.
        for (std::size_t skip = 0;; skip += CharacterLength(text.substr(skip))) {
            if (Wildcard(text.substr(skip), pattern.substr(1))) return true;
            if (skip >= text.size()) return false;
        }
    }
    if (text.empty()) return false;
    // '?' takes one whole character, so "?" matches the three bytes of "中" but not "ab".
    if (pattern[0] == '?') return Wildcard(text.substr(CharacterLength(text)), pattern.substr(1));
    // Any other pattern byte must equal the text byte exactly.
    return pattern[0] == text[0] && Wildcard(text.substr(1), pattern.substr(1));
}

// Whether `word` spells the characters from `at` on: a Han character by a whole reading or its
// first letter, or, when it is the last one, by the start of a reading; any other by itself.
bool SpellsFrom(const std::vector<std::string_view>& characters, std::size_t at, std::string_view word) {
    // Running out of word means every letter was spelled.
    if (word.empty()) return true;
    if (at == characters.size()) return false;
    const std::string_view c = characters[at];
    const DecodedUtf8 decoded = DecodeUtf8(c, 0);
    // Only a character that decodes whole into one code point can have readings; an invalid one
    // such as "\x83" must appear literally in the word.
    const ReadingSet set = decoded.length == c.size() ? ReadingsOf(decoded.codePoint) : kNoReadings;
    if (set == kNoReadings)
        return word.starts_with(c) && SpellsFrom(characters, at + 1, word.substr(c.size()));
    const ReadingList readings(set);
    for (std::size_t r = 0; r < readings.size(); ++r) {
        const std::string_view reading = readings[r];
        // The word ends inside this reading, which only the last spelled character may do.
        if (reading.starts_with(word)) return true;
        if (word.starts_with(reading) && SpellsFrom(characters, at + 1, word.substr(reading.size())))
            return true;
        // A first letter alone also spells the character, so a word can mix initials and whole
        // readings.
        if (word[0] == reading[0] && SpellsFrom(characters, at + 1, word.substr(1))) return true;
    }
    return false;
}

// Tries every character of the name as a start, so the word may spell a run anywhere in it.
bool SpelledByPinyin(std::string_view name, std::string_view word) {
    std::vector<std::string_view> characters;
    // Each piece is at least one byte long, so the loop always advances.
    for (std::size_t at = 0; at < name.size(); at += characters.back().size())
        characters.push_back(name.substr(at, CharacterLength(name.substr(at))));
    for (std::size_t at = 0; at < characters.size(); ++at)
        if (SpellsFrom(characters, at, word)) return true;
    return false;
}

// The text after the name's last dot is one of the ';'-separated list.
bool ExtensionListed(std::string_view name, std::string_view list) {
    // Only the text after the last dot counts: "b.a.b" has extension "b", and "ab." has an empty
    // one.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot + 1);
    // The <= also tests the empty item after a final ';', so the list "b;" matches both "b" and an
    // empty extension.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        if (list.substr(start, end - start) == extension) return true;
        start = end + 1;
    }
    return false;
}

} // namespace

ReferenceCatalog::Path ReferenceCatalog::Split(std::string_view path) {
    Path parts;
    std::string part;
    // The appended separator flushes the last component; doubled, leading or trailing separators
    // give no empty components.
    for (char c : std::string(path) + "\\") {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

std::string ReferenceCatalog::Join(const Path& path) {
    std::string text;
    for (const auto& part : path) {
        if (!text.empty()) text += '\\';
        text += part;
    }
    return text;
}

void ReferenceCatalog::EnsureFolders(const Path& path, std::size_t count) {
    // Starts at 2 so a volume alone is never an entry; each entry has a volume and at least one
    // name.
    for (std::size_t n = 2; n <= count; ++n) {
        const Path prefix(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(n));
        auto found = entries_.find(prefix);
        // An existing file at an ancestor is turned into a folder in place.
        if (found == entries_.end())
            entries_[prefix] = true;
        else
            found->second = true; // a file in the way has no contents to lose
    }
}

// Paths under a prefix sort right after it, so the subtree is one run of the map.
void ReferenceCatalog::EraseSubtree(const Path& path) {
    auto end = entries_.lower_bound(path);
    while (end != entries_.end() && StartsWith(end->first, path))
        ++end;
    entries_.erase(entries_.lower_bound(path), end);
}

void ReferenceCatalog::AddPath(const Path& path, bool isFolder) {
    // A bare volume or an empty path is ignored.
    if (path.size() < 2) return;
    EnsureFolders(path, path.size() - 1);
    auto found = entries_.find(path);
    // A change of kind removes everything recorded under the old entry; the same kind keeps it.
    if (found != entries_.end() && found->second != isFolder) EraseSubtree(path);
    entries_[path] = isFolder;
}

void ReferenceCatalog::RemovePath(const Path& path) {
    if (!path.empty()) EraseSubtree(path);
}

void ReferenceCatalog::RenamePath(const Path& from, const Path& to) {
    // Refused when either side is a bare volume or the source is not recorded.
    if (from.size() < 2 || to.size() < 2 || !entries_.count(from)) return;
    // Refused when the target lies inside the source, for example {"C:","a"} to {"C:","a","b"}.
    for (std::size_t n = 1; n < to.size(); ++n)
        if (Path(to.begin(), to.begin() + static_cast<std::ptrdiff_t>(n)) == from) return;
    if (from == to || StartsWith(from, to)) return; // over a folder that holds the source: refused
    EnsureFolders(to, to.size() - 1);
    // Whatever stood at the target, with its subtree, is replaced; its ancestors are created
    // first.
    EraseSubtree(to);
    // Renamed entries are collected apart and inserted after the loop, so the scan never meets
    // keys it has just made.
    std::map<Path, bool> moved;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (StartsWith(it->first, from)) {
            Path renamed = to;
            renamed.insert(renamed.end(), it->first.begin() + static_cast<std::ptrdiff_t>(from.size()),
                           it->first.end());
            moved[renamed] = it->second;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    entries_.insert(moved.begin(), moved.end());
}

bool ReferenceCatalog::Matches(const Path& path, bool isFolder, const engine::Query& query) const {
    const std::string name = Fold(path.back());
    const std::string full = Fold(Join(path));
    // Groups are ANDed and the terms of a group ORed; a query with no groups matches every entry.
    for (const auto& group : query.groups) {
        bool any = false;
        for (const Term& term : group) {
            bool hit = false;
            switch (term.kind) {
            case TermKind::kNameContains:
                hit = name.find(term.text) != std::string::npos ||
                      (term.pinyin && SpelledByPinyin(name, term.text));
                break;
            case TermKind::kIsFile: hit = !isFolder; break;
            case TermKind::kIsFolder: hit = isFolder; break;
            case TermKind::kExtension: hit = ExtensionListed(name, term.text); break;
            case TermKind::kPathContains: hit = full.find(term.text) != std::string::npos; break;
            case TermKind::kNameWildcard: hit = Wildcard(name, term.text); break;
            case TermKind::kPathWildcard: hit = Wildcard(full, term.text); break;
            }
            // A negated term hits exactly when its test fails.
            any = any || hit != term.negated;
        }
        if (!any) return false;
    }
    return true;
}

std::vector<std::string> ReferenceCatalog::Run(std::string_view text) const {
    const engine::Query query = ParseQuery(text);
    using Component = std::pair<std::string, std::string>; // folded, exact
    struct Keyed {
        std::string foldedName;
        std::vector<Component> folder;
        std::string name;
        std::string row;
    };
    std::vector<Keyed> hits;
    for (const auto& [path, isFolder] : entries_) {
        if (!Matches(path, isFolder, query)) continue;
        Keyed k{Fold(path.back()), {}, path.back(), Join(path) + (isFolder ? "\\" : "")};
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            k.folder.emplace_back(Fold(path[i]), path[i]);
        hits.push_back(std::move(k));
    }
    // Folder components compare folded first, then exact, so entries that share a folded name keep
    // a stable order by location; no two distinct paths tie on all three keys.
    std::sort(hits.begin(), hits.end(), [](const Keyed& a, const Keyed& b) {
        return std::tie(a.foldedName, a.folder, a.name) < std::tie(b.foldedName, b.folder, b.name);
    });
    std::vector<std::string> rows;
    for (auto& h : hits)
        rows.push_back(std::move(h.row));
    return rows;
}

} // namespace nuv::engine::testing
