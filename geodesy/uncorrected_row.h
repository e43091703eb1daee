#pragma once

// Finding a built-in row for a registry that builds its items before its fill has run: the row
// that registers a code, when no later row of the fill corrects it.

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

}  // namespace geodesy
