/*
 * Settles the geometry of an export: a missing side is derived from the extent's ratio before the
 * limits are checked, and an extent is fitted with one scale for both axes.
 */
#include "viewer/export_size.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace viewer {

TSize ExportSize(int32_t _width, int32_t _height, const TGIS_Extent& _extent) {
  const double ew = _extent.XMax - _extent.XMin;
  const double eh = _extent.YMax - _extent.YMin;
  double w = _width;
  double h = _height;
  if (w == 0 && h == 0) h = kDefaultExportSide;
  // With both sides 0 and an extent of 200 by 100, h is 1024 and w becomes 2048.
  if (w == 0 && ew > 0 && eh > 0) w = std::nearbyint(ew / eh * h);
  if (h == 0 && ew > 0 && eh > 0) h = std::nearbyint(eh / ew * w);
  // The negated test also refuses NaN and a side still 0. 32767 x 32767 passes the side limit but
  // not the cell limit.
  if (!(w >= 1 && h >= 1 && w <= kMaxExportSide && h <= kMaxExportSide) ||
      w * h > static_cast<double>(kMaxExportCells)) {
    const auto side = [](double _v) {
      return std::isfinite(_v) && std::abs(_v) < 1e15 ? std::to_string(std::llround(_v)) : "?";
    };
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BADPARAM), side(w) + " x " + side(h), 0);
  }
  return {static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

TGIS_Extent ExtentForPicture(const TGIS_Extent& _extent, int32_t _width, int32_t _height) {
  const double ew = _extent.XMax - _extent.XMin;
  const double eh = _extent.YMax - _extent.YMin;
  double k = std::numeric_limits<double>::infinity();
  // k is in pixels per map unit; the smaller ratio keeps the whole extent visible. 200 by 100 in a
  // 100 x 100 picture gives 0.5, hence 200 by 200.
  if (ew > 0) k = std::min(k, _width / ew);
  if (eh > 0) k = std::min(k, _height / eh);
  if (!(k > 0) || !std::isfinite(k)) return _extent;
  const double cx = (_extent.XMin + _extent.XMax) / 2;
  const double cy = (_extent.YMin + _extent.YMax) / 2;
  return {cx - _width / 2.0 / k, cy - _height / 2.0 / k, cx + _width / 2.0 / k,
          cy + _height / 2.0 / k};
}

}  // namespace viewer
