#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/screen_geometry.h"

// The pieces the rasterisers of wide lines and smooth areas share: rounding, the picture's
// pixels and exact-area coverage.
namespace gis_raster {

// Rounding to whole numbers without a call into the maths library, for coordinates well within
// the range of int.
inline int Floor(double _v) {
  const int i = static_cast<int>(_v);
  return i - (_v < i);
}
inline int Ceil(double _v) {
  const int i = static_cast<int>(_v);
  return i + (_v > i);
}

// Coordinates, in `_unit`ths of a pixel, small enough that every offset and row index stays
// well within int.
inline bool CoordinatesFit(std::span<const TPoint> _points, int _unit = 1) {
  const std::int64_t limit = std::int64_t{1 << 24} * _unit;
  return std::all_of(_points.begin(), _points.end(), [limit](const TPoint& _p) {
    return _p.X > -limit && _p.X < limit && _p.Y > -limit && _p.Y < limit;
  });
}

// The smallest rectangle of pixels holding every point (the span must not be empty), given in
// `_unit`ths of a pixel, grown by `_grow` pixels on every side.
inline QRect PointsBox(std::span<const TPoint> _points, int _grow = 0, int _unit = 1) {
  int left = _points[0].X, right = left, top = _points[0].Y, bottom = top;
  for (const TPoint& p : _points) {
    left = std::min(left, p.X);
    right = std::max(right, p.X);
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  const auto down = [_unit](int _v) { return _v / _unit - (_v % _unit < 0); };
  const auto up = [_unit](int _v) { return _v / _unit + (_v % _unit > 0); };
  return QRect(QPoint(down(left) - _grow, down(top) - _grow),
               QPoint(up(right) + _grow, up(bottom) + _grow));
}

// Whether the exact-area rasterisers take on a box of pixels: they keep a cell and a mask byte
// for every pixel of it, so a line or an area across a very large picture (a map exported at
// print size) is left to the painter, which works a row at a time.
inline bool BoxFits(const QRect& _box) {
  constexpr std::int64_t kMaxPixels = std::int64_t{1} << 23;
  return std::int64_t{_box.width()} * _box.height() <= kMaxPixels;
}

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
  bool Wide() const { return wide_; }
  // One pixel as 0xAARRGGBB, `kWide` telling the format.
  template <bool kWide>
  std::uint32_t Get(int _x, int _y) const {
    const uchar* at = Row(_y) + (kWide ? 4 : 3) * static_cast<std::size_t>(_x);
    if constexpr (kWide) {
      return *reinterpret_cast<const std::uint32_t*>(at);
    } else {
      return 0xFF000000u | static_cast<std::uint32_t>(at[2]) << 16 |
             static_cast<std::uint32_t>(at[1]) << 8 | at[0];
    }
  }
  template <bool kWide>
  void Set(int _x, int _y, std::uint32_t _pixel) const {
    uchar* at = Row(_y) + (kWide ? 4 : 3) * static_cast<std::size_t>(_x);
    if constexpr (kWide) {
      *reinterpret_cast<std::uint32_t*>(at) = _pixel;
    } else {
      at[0] = static_cast<uchar>(_pixel);
      at[1] = static_cast<uchar>(_pixel >> 8);
      at[2] = static_cast<uchar>(_pixel >> 16);
    }
  }

 private:
  uchar* Row(int _y) const { return bits_ + static_cast<std::size_t>(_y) * stride_; }

  uchar* bits_;
  std::size_t stride_;
  bool wide_;
};

// Which points a shape of edges covers: those around which its edges wind at all or an odd
// number of times.
enum class FillRule { kNonZero, kEvenOdd };

// Exact-area coverage of shapes of straight edges, as scan converters of type and maps compute
// it: each edge adds to the cells it crosses the signed share of each row's height it spans,
// weighted by how much of the cell lies right of it, stored as the difference to the cell
// before, so that a sweep along a row sums them into the covered share of each pixel. A shape's
// coverage of a pixel is exact where its edges do not cross inside the pixel, 256 levels.
//
// Shapes that overlap, as the pieces of a wide line do, cannot share the cells: along an edge
// two pieces have in common, each covering part of a pixel, the sums would add up to more than
// the pixel. Each piece is merged on its own into a mask of the greatest coverage any piece
// gives a pixel, and the mask is blended once.
//
// Pixel x spans x - 0.5 .. x + 0.5; rows alike. Cells and mask stay zero between shapes: the
// sweeps clear what they read, and each row remembers the columns touched.
class CoverageAccumulator {
 public:
  void Reset(const QRect& _box) {
    box_ = _box;
    width_ = _box.width();
    height_ = _box.height();
    // Two cells more a row: an edge on the box's right side still writes the cell after it.
    stride_ = static_cast<std::size_t>(width_) + 2;
    const std::size_t cells = stride_ * static_cast<std::size_t>(height_);
    if (cells_.size() < cells) cells_.resize(cells, 0.0f);
    if (mask_.size() < cells) mask_.resize(cells, 0);
    const auto rows = static_cast<std::size_t>(height_);
    first_.assign(rows, width_ + 2);
    last_.assign(rows, -1);
    mask_first_.assign(rows, width_);
    mask_last_.assign(rows, -1);
    top_ = height_;
    bottom_ = -1;
  }

  // An edge from (x0, y0) to (x1, y1) in pixels; its sense counts. Parts left or right of the
  // box count as running along its side, which covers the box's pixels the same.
  void AddEdge(double _x0, double _y0, double _x1, double _y1) {
    const double shift_x = 0.5 - box_.left(), shift_y = 0.5 - box_.top();
    const double u0 = _x0 + shift_x, v0 = _y0 + shift_y, u1 = _x1 + shift_x, v1 = _y1 + shift_y;
    if (v0 == v1 || (v0 <= 0 && v1 <= 0) || (v0 >= height_ && v1 >= height_)) return;
    const double w = width_;
    if (u0 >= 0 && u0 <= w && u1 >= 0 && u1 <= w) {
      Line(u0, v0, u1, v1);
      return;
    }
    // Pieces between the crossings of the box's sides lie wholly on one side or within.
    double cuts[4] = {0, 1, 1, 1};
    int pieces = 1;
    for (const double side : {0.0, w}) {
      if ((u0 - side) * (u1 - side) < 0) cuts[pieces++] = (side - u0) / (u1 - u0);
    }
    if (pieces == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
    cuts[pieces] = 1;
    for (int i = 0; i < pieces; ++i) {
      const double ta = cuts[i], tb = cuts[i + 1];
      const double ua = std::clamp(u0 + (u1 - u0) * ta, 0.0, w);
      const double ub = std::clamp(u0 + (u1 - u0) * tb, 0.0, w);
      Line(ua, v0 + (v1 - v0) * ta, ub, i + 1 == pieces ? v1 : v0 + (v1 - v0) * tb);
    }
  }

  // Source-over of the colour (not premultiplied; its alpha applies), scaled by each pixel's
  // coverage of the edges added under the rule.
  void BlendInto(const Pixels& _pixels, QRgb _colour, FillRule _rule) {
    if (_rule == FillRule::kNonZero) {
      BlendSweep<FillRule::kNonZero>(_pixels, _colour);
    } else {
      BlendSweep<FillRule::kEvenOdd>(_pixels, _colour);
    }
  }

  // Takes the coverage of the edges added, under the non-zero rule, into the mask.
  void Merge() {
    Sweep<FillRule::kNonZero>([this](int _row, int _from, int _to, const std::uint8_t* _cover) {
      std::uint8_t* mask = mask_.data() + static_cast<std::size_t>(_row) * stride_;
      for (int i = _from; i <= _to; ++i) mask[i] = std::max(mask[i], _cover[i - _from]);
      int& first = mask_first_[static_cast<std::size_t>(_row)];
      int& last = mask_last_[static_cast<std::size_t>(_row)];
      first = std::min(first, _from);
      last = std::max(last, _to);
    });
  }

  // The mask's coverage of the box, row by row, and the mask left clear.
  void TakeMask(std::vector<std::uint8_t>& _coverage) {
    _coverage.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    for (int row = 0; row < height_; ++row) {
      int& first = mask_first_[static_cast<std::size_t>(row)];
      int& last = mask_last_[static_cast<std::size_t>(row)];
      if (first > last) continue;
      std::uint8_t* mask = mask_.data() + static_cast<std::size_t>(row) * stride_;
      std::copy(mask + first, mask + last + 1,
                _coverage.begin() + static_cast<std::ptrdiff_t>(row) * width_ + first);
      std::fill(mask + first, mask + last + 1, 0);
      first = width_;
      last = -1;
    }
  }

  // Takes a coverage of `_size` x `_size` pixels, row by row, into the mask with its first pixel
  // at (x, y); what lies beyond the box left out.
  void MergeStamp(int _x, int _y, int _size, const std::uint8_t* _coverage) {
    const int left = std::max(0, _x - box_.left());
    const int right = std::min(width_ - 1, _x - box_.left() + _size - 1);
    if (left > right) return;
    const int top = std::max(0, _y - box_.top());
    const int bottom = std::min(height_ - 1, _y - box_.top() + _size - 1);
    for (int row = top; row <= bottom; ++row) {
      std::uint8_t* mask = mask_.data() + static_cast<std::size_t>(row) * stride_;
      const std::uint8_t* from = _coverage +
                                 static_cast<std::ptrdiff_t>(row - (_y - box_.top())) * _size -
                                 (_x - box_.left());
      for (int i = left; i <= right; ++i) mask[i] = std::max(mask[i], from[i]);
      int& first = mask_first_[static_cast<std::size_t>(row)];
      int& last = mask_last_[static_cast<std::size_t>(row)];
      first = std::min(first, left);
      last = std::max(last, right);
    }
  }

  // Source-over of the colour scaled by the mask's coverage.
  void BlendMask(const Pixels& _pixels, QRgb _colour) {
    if (_pixels.Wide()) {
      BlendMaskWith<true>(_pixels, _colour);
    } else {
      BlendMaskWith<false>(_pixels, _colour);
    }
  }

 private:
  // An edge within the box's columns, u 0 .. width; rows beyond the box left out.
  void Line(double _x0, double _y0, double _x1, double _y1) {
    float dir = 1;
    if (_y0 > _y1) {
      std::swap(_x0, _x1);
      std::swap(_y0, _y1);
      dir = -1;
    }
    const double dxdy = (_x1 - _x0) / (_y1 - _y0);
    const double xlo = std::min(_x0, _x1), xhi = std::max(_x0, _x1);
    const int top = std::max(0, Floor(_y0)), bottom = std::min(height_, Ceil(_y1));
    if (top >= bottom) return;
    top_ = std::min(top_, top);
    bottom_ = std::max(bottom_, bottom - 1);
    double x = std::clamp(_x0 + (top > _y0 ? top - _y0 : 0) * dxdy, xlo, xhi);
    for (int y = top; y < bottom; ++y) {
      const double ya = std::max<double>(y, _y0), yb = std::min<double>(y + 1, _y1);
      const double next = std::clamp(_x0 + (yb - _y0) * dxdy, xlo, xhi);
      Cells(y, x, next, static_cast<float>(yb - ya) * dir);
      x = next;
    }
  }

  // One row's part of an edge, from x `_xa` to `_xb` over `_d` of the row's height (signed).
  void Cells(int _y, double _xa, double _xb, float _d) {
    float* row = cells_.data() + static_cast<std::size_t>(_y) * stride_;
    const double x0 = std::min(_xa, _xb), x1 = std::max(_xa, _xb);
    const int i0 = Floor(x0);
    const int i1 = Ceil(x1);
    int& first = first_[static_cast<std::size_t>(_y)];
    int& last = last_[static_cast<std::size_t>(_y)];
    first = std::min(first, i0);
    if (i1 <= i0 + 1) {
      // Within one cell: the pixel takes the share right of the edge's middle.
      const auto right = static_cast<float>(0.5 * (_xa + _xb) - i0);
      row[i0] += _d - _d * right;
      row[i0 + 1] += _d * right;
      last = std::max(last, i0 + 1);
      return;
    }
    // Across cells: the area right of the edge grows by the slope's inverse a cell, with
    // triangles at both ends.
    const auto s = static_cast<float>(1 / (x1 - x0));
    const auto f0 = static_cast<float>(x0 - i0);
    const float a0 = 0.5f * s * (1 - f0) * (1 - f0);
    const auto f1 = static_cast<float>(x1 - i1 + 1);
    const float am = 0.5f * s * f1 * f1;
    row[i0] += _d * a0;
    if (i1 == i0 + 2) {
      row[i0 + 1] += _d * (1 - a0 - am);
    } else {
      const float a1 = s * (1.5f - f0);
      row[i0 + 1] += _d * (a1 - a0);
      const float step = _d * s;
      for (int i = i0 + 2; i < i1 - 1; ++i) row[i] += step;
      const float a2 = a1 + static_cast<float>(i1 - i0 - 3) * s;
      row[i1 - 1] += _d * (1 - a2 - am);
    }
    row[i1] += _d * am;
    last = std::max(last, i1);
  }

  // The coverage in 0 .. 255 of a running sum of cells.
  template <FillRule kRule>
  static std::uint8_t Coverage(float _sum) {
    float c = std::fabs(_sum);
    if constexpr (kRule == FillRule::kNonZero) {
      c = std::min(c, 1.0f);
    } else {
      c -= 2 * static_cast<float>(static_cast<int>(c * 0.5f));
      if (c > 1) c = 2 - c;
    }
    return static_cast<std::uint8_t>(c * 255 + 0.5f);
  }

  // Each row's coverage of the edges added, handed to `_take` as (row, from, to, coverage of
  // from .. to); the cells are left clear.
  template <FillRule kRule, class Take>
  void Sweep(const Take& _take) {
    for (int row = top_; row <= bottom_; ++row) {
      int& first = first_[static_cast<std::size_t>(row)];
      int& last = last_[static_cast<std::size_t>(row)];
      if (first > last) continue;
      float* cells = cells_.data() + static_cast<std::size_t>(row) * stride_;
      const int end = std::min(last, width_ - 1);
      if (first <= end) {
        cover_.resize(static_cast<std::size_t>(end - first + 1));
        float sum = 0;
        for (int i = first; i <= end; ++i) {
          sum += cells[i];
          cells[i] = 0;
          cover_[static_cast<std::size_t>(i - first)] = Coverage<kRule>(sum);
        }
        _take(row, first, end, cover_.data());
      }
      for (int i = std::max(first, end + 1); i <= last; ++i) cells[i] = 0;
      first = width_ + 2;
      last = -1;
    }
    top_ = height_;
    bottom_ = -1;
  }

  template <FillRule kRule>
  void BlendSweep(const Pixels& _pixels, QRgb _colour) {
    if (_pixels.Wide()) {
      Sweep<kRule>([&](int _row, int _from, int _to, const std::uint8_t* _cover) {
        BlendRow<true>(_pixels, _colour, _row, _from, _to, _cover);
      });
    } else {
      Sweep<kRule>([&](int _row, int _from, int _to, const std::uint8_t* _cover) {
        BlendRow<false>(_pixels, _colour, _row, _from, _to, _cover);
      });
    }
  }

  template <bool kWide>
  void BlendMaskWith(const Pixels& _pixels, QRgb _colour) {
    for (int row = 0; row < height_; ++row) {
      int& first = mask_first_[static_cast<std::size_t>(row)];
      int& last = mask_last_[static_cast<std::size_t>(row)];
      if (first > last) continue;
      std::uint8_t* mask = mask_.data() + static_cast<std::size_t>(row) * stride_;
      BlendRow<kWide>(_pixels, _colour, row, first, last, mask + first);
      std::fill(mask + first, mask + last + 1, 0);
      first = width_;
      last = -1;
    }
  }

  // Source-over of the colour on pixels from .. to of a row of the box, by their coverage.
  template <bool kWide>
  void BlendRow(const Pixels& _pixels, QRgb _colour, int _row, int _from, int _to,
                const std::uint8_t* _cover) const {
    const std::uint32_t alpha = qAlpha(_colour);
    const std::uint32_t red = qRed(_colour), green = qGreen(_colour), blue = qBlue(_colour);
    const std::uint32_t opaque = _colour | 0xFF000000u;
    const int y = box_.top() + _row;
    for (int i = _from; i <= _to; ++i) {
      const std::uint32_t c = _cover[i - _from];
      if (c == 0) continue;
      const int x = box_.left() + i;
      // a in 0 .. 255*255; every channel as (src a + dst (A - a)) / A with A = 255*255.
      const std::uint32_t a = c * alpha;
      if (a == 65025) {
        _pixels.Set<kWide>(x, y, opaque);
        continue;
      }
      const std::uint32_t keep = 65025 - a;
      const std::uint32_t d = _pixels.Get<kWide>(x, y);
      const auto mix = [&](std::uint32_t _src, int _shift) {
        const std::uint32_t dst = (d >> _shift) & 0xFF;
        return ((_src * a + dst * keep + 32512) / 65025) << _shift;
      };
      // Pictures of 24 bits keep no alpha to mix.
      const std::uint32_t out_alpha = kWide ? mix(255, 24) : 0xFF000000u;
      _pixels.Set<kWide>(x, y, out_alpha | mix(red, 16) | mix(green, 8) | mix(blue, 0));
    }
  }

  QRect box_;
  int width_ = 0, height_ = 0;
  std::size_t stride_ = 0;
  // Rows an edge touched since the last sweep.
  int top_ = 0, bottom_ = -1;
  std::vector<float> cells_;
  std::vector<int> first_, last_;
  std::vector<std::uint8_t> cover_;
  std::vector<std::uint8_t> mask_;
  std::vector<int> mask_first_, mask_last_;
};

}  // namespace gis_raster
