/*
 * Builds snapshots and flattens one into a raw tree. The constructor folds the volume names once
 * and stamps each snapshot with a number from a process-wide counter, and the TreeView it holds
 * points at the snapshot's own volume lists. Flatten merges the ascending base indices, skipping
 * removed ones, with the added entries in result order, and can drop one subtree. It then numbers
 * every kept entry by its position and adds it to the raw tree under its parent's new number.
 */
#include "engine/snapshot.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "engine/case_fold.h"

namespace nuv::engine {
namespace {

// Pre-increment from zero, so the first snapshot gets 1; the atomic keeps snapshots built on
// different threads from sharing a number.
std::uint64_t NextGeneration() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

std::vector<std::string> FoldAll(const std::vector<std::string>& texts) {
    std::vector<std::string> folded;
    folded.reserve(texts.size());
    for (const auto& t : texts)
        folded.push_back(Fold(t));
    return folded;
}

} // namespace

// view_ is declared last, so it is built after volumes_ and volumesFolded_ exist; the folding
// reads volumes_ because the parameter has been moved from by then.
Snapshot::Snapshot(std::shared_ptr<const BaseIndex> base, std::vector<std::string> volumes,
                   std::shared_ptr<const AddedArena> arena, std::vector<const AddedEntry*> added,
                   std::vector<std::uint32_t> removed)
    : base_(std::move(base)), volumes_(std::move(volumes)), volumesFolded_(FoldAll(volumes_)),
      arena_(std::move(arena)), added_(std::move(added)), removed_(std::move(removed)),
      generation_(NextGeneration()), view_(*base_, volumes_, volumesFolded_) {}

// With no arena, added or removed entries, the snapshot shows exactly the base, whose volumes are
// copied in index order.
std::shared_ptr<const Snapshot> Snapshot::FromBase(std::shared_ptr<const BaseIndex> base) {
    std::vector<std::string> volumes;
    for (std::uint32_t v = 0; v < base->VolumeCount(); ++v)
        volumes.push_back(base->VolumeName(v));
    return std::make_shared<const Snapshot>(std::move(base), std::move(volumes), nullptr,
                                            std::vector<const AddedEntry*>{}, std::vector<std::uint32_t>{});
}

RawTree Snapshot::Flatten(NodeRef leaveOutBelow, std::uint32_t* leftOutBelowRaw) const {
    const auto baseCount = static_cast<std::uint32_t>(base_->Size());
    std::vector<std::uint32_t> kept; // items in result order
    kept.reserve(Size());
    auto nextRemoved = removed_.begin();
    std::uint32_t nextAdded = 0;
    const auto addedCount = static_cast<std::uint32_t>(added_.size());
    // Example: base 0, 1, 2 with 1 removed and one added entry sorting between 0 and 2 gives kept
    // = 0, added|0, 2.
    for (std::uint32_t i = 0; i < baseCount; ++i) {
        if (nextRemoved != removed_.end() && *nextRemoved == i) {
            ++nextRemoved;
            continue;
        }
        // Removed indices are skipped before this check, so the merge depends on removed_ being
        // ascending.
        while (nextAdded < addedCount && Less(kAddedItem | nextAdded, i))
            kept.push_back(kAddedItem | nextAdded++);
        kept.push_back(i);
    }
    // Added entries that sort after every base entry go at the end.
    while (nextAdded < addedCount)
        kept.push_back(kAddedItem | nextAdded++);
    // IsBelow starts from the parent, so leaveOutBelow itself stays in kept.
    if (!leaveOutBelow.IsNone())
        std::erase_if(kept,
                      [&](std::uint32_t item) { return view_.IsBelow(NodeOfItem(item), leaveOutBelow); });

    constexpr std::uint32_t kLeftOut = 0xFFFFFFFFu;
    std::vector<std::uint32_t> baseToRaw(baseCount, kLeftOut);
    std::unordered_map<const AddedEntry*, std::uint32_t> addedToRaw;
    // An entry's raw number is its position in kept; left-out base entries keep kLeftOut.
    for (std::uint32_t k = 0; k < kept.size(); ++k) {
        if (kept[k] & kAddedItem)
            addedToRaw[added_[kept[k] & ~kAddedItem]] = k;
        else
            baseToRaw[kept[k]] = k;
    }
    // Volumes keep their own ref; base and added nodes map to their position in kept.
    const auto rawOf = [&](NodeRef node) {
        return node.added ? addedToRaw[node.added] : (node.IsVolume() ? node.ref : baseToRaw[node.ref]);
    };
    if (leftOutBelowRaw && !leaveOutBelow.IsNone()) *leftOutBelowRaw = rawOf(leaveOutBelow);
    // A kept entry's parent is kept too: only whole subtrees are ever removed or left out.
    RawTree raw;
    raw.volumes = volumes_;
    std::string name;
    for (std::uint32_t item : kept) {
        name.clear();
        AppendName(item, name);
        // The parent is looked up in the maps filled above, which works because a kept entry's
        // parent is kept too.
        raw.Add(rawOf(view_.ParentOf(NodeOfItem(item))), name, IsFolder(item));
    }
    return raw;
}

} // namespace nuv::engine
