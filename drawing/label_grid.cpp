/*
 * Files the index of each stored extent under every cell it covers, then compares a new extent
 * exactly with only the items its own cells list. Insert and FirstOverlapping both go through
 * CellsOf and Key, so two extents that share a point also share a cell. Only indices are kept, so
 * queries must pass the same vector the insertions used, with its earlier items unchanged.
 */
#include "drawing/label_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/labels_area.h"

namespace {

// A place covering more cells than this is scanned rather than filed in each of them.
constexpr std::int64_t kMaxCellsPerItem = 64;
// Cell numbers stay well inside 32 bits, so that two of them make one key.
constexpr double kMaxCellNumber = 1e9;

bool Apart(const TGIS_ExtentUid& _item, const TGIS_Extent& _rect) {
  return _item.XMin > _rect.XMax || _rect.XMin > _item.XMax || _item.YMin > _rect.YMax ||
         _rect.YMin > _item.YMax;
}

}  // namespace

void TGIS_LabelGrid::Clear() {
  cellSize = 0;
  cells.clear();
  unfiled.clear();
}

// The narrowing casts keep negative cells distinct: -1 becomes 0xFFFFFFFF. Two cells cannot
// collide because CellsOf bounds the numbers first.
std::uint64_t TGIS_LabelGrid::Key(std::int64_t _x, std::int64_t _y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_x)) << 32) |
         static_cast<std::uint32_t>(_y);
}

std::optional<TGIS_LabelGrid::CellRange> TGIS_LabelGrid::CellsOf(double _xMin, double _yMin,
                                                                  double _xMax, double _yMax) const {
  if (cellSize <= 0) return std::nullopt;
  const double bounds[] = {_xMin / cellSize, _yMin / cellSize, _xMax / cellSize, _yMax / cellSize};
  for (const double b : bounds)
    if (!(std::abs(b) < kMaxCellNumber)) return std::nullopt;  // NaN fails too
  const CellRange range{static_cast<std::int64_t>(std::floor(bounds[0])),
                        static_cast<std::int64_t>(std::floor(bounds[1])),
                        static_cast<std::int64_t>(std::floor(bounds[2])),
                        static_cast<std::int64_t>(std::floor(bounds[3]))};
  // An inverted extent covers no cell, so it takes the scanning path instead of vanishing from the
  // grid.
  if (range.X1 < range.X0 || range.Y1 < range.Y0) return std::nullopt;
  // The product stays near 4e18 at worst, within 64 bits, because each side spans about 2e9 cells
  // at most.
  if ((range.X1 - range.X0 + 1) * (range.Y1 - range.Y0 + 1) > kMaxCellsPerItem) return std::nullopt;
  return range;
}

void TGIS_LabelGrid::Insert(const std::vector<TGIS_ExtentUid>& _items, std::size_t _index) {
  const TGIS_ExtentUid& item = _items[_index];
  const auto index = static_cast<std::uint32_t>(_index);
  // A first item of 10 by 4 gives cells of 20, so it touches four at most. Items of no size leave
  // the cell size at 0 and go to the unfiled list, which stays valid once a size is chosen.
  if (cellSize <= 0) {
    const double side = std::max(item.XMax - item.XMin, item.YMax - item.YMin);
    if (std::isfinite(side) && side > 0) cellSize = 2 * side;
  }
  const auto range = CellsOf(item.XMin, item.YMin, item.XMax, item.YMax);
  if (!range) {
    unfiled.push_back(index);
    return;
  }
  for (std::int64_t x = range->X0; x <= range->X1; ++x)
    for (std::int64_t y = range->Y0; y <= range->Y1; ++y) cells[Key(x, y)].push_back(index);
}

std::optional<std::size_t> TGIS_LabelGrid::FirstOverlapping(
    const std::vector<TGIS_ExtentUid>& _items, const TGIS_Extent& _rect) const {
  std::size_t first = std::numeric_limits<std::size_t>::max();
  // Keeping the lowest index makes the result independent of the order cells are visited in, and
  // lets an item turn up in several cells without harm.
  const auto consider = [&](std::uint32_t _index) {
    if (_index < first && !Apart(_items[_index], _rect)) first = _index;
  };
  const auto range = CellsOf(_rect.XMin, _rect.YMin, _rect.XMax, _rect.YMax);
  if (!range) {
    // A place the cells cannot hold is tested against every stored one.
    for (std::size_t i = 0; i < _items.size() && first == std::numeric_limits<std::size_t>::max(); ++i)
      consider(static_cast<std::uint32_t>(i));
  } else {
    for (const std::uint32_t index : unfiled) consider(index);
    for (std::int64_t x = range->X0; x <= range->X1; ++x) {
      for (std::int64_t y = range->Y0; y <= range->Y1; ++y) {
        const auto cell = cells.find(Key(x, y));
        if (cell == cells.end()) continue;
        for (const std::uint32_t index : cell->second) consider(index);
      }
    }
  }
  if (first == std::numeric_limits<std::size_t>::max()) return std::nullopt;
  return first;
}
