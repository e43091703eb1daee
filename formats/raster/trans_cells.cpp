// The cell mesh of a warping request: each cell's corners go through the full conversion, the
// mapped cell is split into two triangles (folded cells are pulled straight first), and each
// triangle gets an affine map from local output pixels back to work-raster pixels.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "formats/raster/pixel_arith.h"
#include "foundation/orientation.h"
#include "formats/raster/trans_class.h"

using raster::RoundEven64;
using raster::Trunc64;

namespace {

int Sign(double _v) { return (_v > 0) - (_v < 0); }

double VectorAngle(const TGIS_Point& _v) {
  if (_v.X == 0) return _v.Y > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  const double a = std::atan2(_v.Y, _v.X);
  return a < 0 ? a + 2 * std::numbers::pi : a;
}

using Matrix = std::array<double, 4>;

Matrix Multiply(const Matrix& _a, const Matrix& _b) {
  return {_a[0] * _b[0] + _a[1] * _b[2], _a[0] * _b[1] + _a[1] * _b[3],
          _a[2] * _b[0] + _a[3] * _b[2], _a[2] * _b[1] + _a[3] * _b[3]};
}

TGIS_Point Minus(const TGIS_Point& _a, const TGIS_Point& _b) { return {_a.X - _b.X, _a.Y - _b.Y}; }

}  // namespace

T_TransClass::Corners T_TransClass::CellCorners(int32_t _row, int32_t _column) const {
  const TGIS_Extent& ur = req.mesh;
  double x0 = ur.XMin + _column * req.cx;
  if (_column > 0) x0 -= req.w;
  double y0 = ur.YMin + _row * req.cy;
  if (_row > 0) y0 -= req.h;
  double y1 = ur.YMin + (_row + 1) * req.cy;
  if (_row < req.prows_max) y1 += req.h;
  y1 = std::min(y1, ur.YMax);
  double x1 = ur.XMin + (_column + 1) * req.cx;
  if (_column < req.pcols_max) x1 += req.w;
  x1 = std::min(x1, ur.XMax);
  return {TGIS_Point{x0, y0}, TGIS_Point{x0, y1}, TGIS_Point{x1, y1}, TGIS_Point{x1, y0}};
}

bool T_TransClass::SameSide(const TGIS_Point& _p, const TGIS_Point& _q) {
  const int a = Sign(foundation::OrientationDeterminant({0, 0}, {0, 1}, _p));
  const TGIS_Point o = ProjectPoint({0, 0});
  const TGIS_Point u = ProjectPoint({0, 1});
  return a == Sign(foundation::OrientationDeterminant(o, u, _q));
}

void T_TransClass::PullCorner(int _bad, int _good) {
  const TGIS_Point step = {(inPoints[_good].X - inPoints[_bad].X) / 20,
                           (inPoints[_good].Y - inPoints[_bad].Y) / 20};
  for (int n = 1; n <= 20; ++n) {
    const TGIS_Point c{inPoints[_bad].X + n * step.X, inPoints[_bad].Y + n * step.Y};
    const TGIS_Point m = ProjectPoint(c);
    if (SameSide(c, m)) {
      trPoints[_bad] = m;
      return;
    }
  }
}

bool T_TransClass::SplitCell() {
  const Corners& t = trPoints;
  double a = -foundation::OrientationDeterminant(t[0], t[1], t[2]);
  double b = -foundation::OrientationDeterminant(t[2], t[3], t[0]);
  int mode = 0;
  double d = 0;
  // A cell turned against the rest of the mapping has corners on both sides of a seam.
  if ((a > 0 && b > 0 && req.orientation < 0) || (a < 0 && b < 0 && req.orientation > 0))
    return false;
  if (a > 0 && b > 0) {
    d = std::min(a, b) / std::max(a, b);
  } else if (a < 0 && b < 0) {
    mode = 3;
    d = std::min(-a, -b) / std::max(-a, -b);
  } else {
    std::array<bool, 4> ok{};
    for (int k = 0; k < 4; ++k) ok[k] = SameSide(inPoints[k], trPoints[k]);
    if (!(ok[0] || ok[1] || ok[2] || ok[3])) return false;
    static constexpr int kPartners[4][3] = {{3, 1, 2}, {2, 0, 3}, {1, 3, 0}, {0, 2, 1}};
    for (int k = 0; k < 4; ++k) {
      if (ok[k]) continue;
      for (const int partner : kPartners[k])
        if (ok[partner]) {
          PullCorner(k, partner);
          break;
        }
    }
    a = -foundation::OrientationDeterminant(t[0], t[1], t[2]);
    b = -foundation::OrientationDeterminant(t[2], t[3], t[0]);
    d = a > req.veryClose && b > req.veryClose ? std::min(a, b) / std::max(a, b) : -1;
  }
  if (1 - d > req.veryClose) {
    const double a2 = -foundation::OrientationDeterminant(t[1], t[2], t[3]);
    const double b2 = -foundation::OrientationDeterminant(t[3], t[0], t[1]);
    if (!(a2 > 0 && b2 > 0)) return false;
    if (std::min(a2, b2) / std::max(a2, b2) > d) mode = 1;
  }
  switch (mode) {
    case 1:
      cwPart = {1, 3, 0};
      ccwPart = {1, 3, 2};
      break;
    case 3:
      cwPart = {0, 2, 1};
      ccwPart = {0, 2, 3};
      break;
    default:
      cwPart = {0, 2, 3};
      ccwPart = {0, 2, 1};
  }
  return true;
}

T_TransClass::CellUse T_TransClass::PrepareCell(const Corners& _corners) {
  inPoints = _corners;
  for (int k = 0; k < 4; ++k) {
    trPoints[k] = ProjectPoint(inPoints[k]);
    if (RangeError) return CellUse::Unmapped;
  }
  if (!SplitCell()) return CellUse::Unmapped;
  double minX = trPoints[0].X, maxX = minX, minY = trPoints[0].Y, maxY = minY;
  for (const TGIS_Point& p : trPoints) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  const TGIS_Extent& r = req.r_p_extent;
  if (minX >= r.XMax || minY >= r.YMax || maxX <= r.XMin || maxY <= r.YMin) return CellUse::Misses;
  // The differences are taken before the conversion, which saturates: two saturated rows could
  // not be subtracted.
  row_start = Trunc64(std::trunc(minY / req.ph) - std::trunc(req.dyy / req.ph));
  row_stop = RoundEven64(std::nearbyint(maxY / req.ph) - std::nearbyint(req.dyy / req.ph));
  col_start = RoundEven64((minX - req.dxx) / req.pw);
  col_stop = RoundEven64((maxX - req.dxx) / req.pw);
  const int64_t lastRow = std::max<int64_t>(0, req.maxrow_out);
  const int64_t lastColumn = std::max<int64_t>(0, req.maxcol_out);
  row_start = std::clamp<int64_t>(row_start, 0, lastRow);
  row_stop = std::clamp<int64_t>(row_stop, 0, lastRow);
  col_start = std::clamp<int64_t>(col_start, 0, lastColumn);
  col_stop = std::clamp<int64_t>(col_stop, 0, lastColumn);
  cellMinX = minX;
  cellMinY = minY;
  lpw = (maxX - minX) / static_cast<double>(std::abs(col_stop - col_start) + 1);
  lph = (maxY - minY) / static_cast<double>(std::abs(row_stop - row_start) + 1);
  // A window collapsed to a line is refused. The bound is in output units, but never above a
  // thousandth of an output pixel: far enlarged, a whole pixel is smaller than 1e-7 units.
  if (lpw < std::min(1e-7, 1e-3 * req.pw) || lph < std::min(1e-7, 1e-3 * req.ph))
    return CellUse::Misses;
  const TGIS_Extent& ur = req.ur_up_extent;
  for (int k = 0; k < 4; ++k) {
    // Work pixel (c, r) covers c .. c + 1 from the source area's corner; its centre is the
    // integer position, so the corner lies half a pixel before it.
    inPoints[k] = {(inPoints[k].X - ur.XMin) / req.w - 0.5, (inPoints[k].Y - ur.YMin) / req.h - 0.5};
    trPoints[k] = {(trPoints[k].X - minX) / lpw, (trPoints[k].Y - minY) / lph};
  }
  ComputeMatrices();
  return CellUse::Usable;
}

bool T_TransClass::CellFits(const Corners& _corners) {
  const TGIS_Extent& ur = req.ur_up_extent;
  const double x0 = _corners[0].X, x1 = _corners[2].X, y0 = _corners[0].Y, y1 = _corners[2].Y;
  const double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
  // The quarters' centres too: a conversion that bends one way on one side of the cell's middle
  // and back the other way beyond it (Mercator about the equator, under a cell reaching as far
  // north as south) meets the triangles at the centre and the sides' middles, and strays from
  // them half way between.
  const double xa = (3 * x0 + x1) / 4, xb = (x0 + 3 * x1) / 4;
  const double ya = (3 * y0 + y1) / 4, yb = (y0 + 3 * y1) / 4;
  for (const TGIS_Point& p : {TGIS_Point{xm, ym}, TGIS_Point{x0, ym}, TGIS_Point{x1, ym},
                              TGIS_Point{xm, y0}, TGIS_Point{xm, y1}, TGIS_Point{xa, ya},
                              TGIS_Point{xa, yb}, TGIS_Point{xb, ya}, TGIS_Point{xb, yb}}) {
    const TGIS_Point q = ProjectPoint(p);
    if (RangeError) return false;
    // A side's middle may lie a hair outside the mapped cell where the conversion bends: it is
    // held to the nearer of the two triangles' maps, as the pixels beside it are.
    const TGIS_Point local{(q.X - cellMinX) / lpw, (q.Y - cellMinY) / lph};
    const TGIS_Point want{(p.X - ur.XMin) / req.w - 0.5, (p.Y - ur.YMin) / req.h - 0.5};
    double off = 1e300;
    for (const Matrix* m : {&cwTrMatrix, &ccwTrMatrix}) {
      const double dx = local.X - mpt.X, dy = local.Y - mpt.Y;
      const TGIS_Point s{(*m)[0] * dx + (*m)[1] * dy + mpi.X, (*m)[2] * dx + (*m)[3] * dy + mpi.Y};
      off = std::min(off, std::max(std::abs(s.X - want.X), std::abs(s.Y - want.Y)));
    }
    if (!(off <= kCellFit)) return false;
  }
  return true;
}

std::array<T_TransClass::Corners, 4> T_TransClass::SplitCorners(const Corners& _corners) const {
  const double x0 = _corners[0].X, x1 = _corners[2].X, y0 = _corners[0].Y, y1 = _corners[2].Y;
  const double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
  const double ox = (x1 - x0) / 200, oy = (y1 - y0) / 200;
  const auto cell = [](double _x0, double _y0, double _x1, double _y1) {
    return Corners{TGIS_Point{_x0, _y0}, TGIS_Point{_x0, _y1}, TGIS_Point{_x1, _y1},
                   TGIS_Point{_x1, _y0}};
  };
  return {cell(x0, y0, xm + ox, ym + oy), cell(xm - ox, y0, x1, ym + oy),
          cell(x0, ym - oy, xm + ox, y1), cell(xm - ox, ym - oy, x1, y1)};
}

void T_TransClass::TriangleMatrix(int _k, double _a, double _b, Matrix& _m) const {
  const double vc = req.veryClose;
  const TGIS_Point p = Minus(inPoints[_k], mpi);
  const TGIS_Point q = Minus(trPoints[_k], mpt);
  const double ca = std::cos(_a), sa = std::sin(_a), cb = std::cos(_b), sb = std::sin(_b);
  const TGIS_Point pp{p.X * ca + p.Y * sa, p.Y * ca - p.X * sa};
  const TGIS_Point qq{q.X * cb + q.Y * sb, q.Y * cb - q.X * sb};
  const double scY = std::abs(qq.Y) > vc ? pp.Y / qq.Y : 1;
  double shX = std::abs(pp.Y) > vc ? (pp.X - qq.X * scX) / pp.Y : 0;
  if (std::abs(shX) <= vc) shX = 0;
  const Matrix ra{ca, -sa, sa, ca};
  const Matrix rb{cb, sb, -sb, cb};
  const Matrix k{scX, 0, 0, scY};
  const Matrix s{1, shX, 0, 1};
  _m = Multiply(Multiply(Multiply(ra, s), k), rb);
  // Rounding noise is cleared below veryClose, or below that share of the largest element when
  // that is less than 1: far enlarged, a whole output pixel moves less than veryClose of a work
  // pixel, and clearing at the absolute bound would freeze the map on one point.
  double largest = 0;
  for (const double e : _m) largest = std::max(largest, std::abs(e));
  const double noise = vc * std::min(1.0, largest);
  for (double& e : _m)
    if (std::abs(e) < noise) e = 0;
}

void T_TransClass::ComputeMatrices() {
  mpi = inPoints[cwPart[0]];
  mpt = trPoints[cwPart[0]];
  const TGIS_Point u = Minus(inPoints[cwPart[1]], mpi);
  const TGIS_Point v = Minus(trPoints[cwPart[1]], mpt);
  const double a = VectorAngle(u);
  const double b = VectorAngle(v);
  scX = (u.X * std::cos(a) + u.Y * std::sin(a)) / (v.X * std::cos(b) + v.Y * std::sin(b));
  TriangleMatrix(cwPart[2], a, b, cwTrMatrix);
  TriangleMatrix(ccwPart[2], a, b, ccwTrMatrix);
}

TGIS_Point T_TransClass::LocalPoint(int32_t _nk, int32_t _ni) const {
  const double x = req.r_p_extent.XMin + (_nk + 0.5) * req.pw;
  const double y = req.r_p_extent.YMin + (_ni + 0.5) * req.ph;
  return {(x - cellMinX) / lpw, (y - cellMinY) / lph};
}

bool T_TransClass::CellToSource(const TGIS_Point& _local, TGIS_Point& _source) const {
  const auto inside = [&](const std::array<int, 3>& _part, bool _ccw) {
    for (int i = 0; i < 3; ++i) {
      const double c = foundation::OrientationDeterminant(trPoints[_part[i]], trPoints[_part[(i + 1) % 3]], _local);
      if (_ccw ? !(c >= 0) : !(c <= 0)) return false;
    }
    return true;
  };
  const Matrix* m = nullptr;
  if (inside(ccwPart, true))
    m = &ccwTrMatrix;
  else if (inside(cwPart, false))
    m = &cwTrMatrix;
  else
    return false;
  const double dx = _local.X - mpt.X, dy = _local.Y - mpt.Y;
  _source = {(*m)[0] * dx + (*m)[1] * dy + mpi.X, (*m)[2] * dx + (*m)[3] * dy + mpi.Y};
  return true;
}
