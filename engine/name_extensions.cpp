#include "engine/name_extensions.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/byte_mask.h"
#include "engine/parallel_chunks.h"

namespace nuv::engine {
namespace {

// An extension of at most kMaxBytes, packed into one word. Names hold no zero byte, so the zero
// padding keeps every key distinct; the empty extension ("a.") is 0.
std::uint64_t KeyOf(std::string_view extension) {
    std::uint64_t key = 0;
    std::memcpy(&key, extension.data(), extension.size());
    return key;
}

std::size_t SlotOf(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 54); // the top 10 bits: 1024 slots
}

// The extension of the name in [start, end), end at its zero byte, when it has a '.' no more than
// kMaxBytes from its end.
bool ShortExtension(const char* packed, std::uint32_t start, std::uint32_t end, std::uint64_t& key) {
    const std::uint32_t from = end - std::min<std::uint32_t>(end - start, NameExtensions::kMaxBytes + 1);
    for (std::uint32_t at = end; at > from; --at)
        if (packed[at - 1] == '.') {
            key = KeyOf(std::string_view(packed + at, end - at));
            return true;
        }
    return false;
}

// About this many names are sampled whatever the size: enough that an extension ending one name
// in a thousand is seen some sixty times.
constexpr std::size_t kSampledNames = 1 << 16;

// The extensions that end at least one sampled name in this many get a class.
constexpr std::size_t kShareWorthAClass = 1024;

} // namespace

NameExtensions NameExtensions::Of(std::string_view packed, const PackedStarts& starts) {
    NameExtensions table;
    table.names_ = starts.empty() ? 0 : starts.size() - 1;
    table.slots_ = std::make_unique<std::array<Slot, kSlots>>();
    const std::size_t stride = std::max<std::size_t>(1, table.names_ / kSampledNames);
    std::unordered_map<std::uint64_t, std::size_t> seen;
    std::size_t sampled = 0;
    for (std::size_t i = 0; i < table.names_; i += stride, ++sampled)
        if (std::uint64_t key; ShortExtension(packed.data(), starts[i], starts[i + 1] - 1, key)) ++seen[key];
    // The commonest first, ties by key, so the same names always give the same classes.
    std::vector<std::pair<std::size_t, std::uint64_t>> byCount;
    for (const auto& [key, count] : seen)
        if (count * kShareWorthAClass >= sampled) byCount.emplace_back(count, key);
    std::sort(byCount.begin(), byCount.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first > y.first : x.second < y.second;
    });
    byCount.resize(std::min<std::size_t>(byCount.size(), 255));
    for (std::size_t k = 0; k < byCount.size(); ++k)
        table.List(byCount[k].second, static_cast<std::uint8_t>(k + 1));

    // Padded to whole words of names, as kNone, so Mark reads 64 at a time; left unfilled
    // otherwise, each chunk writing its own names, so both cores first touch the fresh pages.
    const std::size_t padded = EntryBitsWords(table.names_) * 64;
    table.classes_.reset(new std::uint8_t[padded]);
    std::fill(table.classes_.get() + table.names_, table.classes_.get() + padded, kNone);
    const std::size_t chunks = ChunkCountFor(table.names_);
    RunChunksInParallel(chunks, [&](std::size_t c, std::size_t) {
        const auto [first, last] = ChunkBounds(table.names_, chunks, c);
        for (std::size_t i = first; i < last; ++i) {
            std::uint64_t key;
            table.classes_[i] =
                ShortExtension(packed.data(), starts[i], starts[i + 1] - 1, key) ? table.Lookup(key) : kNone;
        }
    });
    return table;
}

int NameExtensions::ClassOf(std::string_view extension) const {
    if (!slots_ || extension.size() > kMaxBytes || extension.find('.') != std::string_view::npos)
        return kNoClass;
    const std::uint8_t cls = Lookup(KeyOf(extension));
    return cls == kNone ? kNoClass : cls;
}

void NameExtensions::Mark(int extensionClass, std::uint32_t first, std::uint32_t last,
                          EntryBits& marks) const {
    const auto wanted = static_cast<std::uint8_t>(extensionClass);
    for (std::size_t w = first / 64; first < last && w < EntryBitsWords(last); ++w)
        marks[w] |= EqualBytesMask(classes_.get() + w * 64, wanted) & WordRange(w, first, last);
}

std::uint8_t NameExtensions::Lookup(std::uint64_t key) const {
    for (std::size_t s = SlotOf(key);; s = (s + 1) % kSlots) {
        const Slot& slot = (*slots_)[s];
        if (slot.cls == kNone || slot.key == key) return slot.cls;
    }
}

void NameExtensions::List(std::uint64_t key, std::uint8_t cls) {
    std::size_t s = SlotOf(key);
    while ((*slots_)[s].cls != kNone)
        s = (s + 1) % kSlots;
    (*slots_)[s] = Slot{key, cls};
}

} // namespace nuv::engine
