#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace nuv::engine {

// Bit k is set when bytes[k] == value, for k in [0, 64): 64 byte tests in four SSE2 compares,
// for tables that hold a byte per name and are read as bits.
inline std::uint64_t EqualBytesMask(const std::uint8_t* bytes, std::uint8_t value) {
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
    std::uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
        mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, wanted)))}
                << (16 * part);
    }
    return mask;
}

} // namespace nuv::engine
