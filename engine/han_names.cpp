#include "engine/han_names.h"

#include <algorithm>

#include "engine/pinyin_readings.h"
#include "engine/utf8_decode.h"

namespace nuv::engine {
namespace {

// Han characters take three or four bytes, led by 0xE3 or above.
bool MayHoldHan(std::string_view name) {
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0xE3; });
}

} // namespace

HanNames HanNames::Of(std::string_view packed, ArrayView<std::uint32_t> starts) {
    HanNames names;
    const std::size_t count = starts.empty() ? 0 : starts.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view name = packed.substr(starts[i], starts[i + 1] - starts[i] - 1);
        if (!MayHoldHan(name)) continue;
        Spellings spellings;
        bool han = false;
        for (std::size_t at = 0; at < name.size();) {
            const char c = name[at];
            if (static_cast<unsigned char>(c) < 0x80) {
                spellings.initials |= SpellingBit(c);
                spellings.letters |= SpellingBit(c);
                ++at;
                continue;
            }
            const DecodedUtf8 d = DecodeUtf8(name, at);
            at += std::max<std::size_t>(d.length, 1);
            const ReadingSet set = d.length == 0 ? kNoReadings : ReadingsOf(d.codePoint);
            if (set == kNoReadings) continue;
            han = true;
            spellings.initials |= SetInitials(set);
            spellings.letters |= SetLetters(set);
        }
        if (!han) continue;
        names.entries_.push_back(static_cast<std::uint32_t>(i));
        names.spellings_.push_back(spellings);
    }
    return names;
}

void HanNames::MarkMatches(const PinyinWord& word, std::string_view packed, ArrayView<std::uint32_t> starts,
                           std::uint32_t first, std::uint32_t last, EntryBits& marks) const {
    const std::uint32_t firstBit = word.FirstBit(), letters = word.Letters();
    for (auto k = static_cast<std::size_t>(std::lower_bound(entries_.begin(), entries_.end(), first) -
                                           entries_.begin());
         k < entries_.size() && entries_[k] < last; ++k) {
        const Spellings s = spellings_[k];
        if (!(s.initials & firstBit) || (letters & ~s.letters)) continue;
        const std::uint32_t entry = entries_[k];
        if (word.Matches(packed.substr(starts[entry], starts[entry + 1] - starts[entry] - 1)))
            MarkEntry(marks, entry);
    }
}

} // namespace nuv::engine
