#pragma once

// Sums of products of doubles without rounding, for the signs that exact predicates need: the
// orientation of three points, which side of a pixel's edge a cell's centre lies on, and where
// two segments cross, rounded to the nearest doubles.

#include <array>
#include <cmath>
#include <cstddef>

namespace foundation {

// A sum of doubles without rounding: components of increasing magnitude that do not overlap.
// `Capacity` bounds the values added: n values make at most n components.
template <std::size_t Capacity>
class BasicExactSum {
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
  // Adds `_sum` * `_factor` (finite products): two values for each component of `_sum`.
  template <std::size_t OtherCapacity>
  void AddScaled(const BasicExactSum<OtherCapacity>& _sum, double _factor) {
    for (std::size_t i = 0; i < _sum.count; ++i) {
      const double product = _sum.parts[i] * _factor;
      Add(product);
      Add(std::fma(_sum.parts[i], _factor, -product));
    }
  }
  int Sign() const {
    for (std::size_t i = count; i-- > 0;)
      if (parts[i] != 0) return parts[i] > 0 ? 1 : -1;
    return 0;
  }
  // The sum rounded, within a few units in the last place.
  double Estimate() const {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += parts[i];
    return sum;
  }

 private:
  template <std::size_t>
  friend class BasicExactSum;

  std::array<double, Capacity> parts{};
  std::size_t count = 0;
};

// Room for sixteen product terms, each split into two doubles (33 components at most).
using ExactSum = BasicExactSum<40>;

// A number held exactly as a high and a low double that sum to it.
struct Exact2 {
  double high, low;
};

// `_a` - `_b` exactly.
inline Exact2 Difference(double _a, double _b) {
  const double high = _a - _b;
  const double virtualB = _a - high;
  return {high, (_a - (high + virtualB)) + (virtualB - _b)};
}

// `_a` * `_b` exactly (finite products).
inline Exact2 Product(double _a, double _b) {
  const double high = _a * _b;
  return {high, std::fma(_a, _b, -high)};
}

// Adds the product `_x` * `_y` (each exact as two parts) with `_sign`: eight values.
template <std::size_t Capacity>
void AddProduct(BasicExactSum<Capacity>& _sum, const Exact2& _x, const Exact2& _y, double _sign) {
  for (const double a : {_x.high, _x.low})
    for (const double b : {_y.high, _y.low}) {
      const double product = a * b;
      _sum.Add(_sign * product);
      _sum.Add(_sign * std::fma(a, b, -product));
    }
}

}  // namespace foundation
