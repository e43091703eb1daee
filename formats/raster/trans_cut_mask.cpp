// The cutting mask: the layer's cutting polygon, carried into the target's pixels, filled by the
// even-odd rule together with its one-pixel outline.

#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/raster/pixel_arith.h"
#include "formats/raster/trans_class.h"
#include "shapes/shape_polygon.h"

namespace {

constexpr uint8_t kInside = 0;
constexpr uint8_t kOutside = 255;

// Marks the cells a one-pixel pen touches from `_a` to `_b`. The segment is first cut to the
// grid's box (one cell wider), so that far-away coordinates cost nothing.
void DrawOutline(foundation::ByteGrid& _grid, TGIS_Point _a, TGIS_Point _b) {
  const double lo[2] = {-1, -1};
  const double hi[2] = {static_cast<double>(_grid.Width()), static_cast<double>(_grid.Height())};
  double t0 = 0, t1 = 1;
  const double p0[2] = {_a.X, _a.Y};
  const double d[2] = {_b.X - _a.X, _b.Y - _a.Y};
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0) {
      if (p0[axis] < lo[axis] || p0[axis] > hi[axis]) return;
      continue;
    }
    double ta = (lo[axis] - p0[axis]) / d[axis];
    double tb = (hi[axis] - p0[axis]) / d[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (!(t0 <= t1)) return;
  }
  const TGIS_Point s{_a.X + t0 * d[0], _a.Y + t0 * d[1]};
  const TGIS_Point e{_a.X + t1 * d[0], _a.Y + t1 * d[1]};
  const double steps = std::ceil(std::max(std::abs(e.X - s.X), std::abs(e.Y - s.Y)));
  const auto n = static_cast<long long>(steps);
  for (long long i = 0; i <= n; ++i) {
    const double t = n == 0 ? 0 : static_cast<double>(i) / static_cast<double>(n);
    const long long c = std::llround(s.X + t * (e.X - s.X));
    const long long r = std::llround(s.Y + t * (e.Y - s.Y));
    if (_grid.Contains(c, r)) _grid.SetCell(static_cast<int>(c), static_cast<int>(r), kInside);
  }
}

}  // namespace

void T_TransClass::BuildCutMask(const TGIS_Extent& _extent, int32_t _width, int32_t _height) {
  cutMask.reset();
  if (!cutpolygon || _width <= 0 || _height <= 0) return;
  // The polygon's points are taken as they stand, in no piece's turn.
  turn = 0;
  const double ew = _extent.XMax - _extent.XMin;
  const double eh = _extent.YMax - _extent.YMin;
  if (ew == 0 || eh == 0 || !std::isfinite(ew) || !std::isfinite(eh)) return;
  const double sx = _width / ew;
  const double sy = _height / eh;

  std::vector<foundation::ScanRing> rings;
  for (int part = 0; part < cutpolygon->GetNumParts(); ++part) {
    foundation::ScanRing ring;
    const int size = cutpolygon->GetPartSize(part);
    for (int i = 0; i < size; ++i) {
      const TGIS_Point m = ProjectPoint(cutpolygon->GetPoint(part, i));
      ring.push_back({static_cast<double>(raster::RoundEven((m.X - _extent.XMin) * sx)),
                      static_cast<double>(raster::RoundEven((m.Y - _extent.YMin) * sy))});
    }
    if (!ring.empty()) rings.push_back(std::move(ring));
  }
  auto mask = std::make_unique<foundation::ByteGrid>(_width, _height, kOutside);
  foundation::ScanFillEvenOdd(*mask, rings, kInside);
  for (const foundation::ScanRing& ring : rings)
    for (std::size_t i = 0; i < ring.size(); ++i)
      DrawOutline(*mask, ring[i], ring[(i + 1) % ring.size()]);
  cutMask = std::move(mask);
}
