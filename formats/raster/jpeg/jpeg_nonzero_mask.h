#pragma once

// Which of a block's 64 stored coefficients are not zero, as one bit each (bit k for the
// coefficient at k), found eight at a time where the machine has SSE2.
#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jpeg_nonzero_mask {

inline uint64_t Of(const int16_t* block) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  uint64_t mask = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i + 8));
    // A byte per coefficient, all ones where it is zero, in the coefficients' order.
    const __m128i zeros = _mm_packs_epi16(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero));
    mask |= static_cast<uint64_t>(static_cast<uint16_t>(~_mm_movemask_epi8(zeros))) << (16 * i);
  }
  return mask;
#else
  uint64_t mask = 0;
  for (int32_t k = 0; k < 64; ++k) mask |= static_cast<uint64_t>(block[k] != 0) << k;
  return mask;
#endif
}

// The bits of places `from` to `to` (0 <= from, to <= 63); none when from > to.
inline uint64_t Places(int32_t from, int32_t to) {
  if (from > to) return 0;
  return (~uint64_t{0} >> (63 - to)) & (~uint64_t{0} << from);
}

// Per byte value, the place of its n-th set bit (n from 0) at [value][n].
inline constexpr std::array<std::array<uint8_t, 8>, 256> kNthInByte = [] {
  std::array<std::array<uint8_t, 8>, 256> table{};
  for (int32_t value = 0; value < 256; ++value)
    for (int32_t place = 0, n = 0; place < 8; ++place)
      if ((value >> place) & 1) table[value][n++] = static_cast<uint8_t>(place);
  return table;
}();

// The place of the n-th (from 0, n < 64) set bit of `places`, 64 when it has no more than n; found
// without a branch per bit: each byte's count of set bits, their running sums, the byte the bit is
// in, and the bit within it.
inline int32_t NthPlace(uint64_t places, int32_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  uint64_t counts = places - ((places >> 1) & 0x5555555555555555);
  counts = (counts & 0x3333333333333333) + ((counts >> 2) & 0x3333333333333333);
  counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0F;
  // Byte i: the set bits of bytes 0 to i (64 at most, so no byte carries into the next).
  const uint64_t upTo = counts * kOnes;
  // The top bit of each byte whose running sum exceeds n.
  const uint64_t past =
      ((upTo | 0x8080808080808080) - kOnes * static_cast<uint64_t>(n + 1)) & 0x8080808080808080;
  if (past == 0) return 64;
  const int32_t byte = std::countr_zero(past) >> 3;
  const int32_t before = static_cast<int32_t>(((upTo << 8) >> (8 * byte)) & 0xFF);
  return 8 * byte + kNthInByte[(places >> (8 * byte)) & 0xFF][n - before];
}

}  // namespace jpeg_nonzero_mask
