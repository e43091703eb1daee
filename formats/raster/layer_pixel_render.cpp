// The entry points of rendering into grids and bitmaps: the direct renderers serve a picture
// that lands on the viewer as it stands. A picture that has to be warped (another coordinate
// system, a rotation, a rectification or a cutting polygon) is not rendered: the answer is False.

#include "crs/coordinate_system.h"
#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_render_plan.h"
#include "viewer/layers/layer_transform.h"
#include "viewer/viewer.h"

bool TGIS_LayerPixel::PlacedAsItStands() const {
  if (baseRotation || !FCuttingPolygonWKT.empty()) return false;
  if (Transform() && Transform()->Active()) return false;
  if (!FViewer) return true;
  return FViewer->CS()->EPSG() == CS()->EPSG() && FViewer->RotationAngle() == 0;
}

bool TGIS_LayerPixel::GetGrid(const TGIS_Extent& _extent, TGIS_GridArray& _grid) {
  if (!raster::IsProperExtent(_extent) || !PlacedAsItStands()) return false;
  RenderToGrid(_extent, _grid);
  return true;
}

bool TGIS_LayerPixel::GetBitmapInternal(const TGIS_Extent& _extent, TGIS_PixelBuffer& _bitmap) {
  const bool direct = PlacedAsItStands();
  PrepareBands();
  if (!raster::IsProperExtent(_extent) || !direct) return false;
  RenderToBitmap(_extent, _bitmap);
  return true;
}

bool TGIS_LayerPixel::GetBitmap(const TGIS_Extent& _extent, TGIS_PixelBuffer& _bitmap) {
  return GetBitmapInternal(_extent, _bitmap);
}
