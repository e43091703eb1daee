#include "viewer/view3d/relief_surface.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "viewer/view3d/relief_mesh.h"

namespace view3d {

namespace {

// A grid point this near a line of the mesh (in cells) lies on it: a cell's middle computed from
// map units lands a rounding away from its grid line.
constexpr double kOnLine = 1e-9;

}  // namespace

ReliefSurface::ReliefSurface(std::shared_ptr<const TGIS_GridArray> _grid,
                             const TGIS_Extent& _extent)
    : grid(std::move(_grid)),
      extent(_extent),
      rows(static_cast<int>(grid->size())),
      columns(rows > 0 ? static_cast<int>((*grid)[0].size()) : 0) {}

double ReliefSurface::ColumnOf(double _x) const {
  return (_x - extent.XMin) / (extent.XMax - extent.XMin) * columns - 0.5;
}

double ReliefSurface::RowOf(double _y) const {
  return (extent.YMax - _y) / (extent.YMax - extent.YMin) * rows - 0.5;
}

bool ReliefSurface::HasData(int _row, int _column) const {
  return !IsNoData((*grid)[_row][_column]);
}

double ReliefSurface::SquareHeight(int _r, int _c, double _nearU, double _nearV, double _u,
                                   double _v) const {
  const auto at = [&](int _dr, int _dc) {
    return static_cast<double>((*grid)[_r + _dr][_c + _dc]);
  };
  const bool nw = HasData(_r, _c), ne = HasData(_r, _c + 1);
  const bool sw = HasData(_r + 1, _c), se = HasData(_r + 1, _c + 1);
  // u runs east and v south, 0 at the square's north-west corner. On the diagonal both triangles
  // hold the near point: the first of them that is drawn gives the plane.
  const double fu = _u - _c, fv = _v - _r;
  const double nu = _nearU - _c, nv = _nearV - _r;
  if (nu < -kOnLine || nu > 1 + kOnLine || nv < -kOnLine || nv > 1 + kOnLine) return NAN;
  if (SplitsNorthWestToSouthEast(nw, se)) {
    if (nu >= nv - kOnLine && ne)
      return at(0, 0) + (at(0, 1) - at(0, 0)) * fu + (at(1, 1) - at(0, 1)) * fv;
    if (nv >= nu - kOnLine && sw)
      return at(0, 0) + (at(1, 0) - at(0, 0)) * fv + (at(1, 1) - at(1, 0)) * fu;
    return NAN;
  }
  if (nu + nv <= 1 + kOnLine && nw && ne && sw)
    return at(0, 0) + (at(0, 1) - at(0, 0)) * fu + (at(1, 0) - at(0, 0)) * fv;
  if (nu + nv >= 1 - kOnLine && sw && se && ne)
    return at(1, 1) + (at(1, 0) - at(1, 1)) * (1 - fu) + (at(0, 1) - at(1, 1)) * (1 - fv);
  return NAN;
}

double ReliefSurface::HeightAt(double _x, double _y, double _nearX, double _nearY) const {
  if (!(_nearX >= extent.XMin && _nearX <= extent.XMax && _nearY >= extent.YMin &&
        _nearY <= extent.YMax))
    return NAN;
  // A grid of one row or column makes no triangle: the cell holding the point stands for it.
  if (rows < 2 || columns < 2) return GridValueAt(*grid, extent, _nearX, _nearY);
  // The triangle is the one under the near point; its plane is read at the other. A near point
  // on the line between two squares (a cell's middle, most often) lies in both: the first that
  // has a triangle drawn there gives it.
  const double nearU = std::clamp(ColumnOf(_nearX), 0.0, columns - 1.0);
  const double nearV = std::clamp(RowOf(_nearY), 0.0, rows - 1.0);
  const double u = std::clamp(ColumnOf(_x), 0.0, columns - 1.0);
  const double v = std::clamp(RowOf(_y), 0.0, rows - 1.0);
  // The squares on either side of a line the near point lies on, within rounding.
  const auto square = [](double _at, int _count) {
    return std::clamp(static_cast<int>(std::floor(_at)), 0, _count - 2);
  };
  for (const int column : {square(nearU - kOnLine, columns), square(nearU + kOnLine, columns)})
    for (const int row : {square(nearV - kOnLine, rows), square(nearV + kOnLine, rows)}) {
      const double height = SquareHeight(row, column, nearU, nearV, u, v);
      if (!std::isnan(height)) return height;
    }
  return NAN;
}

std::vector<double> ReliefSurface::Crossings(const TGIS_Point& _a, const TGIS_Point& _b) const {
  // The part of the segment over the extent (Liang and Barsky's clipping).
  double t0 = 0, t1 = 1;
  const double dx = _b.X - _a.X, dy = _b.Y - _a.Y;
  const auto clip = [&](double _p, double _q) {
    if (_p == 0) return _q >= 0;
    const double t = _q / _p;
    if (_p < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    return t0 <= t1;
  };
  if (!(clip(-dx, _a.X - extent.XMin) && clip(dx, extent.XMax - _a.X) &&
        clip(-dy, _a.Y - extent.YMin) && clip(dy, extent.YMax - _a.Y)))
    return {};
  std::vector<double> cuts{t0, t1};
  if (rows > 0 && columns > 0) {
    const double ua = ColumnOf(_a.X), ub = ColumnOf(_b.X);
    const double va = RowOf(_a.Y), vb = RowOf(_b.Y);
    // The mesh's edges: the columns and rows of the cells' middles and both diagonals of each
    // square (cutting at the diagonal a square does not use leaves the line on its plane).
    const struct {
      double from, to, low, high;
    } families[] = {
        {ua, ub, 0.0, columns - 1.0},
        {va, vb, 0.0, rows - 1.0},
        {ua - va, ub - vb, 1.0 - rows, columns - 1.0},
        {ua + va, ub + vb, 0.0, rows + columns - 2.0},
    };
    for (const auto& f : families) {
      if (f.from == f.to) continue;
      const double s0 = f.from + (f.to - f.from) * t0;
      const double s1 = f.from + (f.to - f.from) * t1;
      const double first = std::max(std::ceil(std::min(s0, s1)), f.low);
      const double last = std::min(std::floor(std::max(s0, s1)), f.high);
      for (double k = first; k <= last; ++k) cuts.push_back((k - f.from) / (f.to - f.from));
    }
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<double> inside;
  for (const double t : cuts)
    if (t > 0 && t < 1 && (inside.empty() || t - inside.back() > 1e-12)) inside.push_back(t);
  return inside;
}

}  // namespace view3d
