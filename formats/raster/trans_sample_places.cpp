// Where the pixels of a reduced work raster lie. Reading a source at a reduced size takes, for
// each work pixel, the source pixel under its centre, which lies up to half a source pixel off
// it: blended as if they stood at the centres, the samples would place the picture that much
// off. The lookup takes each point among the samples where they truly lie.

#include <algorithm>
#include <cmath>

#include "formats/raster/trans_class.h"

namespace {

// Work-raster pixels as fractional indices of the samples whose places are `_places`.
double AmongSamples(const std::vector<double>& _places, double _v) {
  if (_places.size() < 2) return _places.empty() ? _v : _v - _places.front();
  const auto n = static_cast<int64_t>(_places.size());
  int64_t c = std::clamp<int64_t>(std::llround(std::clamp(_v, -1.0, static_cast<double>(n))), 0,
                                  n - 1);
  while (c > 0 && _places[static_cast<size_t>(c)] > _v) --c;
  while (c + 1 < n && _places[static_cast<size_t>(c + 1)] <= _v) ++c;
  c = std::min(c, n - 2);
  const double a = _places[static_cast<size_t>(c)], b = _places[static_cast<size_t>(c + 1)];
  return static_cast<double>(c) + (_v - a) / (b - a);
}

}  // namespace

void T_TransClass::PlaceSamples(const std::vector<int32_t>& _columns,
                                const std::vector<int32_t>& _rows, double _zoom) {
  const TGIS_Extent& e = player.Extent();
  const TGIS_Extent& ur = req.ur_up_extent;
  const double px = (e.XMax - e.XMin) / player.baseCellWidth / _zoom;
  const double py = (e.YMax - e.YMin) / player.baseCellHeight / _zoom;
  // Each axis's places, rising, or none where every sample stands at its pixel's centre.
  const auto place = [](std::vector<double>& _places, int32_t _count, auto&& _at) {
    _places.assign(static_cast<size_t>(std::max(_count, 0)), 0);
    bool centred = true;
    for (int32_t c = 0; c < _count; ++c) {
      double t = _at(c);
      if (!std::isfinite(t)) t = c;
      if (c > 0) t = std::max(t, std::nextafter(_places[static_cast<size_t>(c - 1)], 1e300));
      _places[static_cast<size_t>(c)] = t;
      centred = centred && std::abs(t - c) <= 1e-9;
    }
    if (centred) _places.clear();
  };
  const auto delivered = [](const std::vector<int32_t>& _pixels, int32_t _k) {
    return static_cast<size_t>(_k) < _pixels.size() ? _pixels[static_cast<size_t>(_k)] : -1;
  };
  place(samplePlaces[0], req.iowidth, [&](int32_t _c) {
    const int32_t k = delivered(_columns, _c);
    return k < 0 ? _c : (e.XMin + (k + 0.5) * px - ur.XMin) / req.w - 0.5;
  });
  // Work rows count from the bottom, the delivered ones from the top.
  place(samplePlaces[1], req.ioheight, [&](int32_t _r) {
    const int32_t k = delivered(_rows, req.ioheight - 1 - _r);
    return k < 0 ? _r : (e.YMax - (k + 0.5) * py - ur.YMin) / req.h - 0.5;
  });
}

void T_TransClass::PlaceRenderedSamples() {
  TGIS_LayerPixel::NearestPixelPlan plan;
  if (player.PlanNearestPixels(req.ur_up_extent, req.iowidth, req.ioheight, plan))
    PlaceSamples(plan.columns, plan.rows, plan.zoom);
  else
    samplePlaces = {};
}

void T_TransClass::PlaceBandSamples() {
  const TRect& rect = req.in_img_rect;
  std::vector<int32_t> columns =
      TGIS_LayerPixel::BandPixels(int64_t{rect.Right} - rect.Left + 1, req.iowidth);
  std::vector<int32_t> rows =
      TGIS_LayerPixel::BandPixels(std::abs(int64_t{rect.Bottom} - rect.Top) + 1, req.ioheight);
  for (int32_t& c : columns) c += rect.Left;
  for (int32_t& r : rows) r += rect.Top;
  PlaceSamples(columns, rows, player.extZoom);
}

TGIS_Point T_TransClass::AtSamples(const TGIS_Point& _s) const {
  return {AmongSamples(samplePlaces[0], _s.X), AmongSamples(samplePlaces[1], _s.Y)};
}
