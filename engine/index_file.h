#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base_index.h"

namespace nuv::engine {

// The index file: one header, then every array of a BaseIndex exactly as the index holds it, so
// that a load uses the file's bytes in place: no copy, no sort, no folding, no derived table to
// rebuild. All integers are little-endian.
//
//   header (kHeaderSize bytes)
//     magic        8 bytes  kMagic: tells our file from any other
//     version      u32      kVersion: the layout below; any other version is refused (and the
//                           service then rebuilds the index by scanning)
//     headerSize   u32      kHeaderSize: where the payload starts
//     payloadSize  u64      bytes after the header; a shorter or longer file is torn or foreign
//     checksum     u64      IndexFileChecksum: every byte of the file but this field; catches
//                           flipped or zeroed bytes anywhere, the section table included
//     volumeCount  u32      number of volumes
//     entryCount   u32      number of entries
//     sections     kSectionCount times { offset u64, size u64 }: where each section lies in the
//                           file, in the order of IndexSection; offsets are multiples of
//                           kSectionAlignment and ascending, sections do not overlap
//     reserved     zero up to kHeaderSize; room for later fields
//   payload: the sections, each padded with zero bytes up to the next aligned offset
//     volumes             volumeCount times: u32 length, that many bytes of UTF-8
//     names               for each entry whose name folding changes, in index order: its case
//                         marks when it differs in ASCII case alone (see case_marks.h), else its
//                         exact name, UTF-8 (or WTF-8); packed without separators
//     nameStarts          M + 1 offsets, M being the entries whose name folding changes: where
//                         each one's bytes in names start, then the end; packed as foldedStarts,
//                         in three sections (version 6; version 5 held a u32 each)
//     nameBits            2 * ceil(entryCount / 64) u64, a pair per 64 entries: first the bits
//                         of the entries whose name is kept in names, then those that differ in
//                         case alone: marked in both, kept as case marks; in the second alone,
//                         capitalised (the folded name with its first byte, a lower-case ASCII
//                         letter, in upper case); in neither, the folded name (version 7; before,
//                         capitalised names were kept as case marks; version 3 kept every changed
//                         name whole, with a start per entry)
//     folded              every case-folded name, each followed by a zero byte
//     foldedStarts        where each folded name starts, then the end, each span taking its
//                         zero byte: entryCount + 1 offsets as PackedStarts holds them, in three
//                         sections: blocks (a u64 per 64 offsets), groups (per 8 offsets a u16
//                         lead and a u8 step each, the last group short), wide (u32, the
//                         offsets of blocks too long for groups; usually empty) (version 7;
//                         version 5 held a u16 step per offset, version 4 a u32 per offset)
//     parents             entryCount u32: an entry index, or 0x80000000 | volume index
//     folderBits          ceil(entryCount / 64) u64: bit i % 64 of word i / 64 marks a folder
//     foldersBefore       one u32 per folderBits word: the folders before it; then the total F
//     folderFolded        the folded names of the F folders, each followed by a zero byte
//     folderFoldedStarts  F + 1 offsets, packed as foldedStarts, in three sections
//     folderEntries       F u32: the entry of each folder number
//     children            entryCount u32: every entry, ordered by (parent, index)
//     childrenStarts      (F + volumeCount + 1) u32: where each parent's run in children
//                         starts: folders by number, then volumes, then the end
// Entries are in result order (see BaseIndex). The loader checks all of it, not only the
// checksum, before a query reads a byte (BaseIndex::Adopt).
inline constexpr char kMagic[8] = {'N', 'U', 'V', 'I', 'N', 'D', 'E', 'X'};
inline constexpr std::uint32_t kVersion = 7;
inline constexpr std::uint32_t kHeaderSize = 384;
// A cache line: every array starts aligned for its integers, whatever their size.
inline constexpr std::uint64_t kSectionAlignment = 64;

enum class IndexSection : std::uint32_t {
    kVolumes,
    kNames,
    kNameStartBlocks,
    kNameStartGroups,
    kNameStartsWide,
    kNameBits,
    kFolded,
    kFoldedStartBlocks,
    kFoldedStartGroups,
    kFoldedStartsWide,
    kParents,
    kFolderBits,
    kFoldersBefore,
    kFolderFolded,
    kFolderStartBlocks,
    kFolderStartGroups,
    kFolderStartsWide,
    kFolderEntries,
    kChildren,
    kChildrenStarts,
};
inline constexpr std::uint32_t kSectionCount = 20;
// Where the header keeps the payload size, the checksum and the section table.
inline constexpr std::size_t kPayloadSizeOffset = 16;
inline constexpr std::size_t kChecksumOffset = 24;
inline constexpr std::size_t kSectionTableOffset = 40;

// The file as pieces to write one after another: the header, the volume list and padding, which
// it places in `head` (to be kept alive and unchanged while the pieces are used), and the
// index's arrays, viewed where the index holds them, so that a save copies none of them.
std::vector<std::string_view> IndexFilePieces(const BaseIndex& index, std::string& head);
// The same for whatever arrays it is given; a loader refuses any that a build would not make.
std::vector<std::string_view> IndexFilePieces(const BaseIndexArrays& arrays,
                                              const std::vector<std::string>& volumes, std::string& head);
// The pieces joined.
std::string EncodeIndexFile(const BaseIndex& index);
std::string EncodeIndexFile(const BaseIndexArrays& arrays, const std::vector<std::string>& volumes);

// Checks everything the header promises, the checksum, then the whole structure, before a
// byte of the payload is trusted; fails with a reason. The bytes are copied.
std::shared_ptr<const BaseIndex> DecodeIndexFile(std::string_view bytes, std::string* error);
// The same for a file on disk, whose bytes the index then uses where they lie (see FileBytes).
std::shared_ptr<const BaseIndex> LoadIndexFile(const std::string& path, std::string* error);

// The checksum of a whole file of at least kHeaderSize bytes, its checksum field left out.
std::uint64_t IndexFileChecksum(std::string_view file);

} // namespace nuv::engine
