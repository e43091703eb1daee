#include "formats/raster/jpeg/jpeg_idct.h"

#include <algorithm>

#include "formats/raster/jpeg/jpeg_standard_tables.h"

namespace {

// Dequantised values of valid streams stay well inside this range; limiting hostile ones keeps
// every 32-bit intermediate of the transform from overflowing.
constexpr int32_t kDequantizedLimit = 4095;

struct EvenOdd {
  int32_t e0, e1, e2, e3, o0, o1, o2, o3;
};

// The even and odd halves shared by both passes; `scaleOdd` divides the odd terms by 64 before
// the products (column pass) instead of after them (row pass).
template <bool kColumnPass>
inline EvenOdd Butterfly(int32_t x0, int32_t x1, int32_t x2, int32_t x3, int32_t x4, int32_t x5,
                         int32_t x6, int32_t x7) {
  const int32_t a0 = 512 * x0, a4 = 512 * x4, a1 = 128 * x1, a7 = 128 * x7;
  const int32_t a3 = 181 * x3, a5 = 181 * x5;
  const int32_t s = a0 + a4, d = a0 - a4;
  const int32_t z = 277 * (x2 + x6);
  const int32_t e1 = z + 392 * x2, e2 = z - 946 * x6;
  const int32_t p = a1 + a7, q = a1 - a7;
  int32_t P = q + a5, Q = q - a5, R = a3 + p, S = p - a3;
  EvenOdd r;
  r.e0 = s + e1;
  r.e3 = s - e1;
  r.e1 = d + e2;
  r.e2 = d - e2;
  if constexpr (kColumnPass) {
    P /= 64;
    Q /= 64;
    R /= 64;
    S /= 64;
    const int32_t k1 = 213 * (P + R), k2 = 251 * (Q + S);
    r.o0 = k1 - 71 * P;
    r.o3 = k1 - 355 * R;
    r.o2 = k2 - 301 * Q;
    r.o1 = k2 - 201 * S;
  } else {
    const int32_t k1 = 213 * (P + R), k2 = 251 * (Q + S);
    r.o0 = (k1 - 71 * P) / 64;
    r.o3 = (k1 - 355 * R) / 64;
    r.o2 = (k2 - 301 * Q) / 64;
    r.o1 = (k2 - 201 * S) / 64;
  }
  return r;
}

// The descaling steps round half up (an arithmetic shift floors): dividing with truncation toward
// zero would lift every sample below mid-grey by about one level.
inline uint8_t Sample(int32_t v) {
  return static_cast<uint8_t>(std::clamp((v >> 11) + 128, 0, 255));
}

template <int32_t kStep>
void Idct(const int32_t* coefficients, const uint16_t* quantization, uint8_t* samples) {
  int32_t ac = 0;
  for (int32_t k = 1; k < 64; ++k) ac |= coefficients[k];
  if (ac == 0) {
    // Only the DC term: both passes give every sample the same value, computed once.
    const int32_t dc = std::clamp(coefficients[0] * static_cast<int32_t>(quantization[0]),
                                  -kDequantizedLimit, kDequantizedLimit);
    const int32_t rowValue = (512 * dc + 512) >> 10;
    std::fill(samples, samples + 64, Sample(512 * rowValue + 1024));
    return;
  }
  int32_t block[64] = {};
  for (int32_t k = 0; k < 64; ++k) {
    if (coefficients[k] == 0) continue;
    const int32_t v = coefficients[k] * static_cast<int32_t>(quantization[k]);
    block[jpeg_tables::kZigZagToNatural[k]] = std::clamp(v, -kDequantizedLimit, kDequantizedLimit);
  }

  for (int32_t row = 0; row < 8; ++row) {
    int32_t* x = block + 8 * row;
    if ((x[1] | x[2] | x[3] | x[4] | x[5] | x[6] | x[7]) == 0) {
      // Most rows of a photo hold only their first term; the butterfly reduces to one value.
      const int32_t value = (512 * x[0] + 512) >> 10;
      std::fill(x, x + 8, value);
      continue;
    }
    const EvenOdd r = Butterfly<false>(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]);
    x[0] = (r.e0 + 512 + r.o0) >> 10;
    x[1] = (r.e1 + 512 + r.o1) >> 10;
    x[2] = (r.e2 + 512 + r.o2) >> 10;
    x[3] = (r.e3 + 512 + r.o3) >> 10;
    x[4] = (r.e3 + 512 - r.o3) >> 10;
    x[5] = (r.e2 + 512 - r.o2) >> 10;
    x[6] = (r.e1 + 512 - r.o1) >> 10;
    x[7] = (r.e0 + 512 - r.o0) >> 10;
  }

  for (int32_t col = 0; col < 8; col += kStep) {
    const int32_t* x = block + col;
    uint8_t* out = samples + col;
    if ((x[8] | x[16] | x[24] | x[32] | x[40] | x[48] | x[56]) == 0) {
      const uint8_t value = Sample(512 * x[0] + 1024);
      for (int32_t row = 0; row < 8; row += kStep) out[8 * row] = value;
      continue;
    }
    const EvenOdd r = Butterfly<true>(x[0], x[8], x[16], x[24], x[32], x[40], x[48], x[56]);
    const int32_t v[8] = {r.e0 + 1024 + r.o0, r.e1 + 1024 + r.o1, r.e2 + 1024 + r.o2,
                          r.e3 + 1024 + r.o3, r.e3 + 1024 - r.o3, r.e2 + 1024 - r.o2,
                          r.e1 + 1024 - r.o1, r.e0 + 1024 - r.o0};
    for (int32_t row = 0; row < 8; row += kStep) out[8 * row] = Sample(v[row]);
  }
}

}  // namespace

namespace jpeg_idct {
T_fnIdct ForStep(int32_t step) {
  switch (step) {
    case 2:
      return Idct<2>;
    case 4:
      return Idct<4>;
    case 8:
      return Idct<8>;
    default:
      return Idct<1>;
  }
}
}  // namespace jpeg_idct
