#include "engine/han_names.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/utf8_decode.h"

namespace nuv::engine {
namespace {

// Han characters take three or four bytes, led by 0xE3 or above. Most names are ASCII: eight
// bytes a step tell those apart.
bool MayHoldHan(std::string_view name) {
    std::size_t at = 0;
    for (; at + 8 <= name.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, name.data() + at, sizeof(word));
        if (word & 0x8080808080808080ull) break;
    }
    return std::any_of(name.begin() + static_cast<std::ptrdiff_t>(at), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0xE3; });
}

// The pairs of letters in a row within each reading of every set, worked out once: a build
// asks for them for every Han character of every name.
class SetPairs {
public:
    SetPairs() {
        for (ReadingSet set = 1;; ++set) {
            starts_.push_back(static_cast<std::uint32_t>(pairs_.size()));
            if (!IsReadingSet(set)) break;
            const ReadingList readings(set);
            std::uint64_t hashed = 0;
            for (std::size_t r = 0; r < readings.size(); ++r)
                for (std::size_t k = 0; k + 1 < readings[r].size(); ++k) {
                    const std::size_t pair =
                        SpellingPair(SymbolBit(readings[r][k]), SymbolBit(readings[r][k + 1]));
                    pairs_.push_back(static_cast<std::uint16_t>(pair));
                    hashed |= PairHashBit(pair);
                }
            hashed_.push_back(hashed);
        }
    }
    std::pair<const std::uint16_t*, const std::uint16_t*> Of(ReadingSet set) const {
        return {pairs_.data() + starts_[set - 1], pairs_.data() + starts_[set]};
    }
    std::uint64_t Hashed(ReadingSet set) const { return hashed_[set - 1]; }

private:
    std::vector<std::uint16_t> pairs_;
    std::vector<std::uint32_t> starts_; // set k's pairs start at starts_[k - 1]
    std::vector<std::uint64_t> hashed_; // by set, less one: its pairs as PairHashBit bits
};

const SetPairs& PairsOfSets() {
    static const SetPairs pairs;
    return pairs;
}

// A name's pairs: every one exactly, into its block's bits, and hashed, for the name itself.
struct NamePairs {
    std::uint64_t* exact;
    std::uint64_t hashed = 0;

    void Add(std::size_t pair) {
        exact[pair / 64] |= std::uint64_t{1} << (pair % 64);
        hashed |= PairHashBit(pair);
    }
    void AddOfSet(const SetPairs& setPairs, ReadingSet set) {
        for (auto [pair, end] = setPairs.Of(set); pair != end; ++pair)
            exact[*pair / 64] |= std::uint64_t{1} << (*pair % 64);
        hashed |= setPairs.Hashed(set);
    }
    // Symbol bits (SymbolBit): every first with every second.
    void Add(std::uint64_t firsts, std::uint64_t seconds) {
        for (; firsts != 0; firsts &= firsts - 1)
            for (std::uint64_t s = seconds; s != 0; s &= s - 1)
                Add(SpellingPair(firsts & -firsts, s & -s));
    }
};

} // namespace

// Two letters in a row of a matching word are spelled by one character (so they follow each
// other in one of its readings) or by two characters in a row: the first ends the spelling of
// one (its reading's first or last letter), the second starts the next.
// Should the name hold no Han character after all, its block keeps pairs no name of it spells:
// the block is only read more often, never wrongly skipped.
void HanNames::AddName(std::uint32_t entry, std::string_view name, std::uint64_t* blockPairs) {
    std::uint32_t nameInitials = 0;
    NamePairs pairs{blockPairs};
    const SetPairs& setPairs = PairsOfSets();
    std::uint64_t previousEnds = 0; // symbol bits; 0: the previous character spells nothing
    bool han = false;
    for (std::size_t at = 0; at < name.size();) {
        const char c = name[at];
        std::uint32_t initials = 0;         // spelling bits
        std::uint64_t starts = 0, ends = 0; // symbol bits (a letter has the same bit in both)
        if (static_cast<unsigned char>(c) < 0x80) {
            initials = SpellingBit(c);
            starts = ends = SymbolBit(c);
            ++at;
        } else {
            const DecodedUtf8 d = DecodeUtf8(name, at);
            at += std::max<std::size_t>(d.length, 1);
            const ReadingSet set = d.length == 0 ? kNoReadings : ReadingsOf(d.codePoint);
            if (set != kNoReadings) {
                han = true;
                starts = initials = SetInitials(set);
                ends = SetEnds(set);
                pairs.AddOfSet(setPairs, set);
            }
        }
        nameInitials |= initials;
        pairs.Add(previousEnds, starts);
        previousEnds = ends;
    }
    if (!han) return;
    entries_.push_back(entry);
    initials_.push_back(nameInitials);
    pairs_.push_back(pairs.hashed);
}

HanNames HanNames::Of(std::string_view packed, const PackedStarts& starts) {
    HanNames names;
    const std::size_t count = starts.empty() ? 0 : starts.size() - 1;
    const auto nameOf = [&](std::size_t i) {
        return packed.substr(starts[i], starts[i + 1] - starts[i] - 1);
    };
    // Counted first, so that each table is written once into memory of its final size: growing
    // by doubling would touch about three times as many fresh pages, and those cost.
    EntryBits mayHoldHan(EntryBitsWords(count));
    std::size_t mayHold = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (MayHoldHan(nameOf(i))) {
            MarkEntry(mayHoldHan, static_cast<std::uint32_t>(i));
            ++mayHold;
        }
    names.entries_.reserve(mayHold);
    names.initials_.reserve(mayHold);
    names.pairs_.reserve(mayHold);
    names.blockWords_ = ((mayHold + kNamesPerBlock - 1) / kNamesPerBlock + 63) / 64;
    names.blocksByPair_.assign(kSpellingPairs * names.blockWords_, 0);
    // The open block's pairs, added pair by pair once it is full.
    std::uint64_t blockPairs[kPairWords] = {};
    std::size_t openBlock = 0;
    ForEachMarked(mayHoldHan, 0, mayHoldHan.size(), [&](std::uint32_t i) {
        if (const std::size_t block = names.entries_.size() / kNamesPerBlock; block != openBlock) {
            names.AddBlock(openBlock, blockPairs);
            std::fill(std::begin(blockPairs), std::end(blockPairs), 0);
            openBlock = block;
        }
        names.AddName(i, nameOf(i), blockPairs);
    });
    if (!names.entries_.empty()) names.AddBlock(openBlock, blockPairs);
    return names;
}

void HanNames::AddBlock(std::size_t block, const std::uint64_t* blockPairs) {
    for (std::size_t w = 0; w < kPairWords; ++w)
        for (std::uint64_t bits = blockPairs[w]; bits != 0; bits &= bits - 1) {
            const std::size_t pair = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            blocksByPair_[pair * blockWords_ + block / 64] |= std::uint64_t{1} << (block % 64);
        }
}

std::uint64_t HanNames::BlocksHolding(const std::vector<std::uint16_t>& pairs, std::size_t w) const {
    std::uint64_t bits = ~std::uint64_t{0};
    for (std::uint16_t pair : pairs)
        bits &= blocksByPair_[pair * blockWords_ + w];
    return bits;
}

void HanNames::MarkMatches(const PinyinWord& word, std::string_view packed, const PackedStarts& starts,
                           std::uint32_t first, std::uint32_t last, EntryBits& marks) const {
    const std::uint32_t firstBit = word.FirstBit();
    const std::uint64_t pairBits = word.PairBits();
    const auto from = static_cast<std::size_t>(std::lower_bound(entries_.begin(), entries_.end(), first) -
                                               entries_.begin());
    const auto to =
        static_cast<std::size_t>(std::lower_bound(entries_.begin(), entries_.end(), last) - entries_.begin());
    if (from == to) return;
    const std::size_t firstBlock = from / kNamesPerBlock, endBlock = (to - 1) / kNamesPerBlock + 1;
    for (std::size_t w = firstBlock / 64; w * 64 < endBlock; ++w) {
        std::uint64_t blocks = BlocksHolding(word.Pairs(), w);
        if (w == firstBlock / 64) blocks &= ~std::uint64_t{0} << (firstBlock % 64);
        if (endBlock < w * 64 + 64) blocks &= (std::uint64_t{1} << (endBlock % 64)) - 1;
        for (; blocks != 0; blocks &= blocks - 1) {
            const std::size_t block = w * 64 + static_cast<std::size_t>(std::countr_zero(blocks));
            const std::size_t blockEnd = std::min(to, (block + 1) * kNamesPerBlock);
            for (std::size_t k = std::max(from, block * kNamesPerBlock); k < blockEnd; ++k) {
                if (!(initials_[k] & firstBit) || (pairBits & ~pairs_[k])) continue;
                // Marked already, most often because the name holds the word itself ("mp3").
                const std::uint32_t entry = entries_[k];
                if (IsMarked(marks, entry)) continue;
                if (word.FirstBitDecides() ||
                    word.Matches(packed.substr(starts[entry], starts[entry + 1] - starts[entry] - 1)))
                    MarkEntry(marks, entry);
            }
        }
    }
}

} // namespace nuv::engine
