// Lanczos-3 resampling of a whole 24-bit picture to another size: rows first into a work
// picture, then columns. The taps of a pass are computed once and shared by all its lines;
// weights are integers scaled by 256.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "formats/raster/layer_pixel.h"

namespace {

struct Contributor {
  int32_t weight = 0;
  int32_t pixel = 0;
};

using ContributorList = std::vector<std::vector<Contributor>>;

float Sinc(float _t) {
  if (_t == 0) return 1;
  const float u = static_cast<float>(std::numbers::pi * _t);
  return static_cast<float>(std::sin(static_cast<double>(u)) / u);
}

float Lanczos3(float _x) {
  const float x = std::fabs(_x);
  if (x >= 3) return 0;
  return static_cast<float>(static_cast<double>(Sinc(x)) * Sinc(x / 3));
}

// Source pixels per destination pixel along one axis: the first and last pixel centres meet.
float AxisScale(int32_t _src, int32_t _dst) {
  if (_src == 1 || _dst == 1) return static_cast<float>(static_cast<double>(_dst) / _src);
  return static_cast<float>(static_cast<double>(_dst - 1) / (_src - 1));
}

// The taps of `_dst` destination pixels over `_src` source pixels; taps past the edges are
// mirrored back in.
void BuildTaps(ContributorList& _list, int32_t _src, int32_t _dst, float _scale, float _width,
               size_t _capacity) {
  for (int32_t i = 0; i < _dst; ++i) {
    std::vector<Contributor>& taps = _list[static_cast<size_t>(i)];
    taps.clear();
    taps.reserve(_capacity);
    const float center = static_cast<float>(static_cast<double>(i) / _scale);
    const auto left = static_cast<int64_t>(std::floor(static_cast<double>(center) - _width));
    const auto right = static_cast<int64_t>(std::ceil(static_cast<double>(center) + _width));
    for (int64_t j = left; j <= right; ++j) {
      double w;
      if (_scale < 1)
        w = static_cast<double>(Lanczos3(static_cast<float>((center - j) * _scale))) * _scale * 256;
      else
        w = static_cast<double>(Lanczos3(static_cast<float>(center - j))) * 256;
      const auto weight = static_cast<int32_t>(std::nearbyint(w));
      if (weight == 0) continue;
      int64_t n = j;
      if (j < 0)
        n = -j;
      else if (j >= _src)
        n = 2 * static_cast<int64_t>(_src) - j - 1;
      // A source narrower than the window mirrors past its far edge too.
      n = std::clamp<int64_t>(n, 0, _src - 1);
      taps.push_back({weight, static_cast<int32_t>(n)});
    }
  }
}

uint8_t ClampChannel(int32_t _sum, int32_t _total) {
  int32_t v;
  if (_total != 0)
    v = _sum / _total;
  else
    // Cancelling taps: a negative sum gives black rather than a wrapped-round white.
    v = _sum < 0 ? 0 : _sum / 256;
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// One destination pixel (blue, green, red) from the three channel lines.
void ApplyTaps(const std::vector<Contributor>& _taps, const std::vector<int32_t>& _red,
               const std::vector<int32_t>& _green, const std::vector<int32_t>& _blue,
               uint8_t* _out) {
  int32_t r = 0, g = 0, b = 0, total = 0;
  for (const Contributor& c : _taps) {
    const auto p = static_cast<size_t>(c.pixel);
    r += c.weight * _red[p];
    g += c.weight * _green[p];
    b += c.weight * _blue[p];
    total += c.weight;
  }
  _out[0] = ClampChannel(b, total);
  _out[1] = ClampChannel(g, total);
  _out[2] = ClampChannel(r, total);
}

}  // namespace

void TGIS_LayerPixel::ScaleBitmap(const TGIS_PixelBuffer& _srcBmp, TGIS_PixelBuffer& _dstBmp) {
  const int32_t srcW = _srcBmp.Width();
  const int32_t srcH = _srcBmp.Height();
  const int32_t dstW = _dstBmp.Width();
  const int32_t dstH = _dstBmp.Height();
  if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return;

  const float fwidth = dstW > 6 ? 3.0f : 1.0f;
  const float xscale = AxisScale(srcW, dstW);
  const float yscale = AxisScale(srcH, dstH);
  const float widthX = xscale < 1 ? fwidth / xscale : fwidth;
  const float widthY = yscale < 1 ? fwidth / yscale : fwidth;
  const auto k = static_cast<size_t>(std::max(widthX, widthY) * 2 + 1) + 3;

  ContributorList taps(static_cast<size_t>(std::max(dstW, dstH)));
  const auto lineLength = static_cast<size_t>(std::max(srcW, srcH));
  std::vector<int32_t> red(lineLength), green(lineLength), blue(lineLength);
  TGIS_PixelBuffer work(dstW, srcH);

  BuildTaps(taps, srcW, dstW, xscale, widthX, k);
  for (int32_t row = 0; row < srcH; ++row) {
    const uint8_t* in = _srcBmp.Row(row);
    for (int32_t x = 0; x < srcW; ++x) {
      blue[static_cast<size_t>(x)] = in[3 * x];
      green[static_cast<size_t>(x)] = in[3 * x + 1];
      red[static_cast<size_t>(x)] = in[3 * x + 2];
    }
    uint8_t* out = work.Row(row);
    for (int32_t i = 0; i < dstW; ++i)
      ApplyTaps(taps[static_cast<size_t>(i)], red, green, blue, out + 3 * i);
  }

  BuildTaps(taps, srcH, dstH, yscale, widthY, k);
  for (int32_t col = 0; col < dstW; ++col) {
    for (int32_t y = 0; y < srcH; ++y) {
      const uint8_t* in = work.Row(y) + 3 * col;
      blue[static_cast<size_t>(y)] = in[0];
      green[static_cast<size_t>(y)] = in[1];
      red[static_cast<size_t>(y)] = in[2];
    }
    for (int32_t i = 0; i < dstH; ++i)
      ApplyTaps(taps[static_cast<size_t>(i)], red, green, blue, _dstBmp.Row(i) + 3 * col);
  }
}
