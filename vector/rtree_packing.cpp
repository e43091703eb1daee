/*
 * Sorts the entries of one tree level in place, first by x over the whole list and then by y
 * within each slice. The caller then cuts the list into consecutive pages.
 */
#include "vector/rtree_packing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vector {

namespace {

// Twice the centre; a NaN (from a broken shape) sorts last, so that sorting stays well defined.
double SortKey(double _min, double _max) {
  const double key = _min + _max;
  return std::isnan(key) ? std::numeric_limits<double>::infinity() : key;
}

bool ByX(const TGIS_RTreeItem& _a, const TGIS_RTreeItem& _b) {
  return SortKey(_a.Extent.XMin, _a.Extent.XMax) < SortKey(_b.Extent.XMin, _b.Extent.XMax);
}

bool ByY(const TGIS_RTreeItem& _a, const TGIS_RTreeItem& _b) {
  return SortKey(_a.Extent.YMin, _a.Extent.YMax) < SortKey(_b.Extent.YMin, _b.Extent.YMax);
}

}  // namespace

void OrderForPacking(std::vector<TGIS_RTreeItem>& _entries, std::int32_t _perPage) {
  const std::size_t perPage = static_cast<std::size_t>(std::max(_perPage, 1));
  // Divisions round up. With 100 entries at 13 per page there are 8 pages and 3 slices of up to 3
  // pages, giving runs of 39, 39 and 22 entries.
  const std::size_t pages = (_entries.size() + perPage - 1) / perPage;
  // Entries that share a single page need no particular order.
  if (pages <= 1) return;
  const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(pages))));
  const std::size_t perSlice = ((pages + slices - 1) / slices) * perPage;
  std::sort(_entries.begin(), _entries.end(), ByX);
  for (std::size_t first = 0; first < _entries.size(); first += perSlice) {
    const std::size_t last = std::min(first + perSlice, _entries.size());
    std::sort(_entries.begin() + static_cast<std::ptrdiff_t>(first),
              _entries.begin() + static_cast<std::ptrdiff_t>(last), ByY);
  }
}

}  // namespace vector
