#include "drawing/wide_line_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gdi/raster_op.h"
#include "platform/gdi/region.h"

namespace {

// Rounding to whole numbers without a call into the maths library, for coordinates well within
// the range of int.
int Floor(double _v) {
  const int i = static_cast<int>(_v);
  return i - (_v < i);
}
int Ceil(double _v) {
  const int i = static_cast<int>(_v);
  return i + (_v > i);
}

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

// The image's pixels by row, taken once: every call for a row of a writable image would check
// whether the image has to be copied first. Pixels of 32 bits hold 0xAARRGGBB; those of 24 bits
// the bytes blue, green, red.
class Pixels {
 public:
  explicit Pixels(QImage& _image)
      : bits_(_image.bits()),
        stride_(static_cast<std::size_t>(_image.bytesPerLine())),
        wide_(_image.depth() == 32) {}

  // Pixels from .. to of row y in the opaque colour.
  void Fill(int _y, int _from, int _to, std::uint32_t _pixel) const {
    uchar* row = Row(_y);
    if (wide_) {
      std::uint32_t* at = reinterpret_cast<std::uint32_t*>(row);
      std::fill(at + _from, at + _to + 1, _pixel | 0xFF000000u);
      return;
    }
    for (uchar* at = row + 3 * _from; at <= row + 3 * _to; at += 3) {
      at[0] = static_cast<uchar>(_pixel);
      at[1] = static_cast<uchar>(_pixel >> 8);
      at[2] = static_cast<uchar>(_pixel >> 16);
    }
  }
  std::uint32_t Get(int _x, int _y) const {
    const uchar* at = Row(_y) + (wide_ ? 4 : 3) * static_cast<std::size_t>(_x);
    if (wide_) return *reinterpret_cast<const std::uint32_t*>(at);
    return 0xFF000000u | static_cast<std::uint32_t>(at[2]) << 16 |
           static_cast<std::uint32_t>(at[1]) << 8 | at[0];
  }
  void Set(int _x, int _y, std::uint32_t _pixel) const {
    uchar* at = Row(_y) + (wide_ ? 4 : 3) * static_cast<std::size_t>(_x);
    if (wide_) {
      *reinterpret_cast<std::uint32_t*>(at) = _pixel;
      return;
    }
    at[0] = static_cast<uchar>(_pixel);
    at[1] = static_cast<uchar>(_pixel >> 8);
    at[2] = static_cast<uchar>(_pixel >> 16);
  }

 private:
  uchar* Row(int _y) const { return bits_ + static_cast<std::size_t>(_y) * stride_; }

  uchar* bits_;
  std::size_t stride_;
  bool wide_;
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

// Coverage of one polyline on a grid of 4 x 4 samples a pixel, one bit each, so that where
// segments overlap a pixel counts the samples their union covers. Rows remember the columns they
// touched so that blending stays within them.
class CoverageMask {
 public:
  // The samples set, without relying on a population-count instruction.
  static std::uint32_t Count(std::uint32_t _bits) {
    _bits = _bits - ((_bits >> 1) & 0x5555u);
    _bits = (_bits & 0x3333u) + ((_bits >> 2) & 0x3333u);
    _bits = (_bits + (_bits >> 4)) & 0x0F0Fu;
    return (_bits + (_bits >> 8)) & 0x1Fu;
  }

  static constexpr int kSamples = 4;

  void Reset(const QRect& _box) {
    box_ = _box;
    bits_.assign(static_cast<std::size_t>(_box.width()) * static_cast<std::size_t>(_box.height()),
                 0);
    first_.assign(static_cast<std::size_t>(_box.height()), _box.right() + 1);
    last_.assign(static_cast<std::size_t>(_box.height()), _box.left() - 1);
  }
  // Sets the samples from column `_from` to `_to` (in samples, whole pixels times kSamples) of
  // sample row `_sub` in pixel row `_y`.
  void Cover(int _y, int _sub, int _from, int _to) {
    _from = std::max(_from, box_.left() * kSamples);
    _to = std::min(_to, box_.right() * kSamples + kSamples - 1);
    if (_from > _to) return;
    const auto row = static_cast<std::size_t>(_y - box_.top());
    std::uint16_t* bits = bits_.data() + row * static_cast<std::size_t>(box_.width());
    const int first = _from / kSamples, last = _to / kSamples;
    first_[row] = std::min(first_[row], first);
    last_[row] = std::max(last_[row], last);
    const int shift = _sub * kSamples;
    for (int x = first; x <= last; ++x) {
      const int lo = std::max(_from - x * kSamples, 0);
      const int hi = std::min(_to - x * kSamples, kSamples - 1);
      const unsigned run = (0xFu >> (kSamples - 1 - hi)) & (0xFu << lo);
      bits[x - box_.left()] |= static_cast<std::uint16_t>(run << shift);
    }
  }
  // Source-over of the colour, scaled by each pixel's share of covered samples.
  void BlendInto(const Pixels& _pixels, QRgb _colour) const {
    const std::uint32_t alpha = qAlpha(_colour);
    const std::uint32_t red = qRed(_colour), green = qGreen(_colour), blue = qBlue(_colour);
    for (int y = box_.top(); y <= box_.bottom(); ++y) {
      const auto row = static_cast<std::size_t>(y - box_.top());
      const std::uint16_t* bits = bits_.data() + row * static_cast<std::size_t>(box_.width());
      for (int x = first_[row]; x <= last_[row]; ++x) {
        const std::uint32_t c = Count(bits[x - box_.left()]);
        if (c == 0) continue;
        // a in 0..16*255; every channel as (src a + dst (A - a)) / A with A = 16*255.
        const std::uint32_t a = c * alpha;
        const std::uint32_t keep = 4080 - a;
        const std::uint32_t d = _pixels.Get(x, y);
        const auto mix = [&](std::uint32_t _src, int _shift) {
          const std::uint32_t dst = (d >> _shift) & 0xFF;
          return ((_src * a + dst * keep + 2040) / 4080) << _shift;
        };
        _pixels.Set(x, y, mix(255, 24) | mix(red, 16) | mix(green, 8) | mix(blue, 0));
      }
    }
  }

 private:
  QRect box_;
  std::vector<std::uint16_t> bits_;
  std::vector<int> first_, last_;
};

// A line of no length, drawn by the painter as nothing.
bool Point(std::span<const TPoint> _points) {
  return std::all_of(_points.begin(), _points.end(),
                     [&](const TPoint& _p) { return _p == _points.front(); });
}

// Coordinates and widths small enough that every offset and row index stays well within int.
bool Fits(std::span<const TPoint> _points, double _width) {
  constexpr std::int32_t kLimit = 1 << 24;
  if (_points.empty() || !(_width > 0 && _width < kLimit)) return false;
  return std::all_of(_points.begin(), _points.end(), [](const TPoint& _p) {
    return _p.X > -kLimit && _p.X < kLimit && _p.Y > -kLimit && _p.Y < kLimit;
  });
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
  constexpr int n = CoverageMask::kSamples;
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
  // Pixel x spans x - 0.5 .. x + 0.5 and holds samples j = n x .. n x + n - 1 at the centres
  // of n equal parts, (j + 0.5) / n - 0.5; rows alike. The box starts at 0 or after.
  const auto first_sample = [](double _v) { return Ceil((_v + 0.5) * n - 0.5); };
  const auto last_sample = [](double _v) { return Floor((_v + 0.5) * n - 0.5); };
  const auto at_sample = [](int _j) { return (_j + 0.5) / n - 0.5; };
  const auto cover = [&](int _j, const Stretch& _s) {
    if (!_s.Empty()) mask.Cover(_j / n, _j % n, first_sample(_s.lo), last_sample(_s.hi));
  };
  const int top_sample = box.top() * n, bottom_sample = box.bottom() * n + n - 1;
  const TPoint* previous = nullptr;
  for (const TPoint& p : _points) {
    if (previous != nullptr && p == *previous) continue;
    const double ax = p.X, ay = p.Y;
    const int j0 = std::max(top_sample, first_sample(ay - r));
    const int j1 = std::min(bottom_sample, last_sample(ay + r));
    for (int j = j0; j <= j1; ++j) cover(j, DiscRow(ax, ay, r, at_sample(j)));
    if (previous != nullptr) {
      const double bx = previous->X, by = previous->Y;
      const int b0 = std::max(top_sample, first_sample(std::min(ay, by) - r));
      const int b1 = std::min(bottom_sample, last_sample(std::max(ay, by) + r));
      const Band band(ax, ay, bx, by, r);
      for (int j = b0; j <= b1; ++j) cover(j, band.Row(at_sample(j)));
    }
    previous = &p;
  }
  mask.BlendInto(Pixels(_image), _colour);
  return true;
}
