#include "geometry/box_grid.h"

#include <algorithm>
#include <cmath>

namespace geometry {
namespace {

bool IsEmpty(const TGIS_Extent& _box) { return _box.XMin > _box.XMax || _box.YMin > _box.YMax; }

bool IsFinite(const TGIS_Extent& _box) {
  return std::isfinite(_box.XMin) && std::isfinite(_box.YMin) && std::isfinite(_box.XMax) &&
         std::isfinite(_box.YMax);
}

}  // namespace

std::size_t BoxGrid::Cell(double _v, double _from, double _size, std::size_t _count) {
  const double k = std::floor((_v - _from) / _size);
  if (!(k > 0)) return 0;
  return k >= static_cast<double>(_count - 1) ? _count - 1 : static_cast<std::size_t>(k);
}

BoxGrid::BoxGrid(std::span<const TGIS_Extent> _boxes, WideBoxes _wide) {
  TGIS_Extent all = GisMakeEmptyExtent();
  std::size_t count = 0;
  for (std::size_t b = 0; b < _boxes.size(); ++b) {
    const TGIS_Extent& box = _boxes[b];
    if (IsEmpty(box)) continue;
    if (!IsFinite(box)) {
      aside.push_back(b);
      continue;
    }
    all = count == 0 ? box : GisExtentUnion(all, box);
    ++count;
  }
  const double spanX = all.XMax - all.XMin;
  const double spanY = all.YMax - all.YMin;
  // Coordinates farther apart than doubles reach have no cells to measure: one cell holds all.
  if (count > 0 && std::isfinite(spanX) && std::isfinite(spanY)) {
    // Cells about square, about one per box (at most two per box however far the sides' ratio
    // goes); a box of no height or no width is cut one way only.
    const double most = static_cast<double>(count);
    if (spanX > 0 && spanY > 0) {
      columns = static_cast<std::size_t>(
          std::clamp(std::ceil(std::sqrt(most * (spanX / spanY))), 1.0, most));
      rows = std::max<std::size_t>(1, (count + columns - 1) / columns);
    } else {
      columns = spanX > 0 ? count : 1;
      rows = spanY > 0 ? count : 1;
    }
    left = all.XMin;
    bottom = all.YMin;
    if (spanX > 0) width = spanX / static_cast<double>(columns);
    if (spanY > 0) height = spanY / static_cast<double>(rows);
  }
  // Filed in two passes, the count of each cell and then the boxes, in the boxes' order, which
  // each cell keeps.
  const auto cells = [&](const TGIS_Extent& _box) {
    return (Column(_box.XMax) - Column(_box.XMin) + 1) * (Row(_box.YMax) - Row(_box.YMin) + 1);
  };
  const auto setAside = [&](const TGIS_Extent& _box) {
    return _wide == WideBoxes::kSetAside && cells(_box) > kMostCells;
  };
  cellFrom.assign(columns * rows + 1, 0);
  std::size_t entries = 0;
  for (std::size_t b = 0; b < _boxes.size(); ++b) {
    const TGIS_Extent& box = _boxes[b];
    if (IsEmpty(box) || !IsFinite(box)) continue;
    if (setAside(box)) {
      aside.push_back(b);
      continue;
    }
    entries += cells(box);
    if (entries > kMostCells * count) {
      complete = false;
      cellFrom.assign(2, 0);
      columns = rows = 1;
      return;
    }
    EachCell(box, [&](std::size_t _cell) { ++cellFrom[_cell + 1]; });
  }
  std::sort(aside.begin(), aside.end());
  double read = 0;
  for (std::size_t cell = 1; cell < cellFrom.size(); ++cell)
    read += static_cast<double>(cellFrom[cell]) * static_cast<double>(cellFrom[cell]);
  crowding = count == 0 ? 0 : read / static_cast<double>(count) + static_cast<double>(aside.size());
  for (std::size_t cell = 1; cell < cellFrom.size(); ++cell) cellFrom[cell] += cellFrom[cell - 1];
  filed.resize(cellFrom.back());
  KeptVector<std::uint32_t> next(cellFrom.begin(), cellFrom.end() - 1);
  for (std::size_t b = 0; b < _boxes.size(); ++b) {
    const TGIS_Extent& box = _boxes[b];
    if (IsEmpty(box) || !IsFinite(box) || setAside(box)) continue;
    EachCell(box, [&](std::size_t _cell) {
      filed[next[_cell]++] = {box, static_cast<std::uint32_t>(b)};
    });
  }
}

}  // namespace geometry
