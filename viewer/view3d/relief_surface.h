#pragma once

#include <memory>
#include <vector>

#include "foundation/point.h"
#include "foundation/shared_types.h"

namespace view3d {

// The ground a relief mesh draws, in map units: the grid's cells (row 0 at the north) spread
// over an extent, their values at the cells' middles joined by the mesh's triangles. Between
// the outermost middles and the extent's edge the border cells' surface runs on level.
class ReliefSurface {
 public:
  ReliefSurface(std::shared_ptr<const TGIS_GridArray> _grid, const TGIS_Extent& _extent);

  // The height of the drawn ground at a map point; NaN outside the extent and where no triangle
  // covers the point (a cell without data).
  double HeightAt(double _x, double _y) const { return HeightAt(_x, _y, _x, _y); }
  // The height at (`_x`, `_y`) of the plane of ground under (`_nearX`, `_nearY`): the ends of a
  // piece of line between two crossings take the plane under its middle, so that the edge of a
  // triangle beside a cell without data is not read as the hole's.
  double HeightAt(double _x, double _y, double _nearX, double _nearY) const;

  // Where the segment from `_a` to `_b` crosses the mesh's edges and the extent's edge, as
  // fractions of its length in (0, 1), ascending: between two of them the ground under the
  // segment is one plane, so a line cut there lies on the drawn ground.
  std::vector<double> Crossings(const TGIS_Point& _a, const TGIS_Point& _b) const;

 private:
  // Grid coordinates of a map point: columns eastwards and rows southwards, 0 at the first
  // cell's middle.
  double ColumnOf(double _x) const;
  double RowOf(double _y) const;
  bool HasData(int _row, int _column) const;
  // The height at grid point (`_u`, `_v`) of the plane of the triangle of the square whose
  // north-west cell is (`_r`, `_c`) that holds the near grid point; NaN where that triangle is not
  // drawn.
  double SquareHeight(int _r, int _c, double _nearU, double _nearV, double _u, double _v) const;

  std::shared_ptr<const TGIS_GridArray> grid;
  TGIS_Extent extent;
  int rows;
  int columns;
};

}  // namespace view3d
