// BaseIndex::Adopt: arrays that come from outside (an index file) are used in place only once
// they are known to be exactly what a build would have made. Every check reads within the bounds
// the checks before it established, so any bytes at all are refused with a reason, never read
// out of range.
#include "engine/base_index.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <random>
#include <thread>
#include <tuple>

#include "engine/case_fold.h"
#include "engine/case_marks.h"

namespace nuv::engine {
namespace {

class ArrayCheck {
public:
    ArrayCheck(const BaseIndexArrays& a, const std::vector<std::string>& volumes)
        : a_(a), volumes_(volumes), entries_(a.parents.size()), pairKey_(std::random_device{}()) {
        pairKey_ = pairKey_ << 32 | std::random_device{}();
    }

    // The reason the arrays cannot be used, or null when they can.
    const char* Run() {
        const char* why = nullptr;
        for (auto step : {&ArrayCheck::CheckSizes, &ArrayCheck::CheckNameOffsets})
            if ((why = (this->*step)()) != nullptr) return why;
        // With the offsets known good, folding every name again is independent of the tables,
        // and about as slow as all of them together: on a large index it gets a thread of its own.
        constexpr std::size_t kWorthASecondThread = 1 << 16;
        const char* foldingWhy = nullptr;
        std::thread folding;
        if (entries_ >= kWorthASecondThread)
            folding = std::thread([&] { foldingWhy = CheckFolding(); });
        else
            foldingWhy = CheckFolding();
        for (auto step : {&ArrayCheck::CheckFolders, &ArrayCheck::CheckParents, &ArrayCheck::CheckFolderNames,
                          &ArrayCheck::CheckChildren, &ArrayCheck::CheckTreeAndOrder})
            if ((why = (this->*step)()) != nullptr) break;
        if (folding.joinable()) folding.join();
        return why ? why : foldingWhy;
    }

private:
    // As BaseIndex::AppendName, once CheckNameOffsets has counted the marked entries.
    bool NameChanges(std::size_t i) const { return (a_.nameBits[2 * (i / 64)] >> (i % 64)) & 1; }
    bool CaseAloneChanges(std::size_t i) const { return (a_.nameBits[2 * (i / 64) + 1] >> (i % 64)) & 1; }
    bool Capitalised(std::size_t i) const { return !NameChanges(i) && CaseAloneChanges(i); }
    std::string_view Kept(std::size_t i) const {
        const std::uint64_t below = (std::uint64_t{1} << (i % 64)) - 1;
        const std::size_t k =
            namesBefore_[i / 64] + static_cast<std::size_t>(CountBits(a_.nameBits[2 * (i / 64)] & below));
        return a_.names.substr(a_.nameStarts[k], a_.nameStarts[k + 1] - a_.nameStarts[k]);
    }
    void AppendName(std::size_t i, std::string& out) const {
        if (Capitalised(i) && CanCapitalise(Folded(i)))
            AppendCapitalised(Folded(i), out);
        else if (!NameChanges(i))
            out.append(Folded(i)); // or a capitalising that cannot be, which CheckFolding refuses
        else if (CaseAloneChanges(i) && Kept(i).size() == CaseMarkBytes(Folded(i).size()))
            AppendMarkedName(Folded(i), Kept(i), out);
        else if (CaseAloneChanges(i))
            out.append(Folded(i)); // marks of the wrong size, which CheckFolding refuses
        else
            out.append(Kept(i));
    }
    std::string_view Folded(std::size_t i) const {
        return a_.folded.substr(a_.foldedStarts[i], a_.foldedStarts[i + 1] - a_.foldedStarts[i] - 1);
    }
    bool IsFolder(std::size_t i) const { return (a_.folderBits[i / 64] >> (i % 64)) & 1; }
    std::uint32_t FolderOrdinal(std::size_t i) const {
        return a_.foldersBefore[i / 64] + static_cast<std::uint32_t>(CountBits(
                                              a_.folderBits[i / 64] & ((std::uint64_t{1} << (i % 64)) - 1)));
    }
    // Folders are nodes 0 .. F - 1 by folder number, volumes F .. F + V - 1.
    std::size_t ParentNode(std::size_t i) const {
        const std::uint32_t p = a_.parents[i];
        return IsVolumeRef(p) ? folders_ + VolumeIndex(p) : FolderOrdinal(p);
    }

    const char* CheckSizes() {
        if (entries_ > kMaxEntries || volumes_.size() > kMaxEntries) return "too many entries";
        if (const char* why = a_.foldedStarts.Check()) return why;
        const std::size_t words = (entries_ + 63) / 64;
        if (a_.nameBits.size() != 2 * words || a_.foldedStarts.size() != entries_ + 1 ||
            a_.folderBits.size() != words || a_.foldersBefore.size() != words + 1 ||
            a_.children.size() != entries_)
            return "index tables do not match the number of entries";
        return nullptr;
    }

    // Offsets start at zero, never run backwards and end at their buffer's end; a folded name
    // also ends in the zero byte that keeps a scan's hit from running into the next name.
    const char* CheckNameOffsets() {
        std::size_t marked = 0;
        namesBefore_.resize(a_.nameBits.size() / 2);
        for (std::size_t w = 0; w < namesBefore_.size(); ++w) {
            const std::uint64_t changed = a_.nameBits[2 * w], caseAlone = a_.nameBits[2 * w + 1];
            const bool last = w + 1 == namesBefore_.size() && entries_ % 64 != 0;
            if (last && ((changed | caseAlone) >> (entries_ % 64)) != 0)
                return "name flags past the last entry";
            namesBefore_[w] = static_cast<std::uint32_t>(marked);
            marked += static_cast<std::size_t>(CountBits(changed));
        }
        if (const char* why = a_.nameStarts.Check()) return why;
        if (a_.nameStarts.size() != marked + 1 || !Ascending(a_.nameStarts, a_.names.size()))
            return "name table does not cover the names";
        if (!Ascending(a_.foldedStarts, a_.folded.size()))
            return "folded name table does not cover the names";
        for (std::size_t i = 0; i < entries_; ++i)
            if (a_.foldedStarts[i] == a_.foldedStarts[i + 1] || a_.folded[a_.foldedStarts[i + 1] - 1] != '\0')
                return "folded name not ended";
        return nullptr;
    }

    const char* CheckFolders() {
        if (entries_ % 64 != 0 && (a_.folderBits.back() >> (entries_ % 64)) != 0)
            return "folder flags past the last entry";
        std::uint64_t total = 0;
        for (std::size_t w = 0; w < a_.folderBits.size(); ++w) {
            if (a_.foldersBefore[w] != total) return "folder counts disagree with the folder flags";
            total += static_cast<std::uint64_t>(CountBits(a_.folderBits[w]));
        }
        if (a_.foldersBefore.back() != total) return "folder counts disagree with the folder flags";
        folders_ = static_cast<std::size_t>(total);
        if (const char* why = a_.folderFoldedStarts.Check()) return why;
        if (a_.folderEntries.size() != folders_ || a_.folderFoldedStarts.size() != folders_ + 1 ||
            a_.childrenStarts.size() != folders_ + volumes_.size() + 1)
            return "folder tables do not match the number of folders";
        return nullptr;
    }

    const char* CheckParents() {
        for (std::size_t i = 0; i < entries_; ++i) {
            const std::uint32_t p = a_.parents[i];
            if (IsVolumeRef(p) ? VolumeIndex(p) >= volumes_.size() : p >= entries_ || p == i || !IsFolder(p))
                return "an entry has an invalid parent";
            parentPairs_ += PairSign(i, ParentNode(i));
        }
        return nullptr;
    }

    // Queries match folded names, so a folded name that is not its name's folding would hide it.
    // A build keeps no name that folds to itself, and keeps case marks exactly where case alone
    // differs. A name that is its folded name, or that with some ASCII letters in upper case,
    // folds as its folded name does (ASCII bytes fold alone), so only names kept whole are
    // rebuilt to be folded; the rest cost no copy, and those whose folded names are plain lower
    // ASCII not even a fold.
    const char* CheckFolding() const {
        std::string folded;
        // Entries in order, so each start and each kept name follows the one before.
        std::size_t kept = 0;
        std::uint32_t start = a_.foldedStarts.empty() ? 0 : a_.foldedStarts[0];
        for (std::size_t i = 0; i < entries_; ++i) {
            const std::uint32_t end = a_.foldedStarts[i + 1];
            const std::string_view name = a_.folded.substr(start, end - start - 1);
            start = end;
            std::string_view source = name;
            if (!NameChanges(i)) {
                if (CaseAloneChanges(i) && !CanCapitalise(name)) return "a name capitalised that cannot be";
            } else {
                const std::string_view keptBytes =
                    a_.names.substr(a_.nameStarts[kept], a_.nameStarts[kept + 1] - a_.nameStarts[kept]);
                ++kept;
                if (CaseAloneChanges(i)) {
                    if (!CaseMarksFit(name, keptBytes)) return "case marks damaged";
                    if (MarksCapitalise(keptBytes)) return "a name is kept as a build would not keep it";
                } else {
                    if (keptBytes == name || DiffersInCaseAlone(keptBytes, name))
                        return "a name is kept as a build would not keep it";
                    source = keptBytes;
                }
            }
            if (source.data() == name.data() && IsFoldedAscii(name)) continue;
            folded.clear();
            AppendFolded(source, folded);
            if (folded != name) return "folded names disagree with the names";
        }
        return nullptr;
    }

    const char* CheckFolderNames() {
        if (!Ascending(a_.folderFoldedStarts, a_.folderFolded.size())) return "folder name table damaged";
        std::size_t k = 0;
        for (std::size_t w = 0; w < a_.folderBits.size(); ++w)
            for (std::uint64_t bits = a_.folderBits[w]; bits != 0; bits &= bits - 1, ++k) {
                const std::size_t entry = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                const std::string_view name = a_.folderFolded.substr(
                    a_.folderFoldedStarts[k], a_.folderFoldedStarts[k + 1] - a_.folderFoldedStarts[k]);
                if (a_.folderEntries[k] != entry || name.empty() || name.back() != '\0' ||
                    name.substr(0, name.size() - 1) != Folded(entry))
                    return "folder tables disagree with the entries";
            }
        return nullptr;
    }

    // Each parent's run holds entries of that parent alone, ascending, and every entry is in
    // exactly one run: the runs, read in order, hold the same (entry, parent) pairs as the parent
    // table. Looking up each child's parent would cost a cache miss per entry (a third of a large
    // load); instead both sides sum a keyed sign of each pair, reading both tables in order. An
    // entry in the wrong run, in two, or in none changes the sum but for a chance of one in 2^64,
    // and the key is drawn afresh for each load, so no file can be made to meet it.
    const char* CheckChildren() {
        if (!Ascending(a_.childrenStarts, entries_)) return "child table does not cover the entries";
        std::uint64_t childPairs = 0;
        for (std::size_t node = 0; node + 1 < a_.childrenStarts.size(); ++node)
            for (std::uint32_t k = a_.childrenStarts[node]; k < a_.childrenStarts[node + 1]; ++k) {
                const std::uint32_t child = a_.children[k];
                if (child >= entries_ || (k > a_.childrenStarts[node] && a_.children[k - 1] >= child))
                    return "child table disagrees with the parents";
                childPairs += PairSign(child, node);
            }
        if (childPairs != parentPairs_) return "child table disagrees with the parents";
        return nullptr;
    }

    // A bijection of the keyed pair (the finalizer of splitmix64), so that distinct pairs give
    // unrelated signs.
    std::uint64_t PairSign(std::size_t entry, std::size_t node) const {
        std::uint64_t x = (static_cast<std::uint64_t>(node) << 32 | entry) ^ pairKey_;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
        return x ^ (x >> 31);
    }

    // Numbers folder paths in result order by a preorder walk from the volumes over each folder's
    // children, which in index order come by (folded, exact) name when the index is in order.
    // The walk reaches every folder exactly when no folders form a cycle. Then neighbours must
    // follow by folded name, then folder path, then exact name; that also proves the sibling
    // order the walk relied on, since siblings that fold alike meet as neighbours.
    const char* CheckTreeAndOrder() {
        std::vector<std::uint32_t> volumeOrder(volumes_.size());
        std::iota(volumeOrder.begin(), volumeOrder.end(), 0u);
        std::vector<std::string> volumeFolded;
        for (const auto& v : volumes_)
            volumeFolded.push_back(Fold(v));
        std::sort(volumeOrder.begin(), volumeOrder.end(), [&](std::uint32_t x, std::uint32_t y) {
            return std::tie(volumeFolded[x], volumes_[x]) < std::tie(volumeFolded[y], volumes_[y]);
        });
        constexpr std::uint32_t kUnranked = 0xFFFFFFFFu;
        std::vector<std::uint32_t> rank(folders_ + volumes_.size(), kUnranked);
        std::vector<std::size_t> stack;
        for (auto v = volumeOrder.rbegin(); v != volumeOrder.rend(); ++v)
            stack.push_back(folders_ + *v);
        std::uint32_t nextRank = 0;
        while (!stack.empty()) {
            const std::size_t node = stack.back();
            stack.pop_back();
            rank[node] = nextRank++;
            for (std::uint32_t k = a_.childrenStarts[node + 1]; k > a_.childrenStarts[node]; --k)
                if (IsFolder(a_.children[k - 1])) stack.push_back(FolderOrdinal(a_.children[k - 1]));
        }
        if (nextRank != rank.size()) return "folders form a cycle";
        std::string name, nextName;

        for (std::size_t i = 1; i < entries_; ++i) {
            const int byFolded = Folded(i - 1).compare(Folded(i));
            if (byFolded < 0) continue;
            if (byFolded > 0) return "entries out of order";
            const std::uint32_t before = rank[ParentNode(i - 1)], after = rank[ParentNode(i)];
            if (before > after) return "entries out of order";
            if (before == after) {
                name.clear();
                AppendName(i - 1, name);
                nextName.clear();
                AppendName(i, nextName);
                if (name > nextName) return "entries out of order";
            }
        }
        return nullptr;
    }

    template <typename Starts> static bool Ascending(const Starts& starts, std::size_t end) {
        if (starts.empty() || starts.front() != 0 || starts.back() != end) return false;
        for (std::size_t i = 1; i < starts.size(); ++i)
            if (starts[i - 1] > starts[i]) return false;
        return true;
    }

    const BaseIndexArrays& a_;
    const std::vector<std::string>& volumes_;
    std::size_t entries_;
    std::size_t folders_ = 0;
    std::uint64_t pairKey_;
    std::uint64_t parentPairs_ = 0;          // the sum of PairSign over the parent table
    std::vector<std::uint32_t> namesBefore_; // per nameBits pair
};

} // namespace

std::shared_ptr<const BaseIndex> BaseIndex::Adopt(const BaseIndexArrays& arrays,
                                                  std::vector<std::string> volumes,
                                                  std::shared_ptr<const void> storage, std::string* error) {
    if (const char* why = ArrayCheck(arrays, volumes).Run()) {
        if (error) *error = why;
        return nullptr;
    }
    auto index = std::make_shared<BaseIndex>();
    index->a_ = arrays;
    index->volumes_ = std::move(volumes);
    for (const auto& v : index->volumes_)
        index->volumesFolded_.push_back(Fold(v));
    index->storage_ = std::move(storage);
    index->DeriveTables();
    return index;
}

} // namespace nuv::engine
