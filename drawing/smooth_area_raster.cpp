#include "drawing/smooth_area_raster.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "drawing/coverage_raster.h"

namespace {

using gis_raster::AtSample;
using gis_raster::FirstSample;
using gis_raster::LastSample;

// Where an edge crosses a sample row.
struct Crossing {
  int row;
  double x;
  bool operator<(const Crossing& _o) const { return row != _o.row ? row < _o.row : x < _o.x; }
};

}  // namespace

bool GisBlendArea(QImage& _image, const QRect& _clip, std::span<const TPoint> _points,
                  QRgb _colour) {
  if (!gis_raster::CoordinatesFit(_points)) return false;
  if (_points.size() < 3 || _clip.isEmpty() || qAlpha(_colour) == 0) return true;
  int left = _points[0].X, right = left, top = _points[0].Y, bottom = top;
  for (const TPoint& p : _points) {
    left = std::min(left, p.X);
    right = std::max(right, p.X);
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  const QRect box = QRect(QPoint(left, top), QPoint(right, bottom)).intersected(_clip);
  if (box.isEmpty()) return true;
  const int top_sample = box.top() * gis_raster::kSamples;
  const int bottom_sample = box.bottom() * gis_raster::kSamples + gis_raster::kSamples - 1;
  // Sample rows never lie on whole coordinates, so no vertex sits on one: each edge crosses the
  // rows strictly between its ends.
  thread_local std::vector<Crossing> crossings;
  crossings.clear();
  for (std::size_t i = 0; i < _points.size(); ++i) {
    const TPoint& a = _points[i];
    const TPoint& b = _points[i + 1 < _points.size() ? i + 1 : 0];
    if (a.Y == b.Y) continue;
    const TPoint& low = a.Y < b.Y ? a : b;
    const TPoint& high = a.Y < b.Y ? b : a;
    const double slope = static_cast<double>(high.X - low.X) / (high.Y - low.Y);
    const int j0 = std::max(top_sample, FirstSample(low.Y));
    const int j1 = std::min(bottom_sample, LastSample(high.Y));
    for (int j = j0; j <= j1; ++j) crossings.push_back({j, low.X + (AtSample(j) - low.Y) * slope});
  }
  std::sort(crossings.begin(), crossings.end());
  thread_local gis_raster::CoverageMask mask;
  mask.Reset(box);
  // The ring is closed and every edge meets the rows of the box alike, so each row has its
  // crossings in pairs: inside from the first of a pair to the second.
  for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
    mask.CoverRow(crossings[i].row, FirstSample(crossings[i].x), LastSample(crossings[i + 1].x));
  }
  mask.BlendInto(gis_raster::Pixels(_image), _colour);
  return true;
}
