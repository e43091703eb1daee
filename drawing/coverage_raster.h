#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/screen_geometry.h"

// The pieces the rasterisers of wide lines and smooth areas share: rounding, the picture's
// pixels and a coverage mask of samples.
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

// Coordinates small enough that every offset and row index stays well within int.
inline bool CoordinatesFit(std::span<const TPoint> _points) {
  constexpr std::int32_t kLimit = 1 << 24;
  return std::all_of(_points.begin(), _points.end(), [](const TPoint& _p) {
    return _p.X > -kLimit && _p.X < kLimit && _p.Y > -kLimit && _p.Y < kLimit;
  });
}

// Samples a pixel each way. Sample rows and columns: the first at or after a coordinate, the
// last at or before it, and where one lies.
constexpr int kSamples = 4;
inline int FirstSample(double _v) { return Ceil((_v + 0.5) * kSamples - 0.5); }
inline int LastSample(double _v) { return Floor((_v + 0.5) * kSamples - 0.5); }
inline double AtSample(int _j) { return (_j + 0.5) / kSamples - 0.5; }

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

// Coverage of one shape on a grid of 4 x 4 samples a pixel, one bit each, so that where parts
// of the shape overlap a pixel counts the samples their union covers. Pixel x spans x - 0.5 ..
// x + 0.5 and holds sample columns j = 4 x .. 4 x + 3 at the centres of four equal parts,
// (j + 0.5) / 4 - 0.5; rows alike. Rows remember the columns they touched so that blending stays
// within them.
class CoverageMask {
 public:
  // The samples set, without relying on a population-count instruction.
  static std::uint32_t Count(std::uint32_t _bits) {
    _bits = _bits - ((_bits >> 1) & 0x5555u);
    _bits = (_bits & 0x3333u) + ((_bits >> 2) & 0x3333u);
    _bits = (_bits + (_bits >> 4)) & 0x0F0Fu;
    return (_bits + (_bits >> 8)) & 0x1Fu;
  }


  void Reset(const QRect& _box) {
    box_ = _box;
    width_ = static_cast<std::size_t>(_box.width());
    first_sample_ = _box.left() * kSamples;
    last_sample_ = _box.right() * kSamples + kSamples - 1;
    bits_.assign(width_ * static_cast<std::size_t>(_box.height()), 0);
    first_.assign(static_cast<std::size_t>(_box.height()), _box.right() + 1);
    last_.assign(static_cast<std::size_t>(_box.height()), _box.left() - 1);
  }
  // Sets the samples from column `_from` to `_to` of sample row `_j`, both counted from 0.
  void CoverRow(int _j, int _from, int _to) {
    _from = std::max(_from, first_sample_);
    _to = std::min(_to, last_sample_);
    if (_from > _to) return;
    const auto row = static_cast<std::size_t>(_j / kSamples - box_.top());
    const int shift = (_j % kSamples) * kSamples;
    std::uint16_t* bits = bits_.data() + row * width_;
    const int first = _from / kSamples, last = _to / kSamples;
    const int left = box_.left();
    first_[row] = std::min(first_[row], first);
    last_[row] = std::max(last_[row], last);
    const unsigned head = (0xFu << (_from % kSamples)) & 0xFu;
    const unsigned tail = 0xFu >> (kSamples - 1 - _to % kSamples);
    if (first == last) {
      bits[first - left] |= static_cast<std::uint16_t>((head & tail) << shift);
      return;
    }
    bits[first - left] |= static_cast<std::uint16_t>(head << shift);
    for (int x = first + 1; x < last; ++x)
      bits[x - left] |= static_cast<std::uint16_t>(0xFu << shift);
    bits[last - left] |= static_cast<std::uint16_t>(tail << shift);
  }
  // Source-over of the colour, scaled by each pixel's share of covered samples.
  void BlendInto(const Pixels& _pixels, QRgb _colour) const {
    if (_pixels.Wide()) {
      BlendWith<true>(_pixels, _colour);
    } else {
      BlendWith<false>(_pixels, _colour);
    }
  }

 private:
  template <bool kWide>
  void BlendWith(const Pixels& _pixels, QRgb _colour) const {
    const std::uint32_t alpha = qAlpha(_colour);
    const std::uint32_t red = qRed(_colour), green = qGreen(_colour), blue = qBlue(_colour);
    const std::uint32_t opaque = _colour | 0xFF000000u;
    for (int y = box_.top(); y <= box_.bottom(); ++y) {
      const auto row = static_cast<std::size_t>(y - box_.top());
      const std::uint16_t* bits = bits_.data() + row * width_;
      for (int x = first_[row]; x <= last_[row]; ++x) {
        const std::uint32_t c = Count(bits[x - box_.left()]);
        if (c == 0) continue;
        // a in 0..16*255; every channel as (src a + dst (A - a)) / A with A = 16*255.
        const std::uint32_t a = c * alpha;
        if (a == 4080) {
          _pixels.Set<kWide>(x, y, opaque);
          continue;
        }
        const std::uint32_t keep = 4080 - a;
        const std::uint32_t d = _pixels.Get<kWide>(x, y);
        const auto mix = [&](std::uint32_t _src, int _shift) {
          const std::uint32_t dst = (d >> _shift) & 0xFF;
          return ((_src * a + dst * keep + 2040) / 4080) << _shift;
        };
        // Pictures of 24 bits keep no alpha to mix.
        const std::uint32_t out_alpha = kWide ? mix(255, 24) : 0xFF000000u;
        _pixels.Set<kWide>(x, y, out_alpha | mix(red, 16) | mix(green, 8) | mix(blue, 0));
      }
    }
  }

  QRect box_;
  std::size_t width_ = 0;
  int first_sample_ = 0, last_sample_ = -1;
  std::vector<std::uint16_t> bits_;
  std::vector<int> first_, last_;
};

}  // namespace gis_raster
