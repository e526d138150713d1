#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/entry_bits.h"
#include "engine/packed_starts.h"

namespace nuv::engine {

// For each name, one byte: which of the drive's common extensions (the text after its last '.')
// its folded name has. "*.dll", "ext:txt" and "c:\users\*.txt" ask for names ending in a dot and
// one such extension; a common one ends a tenth of a drive's names, spread over every block, so
// the grams cannot narrow its scan and it read every name (10.8 ms for "*.dll" at 10M). With
// this table its hits are a comparison of one byte per name, 1/19 of the bytes, 16 at a time.
//
// 1 byte a name (10 MB at 10M), worked out when an index is built or loaded, not stored. The
// classes go to the commonest extensions of a sample of the names, so any drive's own common
// extensions get one; names with a rarer extension, or one longer than kMaxBytes, or no '.',
// share class kNone, and needles for those extensions scan the names as before.
class NameExtensions {
public:
    static constexpr std::size_t kMaxBytes = 8;
    static constexpr int kNoClass = -1;

    NameExtensions() = default; // holds nothing: no extension has a class

    // Of packed names, each followed by a zero byte; name i starts at starts[i], the end last.
    static NameExtensions Of(std::string_view packed, const PackedStarts& starts);

    // The class of names whose folded name ends in '.' and `extension` (which holds no '.'), or
    // kNoClass when they have none of their own.
    int ClassOf(std::string_view extension) const;
    // Sets the bits of the names in [first, last) of class `extensionClass`; others stay.
    void Mark(int extensionClass, std::uint32_t first, std::uint32_t last, EntryBits& marks) const;

private:
    static constexpr std::uint8_t kNone = 0;
    static constexpr std::size_t kSlots = 1024; // open addressing, at most 255 listed: short probes

    struct Slot {
        std::uint64_t key = 0;
        std::uint8_t cls = kNone; // kNone: the slot is free
    };

    std::uint8_t Lookup(std::uint64_t key) const;
    void List(std::uint64_t key, std::uint8_t cls);

    std::unique_ptr<std::array<Slot, kSlots>> slots_;
    std::size_t names_ = 0;
    std::unique_ptr<std::uint8_t[]> classes_; // by name
};

} // namespace nuv::engine
