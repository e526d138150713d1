#include "engine/name_grams.h"

#include <algorithm>

#include "engine/byte_mask.h"
#include "engine/parallel_chunks.h"

namespace nuv::engine {
namespace {

constexpr std::size_t kPairWords = (1 << 16) / 64;

std::uint32_t Byte(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

std::uint32_t Pair(std::string_view text, std::size_t at) {
    return Byte(text, at) << 8 | Byte(text, at + 1);
}

// A triple's bit among a block's 8192.
std::uint32_t TripleSlot(std::uint32_t b0, std::uint32_t b1, std::uint32_t b2) {
    return ((b0 | b1 << 8 | b2 << 16) * 0x9E3779B1u) >> (32 - 13);
}

std::uint32_t TripleSlot(std::string_view text, std::size_t at) {
    return TripleSlot(Byte(text, at), Byte(text, at + 1), Byte(text, at + 2));
}

// Bytes of 0 or 0xFF, a multiple of 64 of them, as bits: byte i at bit i % 64 of word i / 64.
void PackBits(const std::uint8_t* bytes, std::size_t count, std::uint64_t* words) {
    for (std::size_t w = 0; w < count / 64; ++w)
        words[w] = EqualBytesMask(bytes + w * 64, 0xFF);
}

bool Has(const std::uint64_t* bits, std::size_t bit) {
    return (bits[bit / 64] >> (bit % 64)) & 1;
}

} // namespace

NameGrams NameGrams::Of(std::string_view packed, const PackedStarts& starts) {
    NameGrams grams;
    const std::size_t names = starts.empty() ? 0 : starts.size() - 1;
    const std::size_t blocks = (names + kNamesPerBlock - 1) / kNamesPerBlock;
    grams.blockTriples_.assign(blocks * kBlockTripleWords, 0);
    // Each gram is first noted as a byte, a plain store, and the bytes packed into bits once:
    // setting a bit per gram read and wrote the same few words over and over, each write waiting
    // for the one before. Blocks are filled apart, so the workers share no triple bits; pairs,
    // shared by every block, are gathered per worker and joined at the end.
    std::vector<std::vector<std::uint8_t>> workerPairs(kChunkWorkers);
    const auto* bytes = reinterpret_cast<const unsigned char*>(packed.data());
    const std::size_t chunks = std::min(ChunkCountFor(packed.size()), blocks);
    RunChunksInParallel(chunks, [&](std::size_t c, std::size_t worker) {
        std::vector<std::uint8_t>& pairs = workerPairs[worker];
        if (pairs.empty()) pairs.assign(std::size_t{1} << 16, 0);
        std::vector<std::uint8_t> triples(kBlockTripleWords * 64);
        const auto [firstBlock, lastBlock] = ChunkBounds(blocks, chunks, c);
        for (std::size_t b = firstBlock; b < lastBlock; ++b) {
            std::fill(triples.begin(), triples.end(), 0);
            const std::size_t from = starts[b * kNamesPerBlock];
            const std::size_t to = starts[std::min((b + 1) * kNamesPerBlock, names)];
            // A block's last byte is the zero byte ending its last name: no pair or triple that a
            // needle could hold starts there. The last pair of all has no third byte.
            const std::size_t pairsEnd = to - (to > from ? 1 : 0);
            const std::size_t triplesEnd =
                std::min(pairsEnd, packed.size() - std::min<std::size_t>(2, packed.size()));
            // Locals, not the captured vectors: a byte store may alias anything, so the vectors'
            // pointers would be read again for every byte.
            const unsigned char* const name = bytes;
            std::uint8_t* const pairSeen = pairs.data();
            std::uint8_t* const tripleSeen = triples.data();
            std::size_t i = from;
            for (; i < triplesEnd; ++i) {
                const std::uint32_t b0 = name[i], b1 = name[i + 1], b2 = name[i + 2];
                pairSeen[b0 << 8 | b1] = 0xFF;
                tripleSeen[TripleSlot(b0, b1, b2)] = 0xFF;
            }
            for (; i < pairsEnd; ++i)
                pairSeen[name[i] << 8 | name[i + 1]] = 0xFF;
            PackBits(triples.data(), triples.size(), grams.blockTriples_.data() + b * kBlockTripleWords);
        }
    });
    grams.pairs_.assign(kPairWords, 0);
    for (const std::vector<std::uint8_t>& pairs : workerPairs) {
        if (pairs.empty()) continue;
        std::vector<std::uint64_t> bits(kPairWords);
        PackBits(pairs.data(), pairs.size(), bits.data());
        for (std::size_t k = 0; k < kPairWords; ++k)
            grams.pairs_[k] |= bits[k];
    }
    return grams;
}

bool NameGrams::PairsMayHold(std::string_view needle) const {
    if (pairs_.empty()) return true;
    if (needle.size() == 1) {
        // Every byte of a name is followed by another or by the name's zero byte, so a byte occurs
        // when some pair starts with it.
        const auto* first = pairs_.data() + Byte(needle, 0) * 256 / 64;
        return std::any_of(first, first + 256 / 64, [](std::uint64_t word) { return word != 0; });
    }
    for (std::size_t i = 0; i + 1 < needle.size(); ++i)
        if (!Has(pairs_.data(), Pair(needle, i))) return false;
    return true;
}

bool NameGrams::BlockMayHold(std::size_t block, const std::vector<std::uint32_t>& tripleSlots) const {
    const std::uint64_t* triples = blockTriples_.data() + block * kBlockTripleWords;
    return std::all_of(tripleSlots.begin(), tripleSlots.end(),
                       [&](std::uint32_t slot) { return Has(triples, slot); });
}

bool NameGrams::MayOccur(std::string_view needle) const {
    if (!PairsMayHold(needle)) return false;
    if (needle.size() < 3 || blockTriples_.empty()) return true;
    return !RunsThatMayHold(
                needle, 0,
                static_cast<std::uint32_t>(blockTriples_.size() / kBlockTripleWords * kNamesPerBlock))
                .empty();
}

std::vector<std::pair<std::uint32_t, std::uint32_t>>
NameGrams::RunsThatMayHold(std::string_view needle, std::uint32_t first, std::uint32_t last) const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    if (first >= last) return runs;
    if (needle.size() < 3 || blockTriples_.empty()) {
        runs.emplace_back(first, last);
        return runs;
    }
    std::vector<std::uint32_t> slots;
    for (std::size_t i = 0; i + 2 < needle.size(); ++i)
        slots.push_back(TripleSlot(needle, i));
    for (std::size_t b = first / kNamesPerBlock; b * kNamesPerBlock < last; ++b) {
        if (!BlockMayHold(b, slots)) continue;
        const auto from = std::max(first, static_cast<std::uint32_t>(b * kNamesPerBlock));
        const auto to = std::min(last, static_cast<std::uint32_t>((b + 1) * kNamesPerBlock));
        if (!runs.empty() && runs.back().second == from)
            runs.back().second = to;
        else
            runs.emplace_back(from, to);
    }
    return runs;
}

} // namespace nuv::engine
