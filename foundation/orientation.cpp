#include "foundation/orientation.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace foundation {
namespace {

// A sum of doubles without rounding: components of increasing magnitude that do not overlap.
class ExactSum {
 public:
  void Add(double _value) {
    std::size_t kept = 0;
    double carry = _value;
    for (std::size_t i = 0; i < count; ++i) {
      // Two-sum: carry + part = sum + error exactly.
      const double sum = carry + parts[i];
      const double virtualPart = sum - carry;
      const double error = (carry - (sum - virtualPart)) + (parts[i] - virtualPart);
      if (error != 0) parts[kept++] = error;
      carry = sum;
    }
    parts[kept++] = carry;
    count = kept;
  }
  int Sign() const {
    for (std::size_t i = count; i-- > 0;)
      if (parts[i] != 0) return parts[i] > 0 ? 1 : -1;
    return 0;
  }

 private:
  // Sixteen product terms, each split into two doubles, need at most 33 components.
  std::array<double, 40> parts{};
  std::size_t count = 0;
};

// `_a` - `_b` as a high and a low part summing to it exactly.
struct Exact2 {
  double high, low;
};
Exact2 Difference(double _a, double _b) {
  const double high = _a - _b;
  const double virtualB = _a - high;
  return {high, (_a - (high + virtualB)) + (virtualB - _b)};
}

// Adds the product `_x` * `_y` (each exact as two parts) with `_sign`.
void AddProduct(ExactSum& _sum, const Exact2& _x, const Exact2& _y, double _sign) {
  for (const double a : {_x.high, _x.low})
    for (const double b : {_y.high, _y.low}) {
      const double product = a * b;
      _sum.Add(_sign * product);
      _sum.Add(_sign * std::fma(a, b, -product));
    }
}

}  // namespace

int OrientationIndexExact(const TGIS_Point& _p1, const TGIS_Point& _p2, const TGIS_Point& _q) {
  ExactSum sum;
  AddProduct(sum, Difference(_p2.X, _p1.X), Difference(_q.Y, _p2.Y), 1);
  AddProduct(sum, Difference(_p2.Y, _p1.Y), Difference(_q.X, _p2.X), -1);
  return sum.Sign();
}

}  // namespace foundation
