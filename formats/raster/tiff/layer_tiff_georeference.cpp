// Placement of a TIFF page: a world file beside the picture, else the GeoTIFF model tags.

#include <cmath>

#include "formats/raster/tiff/geotiff_keys.h"
#include "formats/raster/tiff/layer_tiff.h"

namespace {

// Only the first tie point is used.
constexpr size_t kTiePointValues = 6;
constexpr size_t kMatrixValues = 16;

bool AllFinite(const std::vector<double>& _values) {
  for (double v : _values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

void TGIS_LayerTIFF::ReadWorldFilesOfTiff() { ReadWorldFiles({".TFW", ".TIFW", ".TIFFW"}); }

void TGIS_LayerTIFF::ReadModelPlacement() {
  const std::vector<double> tie = TagDoubles(formats::tiff::kTagModelTiepoint, kTiePointValues);
  const std::vector<double> scale = TagDoubles(formats::tiff::kTagModelPixelScale, 2);
  hasTiePoint = !tie.empty();
  // A raster whose values stand for points has its tie point at the centre of the pixel.
  const double shift = pixelIsPoint ? 0.5 : 0.0;
  const double sx = scale.size() >= 2 ? scale[0] : 0;
  const double sy = scale.size() >= 2 ? scale[1] : 0;
  if (sx != 0 && sy != 0 && tie.size() >= kTiePointValues && AllFinite(tie) && AllFinite(scale)) {
    const double xMin = tie[3] - (tie[0] + shift) * sx;
    const double yMax = tie[4] + (tie[1] + shift) * sy;
    const TGIS_Extent extent = {xMin, yMax - sy * FBitHeight, xMin + sx * FBitWidth, yMax};
    // A scale too small to move off the tie point, or so large that the picture runs past the
    // doubles, folds the picture onto a line or out of the plane: that places nothing, and a
    // copy would write a placement no reader takes back.
    if (AllFinite({extent.XMin, extent.YMin, extent.XMax, extent.YMax}) &&
        extent.XMin != extent.XMax && extent.YMin != extent.YMax) {
      FExtent = extent;
      scaleX = sx;
      scaleY = -sy;
      return;
    }
  }
  const std::vector<double> m = TagDoubles(formats::tiff::kTagModelTransformation, kMatrixValues);
  if (m.size() < kMatrixValues || !AllFinite(m)) return;
  // The matrix carries pixel corners (centres for point rasters) onto the map; the world-file
  // placement of the base takes the centre of the upper-left pixel and handles rotation.
  const double c = m[3] + (0.5 - shift) * (m[0] + m[1]);
  const double f = m[7] + (0.5 - shift) * (m[4] + m[5]);
  SetWorld(m[0], m[4], m[1], m[5], c, f);
}
