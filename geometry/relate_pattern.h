#pragma once

#include <algorithm>
#include <string>
#include <utility>

namespace geometry {

// What one cell of the nine-intersection matrix is, as far as an evaluator tells: met or empty,
// and the dimensions ("0", "1", "2", as bits 1, 2, 4) that a digit in the pattern may ask for.
struct RelateCell {
  bool met = false;
  unsigned digits = 0;
};

constexpr unsigned kDim0 = 1;
constexpr unsigned kDim1 = 2;
constexpr unsigned kDim2 = 4;

// A met cell that answers to the given digits, or an empty one.
inline RelateCell Cell(bool _met, unsigned _digits = 0) { return {_met, _met ? _digits : 0}; }

// Walks the pattern's cells in order (characters after the ninth are no cells) and asks `_cell`
// (cell index 0..8 -> RelateCell) only for cells the pattern checks; false at the first cell that
// does not hold.
template <typename CellOf>
bool PatternHolds(const std::string& _pattern, CellOf&& _cell) {
  const std::size_t cells = std::min<std::size_t>(_pattern.size(), 9);
  for (std::size_t i = 0; i < cells; ++i) {
    const char c = _pattern[i];
    switch (c) {
      case 'T':
      case 't':
        if (!_cell(static_cast<int>(i)).met) return false;
        break;
      case 'F':
      case 'f':
        if (_cell(static_cast<int>(i)).met) return false;
        break;
      case '0':
      case '1':
      case '2':
        if (!(_cell(static_cast<int>(i)).digits & (1u << (c - '0')))) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

// A fact computed on first need and kept for the rest of the call.
template <typename T, typename Compute>
class LazyFact {
 public:
  explicit LazyFact(Compute _compute) : FCompute(std::move(_compute)) {}
  const T& operator()() {
    if (!FKnown) {
      FValue = FCompute();
      FKnown = true;
    }
    return FValue;
  }

 private:
  Compute FCompute;
  T FValue{};
  bool FKnown = false;
};

template <typename Compute>
auto Lazy(Compute _compute) {
  return LazyFact<decltype(_compute()), Compute>(std::move(_compute));
}

// Cell indexes in pattern order.
enum RelateCellIndex { kII, kIB, kIE, kBI, kBB, kBE, kEI, kEB, kEE };

}  // namespace geometry
