// The entry points of rendering into grids and bitmaps: the direct renderers serve a picture
// that lands on the viewer as it stands; a picture that has to be warped (another coordinate
// system, a rotation, a rectification or a cutting polygon) goes through the warping object.

#include <cmath>

#include "crs/coordinate_system.h"
#include "formats/raster/layer_pixel.h"
#include "formats/raster/longitude_turn.h"
#include "formats/raster/pixel_render_plan.h"
#include "formats/raster/trans_class.h"
#include "geometry/wkt_reader.h"
#include "shapes/shape_polygon.h"
#include "viewer/layers/layer_transform.h"
#include "viewer/viewer.h"

namespace {

bool HasArea(const TGIS_Extent& _e) { return _e.XMin != _e.XMax && _e.YMin != _e.YMax; }

}  // namespace

void TGIS_LayerPixel::SetCuttingPolygon(std::unique_ptr<TGIS_ShapePolygon> _polygon) {
  FCuttingPolygon = std::move(_polygon);
}

void TGIS_LayerPixel::ApplyCuttingPolygon(const std::string& _wkt) {
  FCuttingPolygonWKT = _wkt;
  FCuttingPolygon.reset();
  if (_wkt.empty()) return;
  std::unique_ptr<TGIS_Shape> shape = GisTryCreateShapeFromWKT(_wkt);
  if (auto* polygon = dynamic_cast<TGIS_ShapePolygon*>(shape.get())) {
    shape.release();
    FCuttingPolygon.reset(polygon);
  }
}

bool TGIS_LayerPixel::NeedsWarping() {
  bool flag = false;
  if (FViewer) {
    const int32_t layerCode = FCS->EPSG();
    const int32_t viewerCode = FViewer->CS()->EPSG();
    const bool differs = layerCode > 0 && viewerCode > 0 && layerCode != viewerCode;
    flag = differs || FViewer->RotationAngle() != 0;
  }
  const TGIS_Extent& pe = FProjectedExtent;
  if (flag && std::abs(pe.XMin - FExtent.XMin) < std::abs(scaleX) &&
      std::abs(pe.XMax - FExtent.XMax) < std::abs(scaleX) &&
      std::abs(pe.YMin - FExtent.YMin) < std::abs(scaleY) &&
      std::abs(pe.YMax - FExtent.YMax) < std::abs(scaleY)) {
    // Two systems that place this picture within a tenth of a pixel of each other coincide.
    const double d = std::min(FExtent.XMax - FExtent.XMin, FExtent.YMax - FExtent.YMin);
    const TGIS_Point c = GisExtentCenter(FExtent);
    const TGIS_Point q{c.X + d / 10, c.Y + d / 10};
    const TGIS_Point m = T_TransClass(*this).ProjectPoint(q);
    if (std::abs(m.X - q.X) < std::abs(scaleX / 10) && std::abs(m.Y - q.Y) < std::abs(scaleY / 10))
      flag = false;
  }
  const bool active = FTransform && FTransform->Active();
  return flag || baseRotation || FCuttingPolygon != nullptr || active;
}

bool TGIS_LayerPixel::GetGrid(const TGIS_Extent& _extent, TGIS_GridArray& _grid) {
  if (!raster::IsProperExtent(_extent)) return false;
  // A grid is reported filled only when values reached it: a renderer that could not read its
  // source leaves the caller's no-data in every cell, which is no result.
  if (!NeedsWarping()) {
    // A cell that falls off a geographic picture takes the pixel a turn east or west of its
    // centre, once either way, as warps of geographic sources do.
    bool filled = RenderToGrid(_extent, _grid);
    if (const double turn = raster::LongitudeTurn(FCS); turn > 0)
      for (const double shift : {-turn, turn}) filled = RenderToGrid(_extent, _grid, shift) || filled;
    return filled;
  }
  if (!HasArea(GisExtentIntersection(_extent, FProjectedExtent))) return false;
  const auto rows = static_cast<int32_t>(_grid.size());
  const int32_t columns = rows > 0 ? static_cast<int32_t>(_grid[0].size()) : 0;
  return T_TransClass(*this).FillGrid(_grid, _extent, columns, rows);
}

bool TGIS_LayerPixel::GetBitmapInternal(const TGIS_Extent& _extent, TGIS_PixelBuffer& _bitmap) {
  const bool warp = NeedsWarping();
  PrepareBands();
  if (!raster::IsProperExtent(_extent)) return false;
  if (!warp) {
    RenderToBitmap(_extent, _bitmap);
    return true;
  }
  if (!HasArea(GisExtentIntersection(_extent, FProjectedExtent))) return false;
  T_TransClass(*this).FillBitmap(_bitmap, _extent, _bitmap.Width(), _bitmap.Height());
  return true;
}

bool TGIS_LayerPixel::GetBitmap(const TGIS_Extent& _extent, TGIS_PixelBuffer& _bitmap) {
  return GetBitmapInternal(_extent, _bitmap);
}

void TGIS_LayerPixel::WarpToBitmap(TGIS_PixelBuffer& _bitmap, const TGIS_Extent& _extent,
                                   int32_t _width, int32_t _height) {
  T_TransClass(*this).FillBitmap(_bitmap, _extent, _width, _height);
}

void TGIS_LayerPixel::WarpToGrid(TGIS_GridArray& _grid, const TGIS_Extent& _extent,
                                 int32_t _width, int32_t _height) {
  T_TransClass(*this).FillGrid(_grid, _extent, _width, _height);
}
