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
using gis_raster::CoverageMask;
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
  constexpr int n = gis_raster::kSamples;
  const double r = _width / 2;
  int left = _points[0].X, right = left, top = _points[0].Y, bottom = top;
  for (const TPoint& p : _points) {
    left = std::min(left, p.X);
    right = std::max(right, p.X);
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  const int grow = Ceil(r + 0.5);
  const QRect box = QRect(QPoint(left - grow, top - grow), QPoint(right + grow, bottom + grow))
                        .intersected(_clip);
  if (box.isEmpty()) return true;
  thread_local CoverageMask mask;
  mask.Reset(box);
  using gis_raster::AtSample, gis_raster::FirstSample, gis_raster::LastSample;
  const auto cover = [&](int _j, const Stretch& _s) {
    if (!_s.Empty()) mask.CoverRow(_j, FirstSample(_s.lo), LastSample(_s.hi));
  };
  const int top_sample = box.top() * n, bottom_sample = box.bottom() * n + n - 1;
  // Sample row j lies (j - n y + 0.5) / n - 0.5 below whole row y: the discs round the points
  // take their half widths from a table by j - n y instead of a square root each.
  const int reach = Ceil(r * n) + n;
  thread_local std::vector<double> half_widths;
  half_widths.assign(static_cast<std::size_t>(2 * reach + 1), -1);
  for (int m = -reach; m <= reach; ++m) {
    const double dy = (m + 0.5) / n - 0.5;
    if (r * r >= dy * dy) half_widths[static_cast<std::size_t>(m + reach)] = std::sqrt(r * r - dy * dy);
  }
  const auto disc = [&](int _x, int _y, int _j, Stretch& _s) {
    const int m = _j - n * _y;
    if (m < -reach || m > reach) return;
    const double h = half_widths[static_cast<std::size_t>(m + reach)];
    if (h >= 0) _s.Cover({_x - h, _x + h});
  };
  // Segment by segment, each with the discs at both its ends: one stretch a sample row.
  const std::vector<TPoint>& corners = Corners(_points);
  for (std::size_t i = 1; i < corners.size(); ++i) {
    const TPoint& a = corners[i - 1];
    const TPoint& p = corners[i];
    const int j0 = std::max(top_sample, FirstSample(std::min(a.Y, p.Y) - r));
    const int j1 = std::min(bottom_sample, LastSample(std::max(a.Y, p.Y) + r));
    const Band band(a.X, a.Y, p.X, p.Y, r);
    for (int j = j0; j <= j1; ++j) {
      Stretch s = band.Row(AtSample(j));
      disc(a.X, a.Y, j, s);
      disc(p.X, p.Y, j, s);
      cover(j, s);
    }
  }
  mask.BlendInto(Pixels(_image), _colour);
  return true;
}
