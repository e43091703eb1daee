#pragma once

#include <algorithm>
#include <cstdint>

// What every inverse DCT shares: the range of dequantised values, the fixed-point scaling of the
// two passes and the flat block.
//
// The transforms are the separable 8-point transform with 13-bit constants, down the columns
// first and then along the rows, as libjpeg's decoder does them (the order changes the rounding):
// the first pass keeps two fraction bits (its results are 4 times the true values times √8), the
// second scales back by 2^(13 + 2 + 3), the 3 being the 2-D transform's division by 8. Samples
// beyond 0-255 are limited to it, as libjpeg's SIMD decoder does.
namespace jpeg_idct_block {

// Dequantised values of valid streams stay well inside this range; limiting hostile ones keeps
// every 32-bit intermediate of the first pass from overflowing.
inline constexpr int32_t kDequantizedLimit = 4095;

inline constexpr int32_t kConstantBits = 13;
inline constexpr int32_t kPassOneBits = 2;
// First-pass results are descaled by this shift, rounding half up.
inline constexpr int32_t kPassOneShift = kConstantBits - kPassOneBits;
inline constexpr int32_t kPassOneRounding = 1 << (kPassOneShift - 1);
// First-pass results of valid streams stay far inside this range; within it every 32-bit
// intermediate of the second pass stays clear of overflow, and the sum of any two of them within
// 16 bits (the SIMD transforms multiply 16-bit pairs). The full-scale transforms hand a block whose
// values leave it to the exact 64-bit one; the reduced ones limit them.
inline constexpr int32_t kPassOneLimit = 16383;
// The second pass's descaling shift, and what its values start from: the rounding of that shift
// and mid-grey, so that the shift yields the unsigned sample.
inline constexpr int32_t kPassTwoShift = kConstantBits + kPassOneBits + 3;
inline constexpr int32_t kPassTwoBias = (1 << (kPassTwoShift - 1)) + (128 << kPassTwoShift);

inline int32_t Dequantize(int32_t coefficient, uint16_t quantization) {
  return std::clamp(coefficient * static_cast<int32_t>(quantization), -kDequantizedLimit,
                    kDequantizedLimit);
}

// A first-pass value descaled (`v` already holds the rounding) and limited; `kExtraBits` more
// for the reduced transforms, whose weights hold as many bits more.
template <int32_t kExtraBits = 0>
inline int32_t PassOneValue(int32_t v) {
  return std::clamp(v >> (kPassOneShift + kExtraBits), -kPassOneLimit, kPassOneLimit);
}

// A second-pass value (already holding the bias) as a sample.
template <int32_t kExtraBits = 0>
inline uint8_t Sample(int32_t v) {
  return static_cast<uint8_t>(std::clamp(v >> (kPassTwoShift + kExtraBits), 0, 255));
}

// Lowers `last` to the last non-zero coefficient; 0 also when only the DC term is left.
inline int32_t LastNonZero(const int32_t* coefficients, int32_t last) {
  while (last > 0 && coefficients[last] == 0) --last;
  return last;
}

// The one sample of a block that holds only its DC term, from the dequantised term: both passes
// give every sample the same value, (DC + 4) / 8 lifted to unsigned samples.
inline uint8_t FlatSample(int32_t dequantizedDc) {
  const int32_t rowValue = dequantizedDc * (1 << kPassOneBits);
  return Sample(rowValue * (1 << kConstantBits) + kPassTwoBias);
}

}  // namespace jpeg_idct_block
