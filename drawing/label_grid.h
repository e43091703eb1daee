#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "foundation/point.h"

struct TGIS_ExtentUid;

// A uniform grid over the places labels took during one paint, so that a new place is tested
// against the labels near it rather than every label stored. The cell size follows the first
// label of some size (about twice its larger side), since the labels of one paint are of one
// scale. A place that spans too many cells, or lies beyond what the cells can number (infinite
// or not a number included), is kept in a short list that every query scans, so that the
// answers stay exactly those of a scan of all places.
class TGIS_LabelGrid {
 public:
  void Clear();
  // Files item `_index` of `_items` (its place already stored there).
  void Insert(const std::vector<TGIS_ExtentUid>& _items, std::size_t _index);
  // The first stored item (in the order of storing) whose place overlaps `_rect`, extents that
  // only touch included; nothing when none does.
  std::optional<std::size_t> FirstOverlapping(const std::vector<TGIS_ExtentUid>& _items,
                                              const TGIS_Extent& _rect) const;

 private:
  struct CellRange {
    std::int64_t X0, Y0, X1, Y1;
  };
  std::optional<CellRange> CellsOf(double _xMin, double _yMin, double _xMax, double _yMax) const;
  static std::uint64_t Key(std::int64_t _x, std::int64_t _y);

  double cellSize = 0;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells;
  std::vector<std::uint32_t> unfiled;
};
