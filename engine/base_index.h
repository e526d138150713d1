#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/array_view.h"
#include "engine/bit_count.h"
#include "engine/han_names.h"
#include "engine/name_extensions.h"
#include "engine/name_grams.h"
#include "engine/name_letters.h"
#include "engine/packed_starts.h"
#include "engine/raw_tree.h"

namespace nuv::engine {

// The bulk of a catalogue, immutable once built. Entries sit in result order: by case-folded
// name, then by folder path (compared component by component, each by folded then exact text),
// then by exact name. A scan in index order therefore yields results already sorted.
//
// Folded names are packed into one buffer, each followed by a zero byte, so one substring scan
// covers every name; a query never contains a zero byte's match across two names because every
// hit is checked against its name's end.
// Every array of a BaseIndex, viewed: what the index file holds, so that a loaded index uses the
// file's bytes in place instead of copying or recomputing them.
//
// What an entry costs on the bench tree (1M entries, names of about 18 bytes; bench/README.md,
// "What each entry costs"): the folded name and its zero byte 19 bytes, its start 2.1 (packed,
// see PackedStarts), the exact name 2.7 (flags, case marks, a start of a byte or so for each
// changed name alone), parent 4, place among its parent's children 4, the folder tables 2.8;
// derived on build and load, not stored: letter bits 4.5, extension classes 1, byte triples 1,
// Han names 0.7. About 42.4 bytes in all.
struct BaseIndexArrays {
    // Exact names, kept only where folding changes them. Most names fold to themselves (lower
    // case, digits, Han: 55% of the bench tree's) and are read from the folded names; most of the
    // rest differ in ASCII case alone: capitalised (the first byte alone, 30% of those), kept as
    // nothing, or else kept as case marks (see case_marks.h), an eighth of their size. Per 64
    // entries two words: nameBits[2 * w] marks the entries of word w whose name is kept,
    // nameBits[2 * w + 1] those that differ in case alone, the capitalised ones being the
    // entries it marks and the first word does not. The k-th entry marked in the first words
    // has its case marks or, when it differs otherwise, its exact name at
    // names[nameStarts[k], nameStarts[k + 1]).
    std::string_view names;
    PackedStarts nameStarts; // per marked entry, then the end
    ArrayView<std::uint64_t> nameBits;
    std::string_view folded;                // every case-folded name, each followed by a zero byte
    PackedStarts foldedStarts;              // where each folded name starts, then the end
    ArrayView<std::uint32_t> parents;       // an entry index, or kVolumeRef | volume index
    ArrayView<std::uint64_t> folderBits;    // bit i % 64 of word i / 64 marks a folder
    ArrayView<std::uint32_t> foldersBefore; // per folderBits word, then the total
    std::string_view folderFolded;          // the folded names of folders alone, by folder number
    PackedStarts folderFoldedStarts;
    ArrayView<std::uint32_t> folderEntries; // by folder number
    ArrayView<std::uint32_t> children;      // every entry, ordered by (parent, index)
    // Where each parent's run in children starts: by folder number, then volume, then the end.
    ArrayView<std::uint32_t> childrenStarts;
};

class BaseIndex {
public:
    static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;

    // Builds from entries in any order; already sorted input (a flattened catalogue) skips the sort.
    // Fails, with a reason, on broken structure: parents out of range, a parent that is not a
    // folder, a cycle, offsets that run backwards or past the names.
    static std::shared_ptr<const BaseIndex> Build(RawTree&& raw, std::string* error);
    // Uses arrays that live in `storage` (a loaded file's bytes) in place, after checking that
    // they are exactly what Build would have made of the same entries: offsets in range, names
    // folded, entries in result order, parents acyclic, every derived table agreeing. Fails, with
    // a reason, on the first disagreement.
    static std::shared_ptr<const BaseIndex> Adopt(const BaseIndexArrays& arrays,
                                                  std::vector<std::string> volumes,
                                                  std::shared_ptr<const void> storage, std::string* error);

    std::size_t Size() const { return a_.parents.size(); }
    // Rebuilt from the folded name where the index keeps no exact one: a copy, not a view.
    std::string Name(std::uint32_t i) const {
        std::string name;
        AppendName(i, name);
        return name;
    }
    void AppendName(std::uint32_t i, std::string& out) const;
    std::string_view Folded(std::uint32_t i) const {
        return a_.folded.substr(a_.foldedStarts[i], a_.foldedStarts[i + 1] - a_.foldedStarts[i] - 1);
    }
    std::uint32_t Parent(std::uint32_t i) const { return a_.parents[i]; }
    bool IsFolder(std::uint32_t i) const { return (a_.folderBits[i / 64] >> (i % 64)) & 1; }
    // Folders numbered 0 .. FolderCount() - 1 in index order, for per-folder tables that stay
    // small; only meaningful where IsFolder(i).
    std::uint32_t FolderOrdinal(std::uint32_t i) const {
        return a_.foldersBefore[i / 64] + static_cast<std::uint32_t>(CountBits(
                                              a_.folderBits[i / 64] & ((std::uint64_t{1} << (i % 64)) - 1)));
    }
    std::uint32_t FolderCount() const { return a_.foldersBefore.empty() ? 0 : a_.foldersBefore.back(); }
    std::uint32_t FolderEntry(std::uint32_t ordinal) const { return a_.folderEntries[ordinal]; }

    // The packed folded names and where each starts, for scanning.
    std::string_view FoldedBuffer() const { return a_.folded; }
    PackedStarts FoldedStarts() const { return a_.foldedStarts; }
    // The same for folders alone, by folder number. Path queries look for folders by name, and
    // folders are about a tenth of the entries, so a tenth of the bytes to scan.
    std::string_view FolderFoldedBuffer() const { return a_.folderFolded; }
    PackedStarts FolderFoldedStarts() const { return a_.folderFoldedStarts; }
    // What byte pairs and triples the folded names hold, so a scan for a needle they cannot hold
    // is skipped.
    const NameGrams& FoldedGrams() const { return grams_; }
    // Which folded names hold each ASCII letter and digit, for needles of one such byte.
    const NameLetters& FoldedLetters() const { return letters_; }
    // Which common extension each folded name ends in, for needles such as "*.dll".
    const NameExtensions& FoldedExtensions() const { return extensions_; }
    // The entries whose names hold Han characters, for the pinyin pass.
    const HanNames& Han() const { return hanNames_; }
    // Everything at once, for the index file.
    const BaseIndexArrays& Arrays() const { return a_; }

    std::size_t VolumeCount() const { return volumes_.size(); }
    const std::string& VolumeName(std::uint32_t v) const { return volumes_[v]; }
    const std::string& VolumeFolded(std::uint32_t v) const { return volumesFolded_[v]; }

    // The entries whose parent is `parent` (an entry or kVolumeRef | volume), in result order;
    // none for a file or for a volume the index does not hold.
    std::pair<const std::uint32_t*, const std::uint32_t*> Children(std::uint32_t parent) const;

private:
    // Path queries walk whole subtrees, so a parent's children are one lookup away (children and
    // childrenStarts); the folder tables spare them scanning files.
    BaseIndexArrays a_;
    std::vector<std::string> volumes_;
    std::vector<std::string> volumesFolded_;
    // Derived from a_.folded, not stored in the index file: working them out is cheap beside
    // the checks a load makes anyway.
    NameGrams grams_;
    std::vector<std::uint32_t> namesBefore_; // per nameBits pair: the marked entries before it
    NameLetters letters_;
    NameExtensions extensions_;
    HanNames hanNames_;
    void DeriveTables();
    // Whatever a_ points into: the vectors of a build, or the bytes of a loaded file.
    std::shared_ptr<const void> storage_;

    friend class BaseIndexBuilder;
};

} // namespace nuv::engine
