#pragma once

#include <algorithm>
#include <cstdint>

// What every inverse DCT shares: the range of dequantised values and the flat block.
namespace jpeg_idct_block {

// Dequantised values of valid streams stay well inside this range; limiting hostile ones keeps
// every 32-bit intermediate of the transform from overflowing.
inline constexpr int32_t kDequantizedLimit = 4095;

inline int32_t Dequantize(int32_t coefficient, uint16_t quantization) {
  return std::clamp(coefficient * static_cast<int32_t>(quantization), -kDequantizedLimit,
                    kDequantizedLimit);
}

// The descaling steps round half up (an arithmetic shift floors): dividing with truncation toward
// zero would lift every sample below mid-grey by about one level.
inline uint8_t Sample(int32_t v) {
  return static_cast<uint8_t>(std::clamp((v >> 11) + 128, 0, 255));
}

// Lowers `last` to the last non-zero coefficient; 0 also when only the DC term is left.
inline int32_t LastNonZero(const int32_t* coefficients, int32_t last) {
  while (last > 0 && coefficients[last] == 0) --last;
  return last;
}

// The one sample of a block that holds only its DC term, from the dequantised term: both passes
// give every sample the same value.
inline uint8_t FlatSample(int32_t dequantizedDc) {
  const int32_t rowValue = (512 * dequantizedDc + 512) >> 10;
  return Sample(512 * rowValue + 1024);
}

}  // namespace jpeg_idct_block
