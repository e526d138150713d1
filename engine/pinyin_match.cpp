#include "engine/pinyin_match.h"

#include <algorithm>
#include <bit>

#include "engine/pinyin_readings.h"
#include "engine/utf8_decode.h"

namespace nuv::engine {
namespace {

bool IsLetter(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool IsPinyinWord(std::string_view word) {
    return !word.empty() && word.size() <= PinyinWord::kMaxLength &&
           std::all_of(word.begin(), word.end(), [](char c) { return IsLetter(c) || IsDigit(c); }) &&
           std::any_of(word.begin(), word.end(), IsLetter);
}

PinyinWord::PinyinWord(std::string_view word) : word_(word) {
    for (std::size_t k = 0; k < word_.size(); ++k)
        positions_[static_cast<unsigned char>(word_[k])] |= std::uint64_t{1} << k;
    firstBit_ = SpellingBit(word_.front());
    for (std::size_t k = 0; k + 1 < word_.size(); ++k)
        pairs_.push_back(
            static_cast<std::uint16_t>(SpellingPair(SymbolBit(word_[k]), SymbolBit(word_[k + 1]))));
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
    for (std::uint16_t pair : pairs_)
        pairBits_ |= PairHashBit(pair);
}

std::uint32_t PinyinWord::LettersAt(std::uint64_t positions) const {
    if (positions == 1) return firstBit_; // the usual case: no run under way
    std::uint32_t letters = 0;
    for (; positions != 0; positions &= positions - 1)
        letters |= SpellingBit(word_[static_cast<std::size_t>(std::countr_zero(positions))]);
    return letters;
}

// One pass over the name, keeping as bits every word position some run has reached just before
// the current character; a run may start at any character, so position 0 is always among them.
// Reaching the word's end is a match.
bool PinyinWord::Matches(std::string_view folded) const {
    // Every character of an ASCII name spells only itself, so the word is in it literally or not
    // at all; most names are ASCII, and this spares them the walk below.
    if (std::all_of(folded.begin(), folded.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return folded.find(word_) != std::string_view::npos;
    const std::size_t n = word_.size();
    const std::uint64_t done = std::uint64_t{1} << n;
    std::uint64_t reached = 0;
    for (std::size_t i = 0; i < folded.size();) {
        reached |= 1;
        std::uint64_t next = 0;
        const char c = folded[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            next = (reached & PositionsOf(c)) << 1;
            ++i;
        } else {
            const DecodedUtf8 d = DecodeUtf8(folded, i);
            i += std::max<std::size_t>(d.length, 1);
            const ReadingSet set = d.length == 0 ? kNoReadings : ReadingsOf(d.codePoint);
            // Mostly only a fresh start is under way, and the character cannot begin the word.
            if (set != kNoReadings && (SetInitials(set) & LettersAt(reached))) {
                const ReadingList readings(set);
                for (std::size_t r = 0; r < readings.size(); ++r) {
                    const std::string_view syllable = readings[r];
                    const std::uint64_t starts = reached & PositionsOf(syllable.front());
                    next |= starts << 1; // spelled by its first letter
                    for (std::uint64_t left = starts; left != 0; left &= left - 1) {
                        const auto k = static_cast<std::size_t>(std::countr_zero(left));
                        const std::string_view rest = std::string_view(word_).substr(k);
                        if (rest.size() <= syllable.size()) {
                            if (syllable.starts_with(rest)) return true; // the run's last character
                        } else if (rest.starts_with(syllable)) {
                            next |= std::uint64_t{1} << (k + syllable.size());
                        }
                    }
                }
            }
        }
        if (next & done) return true;
        reached = next;
    }
    return false;
}

} // namespace nuv::engine
