#include "drawing/wide_line_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "drawing/coverage_raster.h"
#include "platform/gdi/raster_op.h"
#include "platform/gdi/region.h"

namespace {

using gis_raster::Ceil;
using gis_raster::CoverageAccumulator;
using gis_raster::Floor;
using gis_raster::Pixels;

// A stretch of a row, empty when lo > hi.
struct Stretch {
  double lo = 1;
  double hi = 0;
  bool Empty() const { return lo > hi; }
  void Cover(const Stretch& _s) {
    if (_s.Empty()) return;
    if (Empty()) {
      *this = _s;
      return;
    }
    lo = std::min(lo, _s.lo);
    hi = std::max(hi, _s.hi);
  }
};

// Where the row y = _y lies within `_r` of the point.
Stretch DiscRow(double _x, double _y0, double _r, double _y) {
  const double dy = _y - _y0;
  const double h2 = _r * _r - dy * dy;
  if (h2 < 0) return {};
  const double h = std::sqrt(h2);
  return {_x - h, _x + h};
}

// Where rows lie within `r` of the segment a..b, the ends' discs left out: the points whose
// projection falls on the segment and whose distance from its line is at most r. Offsets
// u = x - ax on row y, with ry = y - ay, must hold 0 <= u dx + ry dy <= len2 (along) and
// |ry dx - u dy| <= r len (across).
class Band {
 public:
  Band(double _ax, double _ay, double _bx, double _by, double _r)
      : ax_(_ax), ay_(_ay), dx_(_bx - _ax), dy_(_by - _ay), len2_(dx_ * dx_ + dy_ * dy_),
        rl_(_r * std::sqrt(len2_)), inv_dx_(dx_ != 0 ? 1 / dx_ : 0),
        inv_dy_(dy_ != 0 ? 1 / dy_ : 0) {}

  Stretch Row(double _y) const {
    if (len2_ == 0) return {};
    const double ry = _y - ay_;
    double lo = -1e300, hi = 1e300;
    if (!Limit(dx_, inv_dx_, ry * dy_, 0, len2_, lo, hi)) return {};
    if (!Limit(-dy_, -inv_dy_, ry * dx_, -rl_, rl_, lo, hi)) return {};
    return {ax_ + lo, ax_ + hi};
  }

 private:
  // Narrows lo..hi to the u with _min <= u _slope + _c <= _max; false when nothing is left.
  static bool Limit(double _slope, double _inverse, double _c, double _min, double _max,
                    double& _lo, double& _hi) {
    if (_slope == 0) return _c >= _min && _c <= _max;
    double a = (_min - _c) * _inverse, b = (_max - _c) * _inverse;
    if (a > b) std::swap(a, b);
    _lo = std::max(_lo, a);
    _hi = std::min(_hi, b);
    return _lo <= _hi;
  }

  double ax_, ay_, dx_, dy_, len2_, rl_, inv_dx_, inv_dy_;
};

// Paints the pixels of row _y whose centres lie in the stretch.
void FillRow(const Pixels& _pixels, const QRect& _clip, int _y, const Stretch& _s,
             std::uint32_t _pixel) {
  if (_s.Empty()) return;
  const int from = std::max(_clip.left(), Ceil(_s.lo - 0.5));
  const int to = std::min(_clip.right(), Floor(_s.hi - 0.5));
  if (from > to) return;
  _pixels.Fill(_y, from, to, _pixel);
}

// The rows whose centres lie within [_top, _bottom] and the clip.
std::pair<int, int> RowsOf(double _top, double _bottom, const QRect& _clip) {
  return {std::max(_clip.top(), Ceil(_top - 0.5)),
          std::min(_clip.bottom(), Floor(_bottom - 0.5))};
}

// A line of no length, drawn by the painter as nothing.
bool Point(std::span<const TPoint> _points) {
  return std::all_of(_points.begin(), _points.end(),
                     [&](const TPoint& _p) { return _p == _points.front(); });
}

// Coordinates and widths small enough that every offset and row index stays well within int.
bool Fits(std::span<const TPoint> _points, double _width) {
  return !_points.empty() && _width > 0 && _width < (1 << 24) &&
         gis_raster::CoordinatesFit(_points);
}

// The corners of the line: repeated points and points inside a straight run left out, which
// changes nothing the line covers and saves a segment each.
const std::vector<TPoint>& Corners(std::span<const TPoint> _points) {
  thread_local std::vector<TPoint> corners;
  corners.clear();
  for (const TPoint& p : _points) {
    if (!corners.empty() && p == corners.back()) continue;
    if (corners.size() >= 2) {
      const TPoint& z = corners[corners.size() - 2];
      const TPoint& a = corners.back();
      const std::int64_t ux = a.X - z.X, uy = a.Y - z.Y, vx = p.X - a.X, vy = p.Y - a.Y;
      if (ux * vy == uy * vx && ux * vx + uy * vy > 0) {
        corners.back() = p;
        continue;
      }
    }
    corners.push_back(p);
  }
  return corners;
}

// The coverage of a disc of radius `_r` round a pixel's centre, `size` pixels each way with the
// centre in the middle: every corner of a line lies on a pixel's centre, so one disc serves all.
struct Disc {
  int reach = 0;
  int size = 0;
  std::vector<std::uint8_t> coverage;
};

const Disc& DiscOf(double _r) {
  thread_local Disc disc;
  thread_local double radius = -1;
  if (_r == radius) return disc;
  radius = _r;
  disc.reach = Ceil(_r + 0.5);
  disc.size = 2 * disc.reach + 1;
  // A polygon whose corners lie within a hundredth of a pixel of the circle, of the circle's area.
  const double kPi = 3.14159265358979323846;
  const int n = std::max(8, Ceil(kPi / std::acos(1 - std::min(0.01, _r / 2) / _r)));
  const double step = 2 * kPi / n;
  const double reach = _r * std::sqrt(step / std::sin(step));
  CoverageAccumulator coverage;
  coverage.Reset(QRect(-disc.reach, -disc.reach, disc.size, disc.size));
  for (int k = 0; k < n; ++k) {
    coverage.AddEdge(reach * std::cos(k * step), reach * std::sin(k * step),
                     reach * std::cos((k + 1) * step), reach * std::sin((k + 1) * step));
  }
  coverage.Merge();
  coverage.TakeMask(disc.coverage);
  return disc;
}

}  // namespace

bool GisWideLineWritable(const QImage& _image) {
  const QImage::Format f = _image.format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied ||
         f == QImage::Format_BGR888;
}

QImage* GisWideLineTarget(const platform::gdi::DeviceContext& _dc, bool _mixes, QRect& _clip) {
  namespace gdi = platform::gdi;
  QImage* image = _dc.Image();
  if (image == nullptr || image->isNull() || !GisWideLineWritable(*image) || _dc.HasPath() ||
      !_dc.WorldTransform().isIdentity() || (_mixes && _dc.Rop2() != gdi::kRop2CopyPen)) {
    return nullptr;
  }
  _clip = image->rect();
  if (const std::optional<gdi::Region>& clip = _dc.ClipRegion()) {
    if (clip->Type() == gdi::kNullRegion) {
      _clip = QRect();
      return image;
    }
    if (clip->Type() != gdi::kSimpleRegion) return nullptr;
    const TRect b = clip->Bounds();
    _clip = _clip.intersected(QRect(QPoint(b.Left, b.Top), QPoint(b.Right - 1, b.Bottom - 1)));
  }
  return image;
}

bool GisFillWideLine(QImage& _image, const QRect& _clip, std::span<const TPoint> _points,
                     double _width, QRgb _colour) {
  if (!Fits(_points, _width)) return false;
  if (_clip.isEmpty() || Point(_points)) return true;
  const double r = _width / 2;
  const std::uint32_t pixel = _colour;
  const Pixels pixels(_image);
  const TPoint* previous = nullptr;
  for (const TPoint& p : _points) {
    // A point repeating the one before adds nothing.
    if (previous != nullptr && p == *previous) continue;
    const double ax = p.X, ay = p.Y;
    const auto [top, bottom] = RowsOf(ay - r, ay + r, _clip);
    for (int y = top; y <= bottom; ++y)
      FillRow(pixels, _clip, y, DiscRow(ax, ay, r, y + 0.5), pixel);
    if (previous != nullptr) {
      const double bx = previous->X, by = previous->Y;
      const auto [btop, bbottom] = RowsOf(std::min(ay, by) - r, std::max(ay, by) + r, _clip);
      const Band band(ax, ay, bx, by, r);
      for (int y = btop; y <= bbottom; ++y) FillRow(pixels, _clip, y, band.Row(y + 0.5), pixel);
    }
    previous = &p;
  }
  return true;
}

bool GisBlendWideLine(QImage& _image, const QRect& _clip, std::span<const TPoint> _points,
                      double _width, QRgb _colour) {
  if (!Fits(_points, _width)) return false;
  if (_clip.isEmpty() || qAlpha(_colour) == 0 || Point(_points)) return true;
  const double r = _width / 2;
  const QRect box = gis_raster::PointsBox(_points, Ceil(r + 0.5)).intersected(_clip);
  if (box.isEmpty()) return true;
  // The disc of the joins is kept whole, whatever the clip.
  const int disc_size = 2 * Ceil(r + 0.5) + 1;
  if (!gis_raster::BoxFits(box) || !gis_raster::BoxFits(QRect(0, 0, disc_size, disc_size)))
    return false;
  thread_local CoverageAccumulator coverage;
  coverage.Reset(box);
  // The line as pieces, each merged into the coverage on its own so that where they overlap a
  // pixel takes the colour once: a disc round each corner, which make the round joins and caps,
  // and a rectangle along each segment.
  const Disc& disc = DiscOf(r);
  const std::vector<TPoint>& corners = Corners(_points);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const double x = corners[i].X, y = corners[i].Y;
    coverage.MergeStamp(corners[i].X - disc.reach, corners[i].Y - disc.reach, disc.size,
                        disc.coverage.data());
    if (i == 0) continue;
    const double px = corners[i - 1].X, py = corners[i - 1].Y;
    const double dx = x - px, dy = y - py, scale = r / std::sqrt(dx * dx + dy * dy);
    const double nx = -dy * scale, ny = dx * scale;
    coverage.AddEdge(px + nx, py + ny, x + nx, y + ny);
    coverage.AddEdge(x + nx, y + ny, x - nx, y - ny);
    coverage.AddEdge(x - nx, y - ny, px - nx, py - ny);
    coverage.AddEdge(px - nx, py - ny, px + nx, py + ny);
    coverage.Merge();
  }
  coverage.BlendMask(Pixels(_image), _colour);
  return true;
}
