#pragma once

// The built-in rows of a registry that builds its items before its fill has run: the row that
// registers a code, when no later row of the fill corrects it, and how many rows draw a fresh code.

#include <algorithm>
#include <ranges>

namespace geodesy {

// `_lists` are a registry's row lists (spans) in fill order; a row has `kind` (Add, AddAlias or
// Fix) and `epsg`. The last row that adds the code (an item or an alternative name); nullptr
// when none does, or when a Fix row corrects the code.
template <class Lists>
auto UncorrectedRow(const Lists& _lists, int _epsg) ->
    typename std::ranges::range_value_t<Lists>::element_type* {
  using Row = typename std::ranges::range_value_t<Lists>::value_type;
  using Kind = decltype(Row::kind);
  const Row* found = nullptr;
  for (const auto rows : _lists) {
    for (const Row& row : rows) {
      if (row.epsg != _epsg) continue;
      if (row.kind == Kind::Fix) return nullptr;
      found = &row;
    }
  }
  return found;
}

// The rows of `_lists` that come without a code (below 0) and take a fresh one when registered.
template <class Lists>
int FreshCodeCount(const Lists& _lists) {
  int count = 0;
  for (const auto rows : _lists)
    count +=
        static_cast<int>(std::ranges::count_if(rows, [](const auto& _r) { return _r.epsg < 0; }));
  return count;
}

}  // namespace geodesy
