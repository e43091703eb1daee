#pragma once

// The one search for the boxes that hold a point: the boxes filed in a uniform grid of about as
// many cells as boxes, each in every cell it covers, so that the boxes holding a point are among
// those of the one cell it falls in (the faces of an overlay, hundreds of thousands side by
// side, are found in about constant time each). A box whose bounds are not finite is set aside
// and asked about every point, and so, where asked, is a box that would take more than a few
// cells; an empty box (its least bound above its greatest) is left out.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/point.h"
#include "geometry/kept_blocks.h"

namespace geometry {

class BoxGrid {
 public:
  static constexpr std::size_t kMostCells = 16;

  // What becomes of a box that would take more than kMostCells cells: set aside, or filed in
  // all of them as long as the boxes take no more than kMostCells cells each in the mean (past
  // that nothing is filed, and the grid is incomplete).
  enum class WideBoxes { kSetAside, kFiled };

  // The boxes are copied into the cells; box k is told by its number k.
  BoxGrid(std::span<const TGIS_Extent> _boxes, WideBoxes _wide);

  // Whether every box with finite bounds is filed or set aside.
  bool Complete() const { return complete; }

  // Calls `_visit(k)` for each box filed in the point's cell, numbered below `_before`, that
  // holds the point, edges included, in the order of their numbers. The boxes set aside are not
  // among them.
  template <class Visit>
  void ForEachHolding(const TGIS_Point& _p, std::size_t _before, Visit&& _visit) const {
    const std::size_t cell = Row(_p.Y) * columns + Column(_p.X);
    for (std::size_t k = cellFrom[cell]; k < cellFrom[cell + 1] && filed[k].box < _before; ++k) {
      // The four tests taken together: which boxes of a crowded cell hold the point is too
      // irregular for branches to foresee.
      const TGIS_Extent& box = filed[k].extent;
      if (static_cast<int>(box.XMin <= _p.X) & static_cast<int>(_p.X <= box.XMax) &
          static_cast<int>(box.YMin <= _p.Y) & static_cast<int>(_p.Y <= box.YMax))
        _visit(std::size_t{filed[k].box});
    }
  }

  // The boxes set aside, by number.
  const std::vector<std::size_t>& Aside() const { return aside; }

  // How many boxes a point reads in the mean, over points spread as the boxes are: those of
  // its cell and those set aside.
  double Crowding() const { return crowding; }

 private:
  // The column and row of a coordinate, clamped to the grid: monotone, so that a point in a box
  // falls in a cell of the box's range whatever the rounding.
  std::size_t Column(double _x) const { return Cell(_x, left, width, columns); }
  std::size_t Row(double _y) const { return Cell(_y, bottom, height, rows); }
  static std::size_t Cell(double _v, double _from, double _size, std::size_t _count);
  // Calls `_file(cell)` for each cell the box covers.
  template <class File>
  void EachCell(const TGIS_Extent& _box, File&& _file) const {
    const std::size_t c0 = Column(_box.XMin), c1 = Column(_box.XMax);
    for (std::size_t r = Row(_box.YMin); r <= Row(_box.YMax); ++r)
      for (std::size_t c = c0; c <= c1; ++c) _file(r * columns + c);
  }

  double left = 0;
  double bottom = 0;
  double width = 1;
  double height = 1;
  std::size_t columns = 1;
  std::size_t rows = 1;
  // The boxes filed in cell k (row by row) from cellFrom[k] to cellFrom[k + 1], each with its
  // extent, so that a cell is read straight through.
  struct Filed {
    TGIS_Extent extent;
    std::uint32_t box;
  };
  KeptVector<std::uint32_t> cellFrom{0, 0};
  KeptVector<Filed> filed;
  std::vector<std::size_t> aside;
  double crowding = 0;
  bool complete = true;
};

}  // namespace geometry
