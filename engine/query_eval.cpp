#include "engine/query_eval.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "engine/case_fold.h"
#include "engine/name_scan.h"
#include "engine/parallel_chunks.h"
#include "engine/path_scan.h"
#include "engine/path_term_matcher.h"
#include "engine/pinyin_match.h"
#include "engine/query_drivers.h"
#include "engine/text_match.h"

namespace nuv::engine {
namespace {

// Decides whether single items match. One per thread: the path terms' matchers remember what
// they learnt about each folder.
class ItemMatcher {
public:
    ItemMatcher(const Snapshot& snapshot, const Query& query) : snapshot_(snapshot), query_(query) {}

    // `proven` are the groups the scan's drivers already showed to match.
    bool Matches(std::uint32_t item, GroupSet proven) {
        for (std::size_t g = 0; g < query_.groups.size(); ++g) {
            if (proven & OnlyGroup(g)) continue;
            const auto& group = query_.groups[g];
            if (!std::any_of(group.begin(), group.end(), [&](const Term& t) { return TermMatches(item, t); }))
                return false;
        }
        return true;
    }

private:
    bool TermMatches(std::uint32_t item, const Term& term) {
        return PositiveMatch(item, term) != term.negated;
    }

    bool PositiveMatch(std::uint32_t item, const Term& term) {
        switch (term.kind) {
        case TermKind::kNameContains: {
            const std::string_view folded = snapshot_.Folded(item);
            return folded.find(term.text) != std::string_view::npos ||
                   (term.pinyin && PinyinWordFor(term).Matches(folded));
        }
        case TermKind::kExtension:
            return std::any_of(term.extensions.begin(), term.extensions.end(),
                               [&](const std::string& e) { return snapshot_.Folded(item).ends_with(e); });
        case TermKind::kIsFile: return !snapshot_.IsFolder(item);
        case TermKind::kIsFolder: return snapshot_.IsFolder(item);
        case TermKind::kNameWildcard: return WildcardMatch(snapshot_.Folded(item), term.text);
        case TermKind::kPathContains: return PathMatcherFor(term).Matches(item);
        case TermKind::kPathWildcard: return WildcardMatch(FoldedFullPath(item), term.text);
        }
        return false;
    }

    // Made on first use: its memory grows with the number of folders, and a query whose path
    // terms drive the scan never asks an item about them.
    PathTermMatcher& PathMatcherFor(const Term& term) {
        for (auto& [owner, matcher] : pathMatchers_)
            if (owner == &term) return matcher;
        return pathMatchers_.emplace_back(&term, PathTermMatcher(snapshot_, term.text)).second;
    }

    const PinyinWord& PinyinWordFor(const Term& term) {
        for (auto& [owner, word] : pinyinWords_)
            if (owner == &term) return word;
        return pinyinWords_.emplace_back(&term, PinyinWord(term.text)).second;
    }

    std::string FoldedFullPath(std::uint32_t item) {
        scratch_.clear();
        snapshot_.AppendFolderPath(item, scratch_);
        scratch_.push_back('\\');
        snapshot_.AppendName(item, scratch_);
        return Fold(scratch_);
    }

    const Snapshot& snapshot_;
    const Query& query_;
    std::vector<std::pair<const Term*, PathTermMatcher>> pathMatchers_;
    std::vector<std::pair<const Term*, PinyinWord>> pinyinWords_;
    std::string scratch_;
};

bool ProvesAll(const Query& query, GroupSet proven) {
    for (std::size_t g = 0; g < query.groups.size(); ++g)
        if (!(proven & OnlyGroup(g))) return false;
    return true;
}

// Walks the removed list alongside ascending base indices.
class RemovedCursor {
public:
    RemovedCursor(const std::vector<std::uint32_t>& removed, std::uint32_t from)
        : at_(std::lower_bound(removed.begin(), removed.end(), from)), end_(removed.end()) {}
    bool IsRemoved(std::uint32_t index) {
        while (at_ != end_ && *at_ < index)
            ++at_;
        return at_ != end_ && *at_ == index;
    }

private:
    std::vector<std::uint32_t>::const_iterator at_, end_;
};

// The base entries whose path holds one of the driver's path texts, as far as walks within a
// budget got: a walk that would pass it stops, and what it and the texts after it had left is kept
// so that the marking can be finished without walking again what was walked.
class PathMarks {
public:
    PathMarks(const BaseIndex& base, const Driver& driver, std::size_t budget)
        : base_(base), driver_(driver), marked_(EntryBitsWords(base.Size()), 0) {
        for (; next_ < driver.paths.size(); ++next_)
            if (!Walk(driver.paths[next_], budget, &left_)) {
                ++next_;
                complete_ = false;
                return;
            }
    }
    bool Complete() const { return complete_; }
    const EntryBits& Marked() const { return marked_; }

    void Finish() {
        if (complete_) return;
        FinishWalk(base_, left_, marked_);
        for (; next_ < driver_.paths.size(); ++next_)
            Walk(driver_.paths[next_], kNoWalkBudget, nullptr);
        complete_ = true;
    }

private:
    bool Walk(const PathText& path, std::size_t budget, WalkRemainder* left) {
        return path.fromVolume ? MarkEntriesWithPathStarting(base_, path.text, marked_, budget, left)
                               : MarkEntriesWithPathContaining(base_, path.text, marked_, budget, left);
    }

    const BaseIndex& base_;
    const Driver& driver_;
    EntryBits marked_;
    bool complete_ = true;
    std::size_t next_ = 0; // the first path text not walked yet
    WalkRemainder left_;   // what the walk stopped by the budget had left
};

// Looking up a candidate's name costs a cache miss; scanning every name costs a byte read each.
// Past about one candidate in this many entries, the scan of a name group wins. The same share
// bounds a path walk beside a name group: past it, the walk costs more than climbing up from
// each of the name scan's candidates, unless those are as many.
constexpr std::size_t kEntriesPerLookupWorthAScan = 32;

// What a scan over every base entry needs: the name driver (or none: every entry is a
// candidate), how the path driver's texts are checked (the entries they allow, or a climb up from
// each candidate, or neither when there is no path driver), and the groups the drivers prove.
struct ScanPlan {
    const Driver* names = nullptr;
    const EntryBits* allowed = nullptr;
    const Driver* climb = nullptr;
    GroupSet proven = kNoGroups;
    bool provesAll = false; // every candidate the drivers leave matches
    // Set when only files, or only folders, can match: the folder bits as they are, or inverted.
    const std::uint64_t* folderBits = nullptr;
    bool foldersOnly = false;
    std::vector<Driver> excluded; // groups met by all but their needles' hits (Drivers::excluded)
    std::vector<Driver> required; // groups met by exactly their needles' hits, cheap to mark
};

// Whether a driver's hits come from the letter bits or extension classes alone: ANDing them into
// the marks, or taking them out, costs a word or a few per 64 entries, far less than asking each
// candidate.
bool HitsAreCheap(const BaseIndex& base, const Driver& driver) {
    return std::all_of(driver.needles.begin(), driver.needles.end(),
                       [&](const NameNeedle& needle) { return HitsNeedNoNameScan(base, needle); });
}

// A worker's state for a scan: its item matcher, and the path checks of a climb.
class ScanWorker {
public:
    ScanWorker(const Snapshot& snapshot, const Query& query, const ScanPlan& plan)
        : matcher(snapshot, query),
          needleHits(
              plan.excluded.empty() && plan.required.empty() ? 0 : EntryBitsWords(snapshot.Base().Size())) {
        if (plan.climb)
            for (const PathText& path : plan.climb->paths)
                climbs_.emplace_back(snapshot.Base(), path.text, path.fromVolume);
    }
    bool ClimbAllows(std::uint32_t entry) {
        return std::any_of(climbs_.begin(), climbs_.end(),
                           [&](PathAllowance& path) { return path.Allows(entry); });
    }

    ItemMatcher matcher;
    EntryBits needleHits; // the hits of an excluded or required group's needles, for the chunk at hand

private:
    std::vector<PathAllowance> climbs_;
};

// One per worker thread, made when the worker first needs it.
class ScanWorkers {
public:
    ScanWorkers(const Snapshot& snapshot, const Query& query, const ScanPlan& plan)
        : snapshot_(snapshot), query_(query), plan_(plan) {}
    ScanWorker& For(std::size_t worker) {
        auto& state = workers_[worker];
        return state ? *state : state.emplace(snapshot_, query_, plan_);
    }

private:
    const Snapshot& snapshot_;
    const Query& query_;
    const ScanPlan& plan_;
    std::array<std::optional<ScanWorker>, kChunkWorkers> workers_;
};

// Chunk c of a scan over `count` entries, cut on word bounds so that no two chunks write the
// same word of the marks.
std::pair<std::uint32_t, std::uint32_t> WordAlignedChunk(std::size_t count, std::size_t chunks,
                                                         std::size_t c) {
    const auto cut = [&](std::size_t k) {
        return k == chunks ? count : ChunkBounds(count, chunks, k).first / 64 * 64;
    };
    return {static_cast<std::uint32_t>(cut(c)), static_cast<std::uint32_t>(cut(c + 1))};
}

// Marks exactly the base entries in [first, last), `first` on a word bound, that hold one of the
// needles, by text or by pinyin. The chunk's words are cleared first: the marks may be a spent
// answer's memory.
void MarkNeedleHits(const BaseIndex& base, const std::vector<NameNeedle>& needles, std::uint32_t first,
                    std::uint32_t last, EntryBits& marks) {
    std::fill(marks.begin() + static_cast<std::ptrdiff_t>(first / 64),
              marks.begin() + static_cast<std::ptrdiff_t>(EntryBitsWords(last)), 0);
    for (const NameNeedle& needle : needles)
        MarkEntriesContaining(base, needle, first, last, marks);
    // After every literal scan: the pinyin pass skips the names those marked.
    for (const NameNeedle& needle : needles)
        if (needle.pinyin)
            base.Han().MarkMatches(PinyinWord(needle.text), base.FoldedBuffer(), base.FoldedStarts(), first,
                                   last, marks);
}

// Marks the candidates among the base entries in [first, last), `first` on a word bound: those
// the name driver finds, less those removed since.
void MarkCandidates(const Snapshot& snapshot, const ScanPlan& plan, std::uint32_t first, std::uint32_t last,
                    EntryBits& marks) {
    if (plan.names)
        MarkNeedleHits(snapshot.Base(), plan.names->needles, first, last, marks);
    else
        MarkRange(marks, first, last);
    const auto& removed = snapshot.Removed();
    for (auto it = std::lower_bound(removed.begin(), removed.end(), first); it != removed.end() && *it < last;
         ++it)
        UnmarkEntry(marks, *it);
}

// Unmarks the candidates in [first, last) that do not match and returns how many are left.
std::size_t KeepMatchingCandidates(const Snapshot& snapshot, const ScanPlan& plan, ScanWorker& worker,
                                   std::uint32_t first, std::uint32_t last, EntryBits& marks) {
    const std::size_t firstWord = first / 64, endWord = EntryBitsWords(last);
    for (const Driver& excluded : plan.excluded) {
        MarkNeedleHits(snapshot.Base(), excluded.needles, first, last, worker.needleHits);
        for (std::size_t w = firstWord; w < endWord; ++w)
            marks[w] &= ~worker.needleHits[w];
    }
    for (const Driver& required : plan.required) {
        MarkNeedleHits(snapshot.Base(), required.needles, first, last, worker.needleHits);
        for (std::size_t w = firstWord; w < endWord; ++w)
            marks[w] &= worker.needleHits[w];
    }
    if (plan.allowed)
        for (std::size_t w = firstWord; w < endWord; ++w)
            marks[w] &= (*plan.allowed)[w];
    if (plan.folderBits)
        for (std::size_t w = firstWord; w < endWord; ++w)
            marks[w] &= plan.foldersOnly ? plan.folderBits[w] : ~plan.folderBits[w];
    if (plan.climb || !plan.provesAll)
        ForEachMarked(marks, firstWord, endWord, [&](std::uint32_t entry) {
            if ((plan.climb && !worker.ClimbAllows(entry)) ||
                (!plan.provesAll && !worker.matcher.Matches(entry, plan.proven)))
                UnmarkEntry(marks, entry);
        });
    return CountMarked(marks.data() + firstWord, endWord - firstWord);
}

// The items of `items` (ascending) that match, order kept; base entries removed since are dropped
// when `dropRemoved` is set.
std::vector<std::uint32_t> KeepMatching(const Snapshot& snapshot, const Query& query,
                                        const std::vector<std::uint32_t>& items, GroupSet proven,
                                        bool dropRemoved) {
    const std::size_t chunks = ChunkCountFor(items.size());
    std::vector<std::vector<std::uint32_t>> kept(chunks);
    const ScanPlan matchOnly;
    ScanWorkers workers(snapshot, query, matchOnly);
    RunChunksInParallel(chunks, [&](std::size_t c, std::size_t worker) {
        const auto [first, last] = ChunkBounds(items.size(), chunks, c);
        if (first == last) return;
        ItemMatcher& matcher = workers.For(worker).matcher;
        RemovedCursor removed(snapshot.Removed(), items[first]);
        kept[c].reserve(last - first);
        for (std::size_t k = first; k < last; ++k)
            if (!(dropRemoved && removed.IsRemoved(items[k])) && matcher.Matches(items[k], proven))
                kept[c].push_back(items[k]);
    });
    return JoinChunkParts(kept);
}

// The base entries a path driver allows, when they are few: the name driver's needles are one
// lookup each for them, not a scan of every name.
ResultSet CheckAllowedEntries(const Snapshot& snapshot, const Query& query, const Driver& names,
                              const EntryBits& allowed, std::size_t allowedCount, GroupSet proven) {
    std::vector<std::uint32_t> candidates;
    candidates.reserve(allowedCount);
    std::vector<std::optional<PinyinWord>> pinyin;
    for (const NameNeedle& needle : names.needles)
        pinyin.push_back(needle.pinyin ? std::optional<PinyinWord>(needle.text) : std::nullopt);
    ForEachMarked(allowed, 0, allowed.size(), [&](std::uint32_t entry) {
        const std::string_view folded = snapshot.Base().Folded(entry);
        for (std::size_t n = 0; n < names.needles.size(); ++n)
            if (NameHolds(folded, names.needles[n]) || (pinyin[n] && pinyin[n]->Matches(folded))) {
                candidates.push_back(entry);
                return;
            }
    });
    if (ProvesAll(query, proven) && snapshot.Removed().empty()) return ResultSet(std::move(candidates));
    return ResultSet(KeepMatching(snapshot, query, candidates, proven, true));
}

ResultSet ScanBase(const Snapshot& snapshot, const Query& query, ResultSet spent) {
    const BaseIndex& base = snapshot.Base();
    Drivers drivers = ChooseDrivers(query);
    if (drivers.names) {
        // A needle holding a byte pair or triple that no name has is in no name: the group is met
        // only through its other needles, and by no base entry when none is left.
        auto& needles = drivers.names->needles;
        std::erase_if(needles, [&](const NameNeedle& needle) {
            return !needle.pinyin && !base.FoldedGrams().MayOccur(needle.text);
        });
        if (needles.empty()) return {};
    }
    if (drivers.matchesNothing) return {};
    ScanPlan plan;
    plan.proven = drivers.alwaysMatched;
    if (drivers.names) {
        plan.names = &*drivers.names;
        plan.proven |= drivers.names->proven;
    }
    const std::size_t lookupsWorthAScan = base.Size() / kEntriesPerLookupWorthAScan;
    std::optional<PathMarks> paths;
    if (drivers.paths) {
        plan.proven |= drivers.paths->proven | drivers.provenByBoth;
        paths.emplace(base, *drivers.paths, drivers.names ? lookupsWorthAScan : kNoWalkBudget);
        if (paths->Complete()) {
            const EntryBits& allowed = paths->Marked();
            plan.allowed = &allowed;
            const std::size_t allowedCount = CountMarked(allowed.data(), allowed.size());
            // Hits read off the letter bits or extension classes cost less than looking up even
            // a few names, so those needles are marked and ANDed with the allowed entries.
            if (drivers.names && allowedCount < lookupsWorthAScan && !HitsAreCheap(base, *drivers.names))
                return CheckAllowedEntries(snapshot, query, *drivers.names, allowed, allowedCount,
                                           plan.proven);
        } else {
            plan.climb = &*drivers.paths;
        }
    }
    // Only here: the lookups above check each entry against every group.
    if (drivers.filesOnly || drivers.foldersOnly) {
        plan.folderBits = base.Arrays().folderBits.data();
        plan.foldersOnly = drivers.foldersOnly;
        plan.proven |= drivers.byKind;
    }
    // With no driver every entry is a candidate: a scan of the excluded needles beats asking each.
    // Beside a driver, only excluded or required letters do, whose hits are read a word at a time.
    const bool everyEntry = !drivers.names && !drivers.paths;
    for (Driver& excluded : drivers.excluded)
        if (everyEntry || HitsAreCheap(base, excluded)) {
            plan.proven |= excluded.proven;
            plan.excluded.push_back(std::move(excluded));
        }
    for (Driver& required : drivers.alsoMarkable)
        if (HitsAreCheap(base, required)) {
            plan.proven |= required.proven;
            plan.required.push_back(std::move(required));
        }
    plan.provesAll = ProvesAll(query, plan.proven);
    EntryBits marks = spent.TakeMarks();
    // Every word is written by its chunk, so a spent buffer of the right size needs no clearing.
    if (marks.size() != EntryBitsWords(base.Size())) marks = EntryBits(EntryBitsWords(base.Size()));
    const std::size_t chunks = ChunkCountFor(base.Size());
    std::vector<std::size_t> counts(chunks);
    bool candidatesMarked = false;
    if (plan.climb) {
        // The path walk was stopped as too large: the name scan's candidates first, then either a
        // climb from each of them or, when they are as many, the rest of the walk after all.
        RunChunksInParallel(chunks, [&](std::size_t c, std::size_t) {
            const auto [first, last] = WordAlignedChunk(base.Size(), chunks, c);
            MarkCandidates(snapshot, plan, first, last, marks);
        });
        candidatesMarked = true;
        if (CountMarked(marks.data(), marks.size()) >= lookupsWorthAScan) {
            paths->Finish();
            plan.allowed = &paths->Marked();
            plan.climb = nullptr;
        }
    }
    ScanWorkers workers(snapshot, query, plan);
    RunChunksInParallel(chunks, [&](std::size_t c, std::size_t worker) {
        const auto [first, last] = WordAlignedChunk(base.Size(), chunks, c);
        if (!candidatesMarked) MarkCandidates(snapshot, plan, first, last, marks);
        counts[c] = KeepMatchingCandidates(snapshot, plan, workers.For(worker), first, last, marks);
    });
    std::size_t count = 0;
    for (std::size_t n : counts)
        count += n;
    return ResultSet::FromMarks(std::move(marks), count, std::move(spent));
}

} // namespace

ResultSet EvaluateQuery(const Snapshot& snapshot, const Query& query, ResultSet spent) {
    ResultSet results = ScanBase(snapshot, query, std::move(spent));
    if (snapshot.Added().empty()) return results;
    std::vector<std::uint32_t> addedHits;
    ItemMatcher matcher(snapshot, query);
    for (std::uint32_t k = 0; k < snapshot.Added().size(); ++k)
        if (matcher.Matches(kAddedItem | k, kNoGroups)) addedHits.push_back(kAddedItem | k);
    results.PlaceAdded(addedHits,
                       [&](std::uint32_t added, std::uint32_t entry) { return snapshot.Less(added, entry); });
    return results;
}

ResultSet FilterItems(const Snapshot& snapshot, const Query& query, const std::vector<std::uint32_t>& items) {
    return ResultSet(KeepMatching(snapshot, query, items, kNoGroups, false));
}

} // namespace nuv::engine
