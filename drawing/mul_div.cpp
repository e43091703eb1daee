/*
 * Rounds on magnitudes and restores the sign last: -7 * 1 / 2 gives (7 + 1) / 2 = 4, then -4.
 */
#include "drawing/mul_div.h"

#include <cstdint>
#include <cstdlib>

int GisMulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const std::int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
  return static_cast<int>(((product < 0) != (c < 0)) ? -magnitude : magnitude);
}
