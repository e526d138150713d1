#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nuv::engine {

struct DecodedUtf8 {
    std::uint32_t codePoint;
    std::size_t length; // 0: not a valid sequence
};

// The sequence at `at`. Accepts what WTF-8 allows (surrogate code points included); rejects
// overlong forms and truncated sequences, whose bytes callers then take one at a time.
inline DecodedUtf8 DecodeUtf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return {0, 0};
    }
    if (at + length > text.size()) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {0, 0};
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF) return {0, 0};
    return {codePoint, length};
}

} // namespace nuv::engine
