/*
 * Decides which part of the map is shown, from zoom, extents, rotation and coordinate system.
 * FZoom is in pixels per map unit; the setters change such fields and then call Reposition or
 * RecalcExtent to bring the view in line. A change of coordinate system reads the visible extent
 * in the old system and sets it again, converted, in the new one.
 */
#include <algorithm>
#include <cmath>

#include "crs/cs_factory.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "foundation/text_utils.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/viewer.h"

void TGIS_Viewer::SetZoom(double _value) {
  double zoom = std::min(_value, kMaxZoom);
  if (FItems.empty()) {
    FZoom = zoom;
    return;
  }
  const bool singlePoint = FExtent.XMin == FExtent.XMax && FExtent.YMin == FExtent.YMax;
  if (RestrictedDrag() && !singlePoint) {
    // Restricted drag keeps the zoom from falling below the full extent's, with 1 percent of
    // slack: against a full zoom of 2, 1.99 stays but 1.9 becomes 2.
    const double full = FullExtentZoom();
    if (full > zoom * 1.01) zoom = full;
  }
  FViewport = {0, 0};
  FZoom = zoom;
  FLabelsReg->Reset();
  Reposition();
}

// Twips per map unit: at 96 pixels per inch a zoom of 1 reads as 15.
double TGIS_Viewer::ZoomEx() const { return FZoom / PixelsPerInch() * 1440; }

void TGIS_Viewer::SetZoomEx(double _value) {
  SetZoom(static_cast<double>(PixelsPerInch()) / 1440 * _value);
}

TGIS_Extent TGIS_Viewer::BigExtent() const {
  // Each side gets half the percentage. A margin of 20 widens an extent of 1000 by 100 per side;
  // -20 counts from the window instead, so 800 pixels at zoom 2 add 40 units per side.
  const double d = std::abs(FBigExtentMargin) / 200.0;
  TGIS_Extent e = FExtent;
  if (FBigExtentMargin < 0) {
    const double dx = d / FZoom * ClientWidth();
    const double dy = d / FZoom * ClientHeight();
    e.XMin -= dx;
    e.XMax += dx;
    e.YMin -= dy;
    e.YMax += dy;
  } else if (FBigExtentMargin > 0) {
    e.XMin -= d * (e.XMax - e.XMin);
    e.XMax += d * (e.XMax - e.XMin);
    e.YMin -= d * (e.YMax - e.YMin);
    e.YMax += d * (e.YMax - e.YMin);
  }
  return e;
}

void TGIS_Viewer::SetBigExtentMargin(int32_t _value) {
  FBigExtentMargin = std::clamp(_value, -50, 50);
}

void TGIS_Viewer::SetRestrictedExtent(const TGIS_Extent& _value) {
  // One pixel in map units at the current zoom; later zooming does not adjust it.
  const double grow = 1 / FZoom;
  FRestrictedExtent = {_value.XMin - grow, _value.YMin - grow, _value.XMax + grow,
                       _value.YMax + grow};
  RecalcExtent();
}

TGIS_Extent TGIS_Viewer::GetScreenExtent() const {
  if (GisIsEmptyExtent(FExtent)) return {};
  const bool device = FDevice == gisDeviceDC || FDevice == gisDeviceGhostLabel ||
                      FDevice == gisDeviceGhostChart || FDeviceOld == gisDeviceDC ||
                      FDeviceOld == gisDeviceBigImage;
  if (device) return ScreenToMapRect(GetClipRect(true));
  return ScreenToMapRect({0, 0, ClientWidth(), ClientHeight()});
}

TGIS_Extent TGIS_Viewer::TileExtent() const {
  if (GisIsEmptyExtent(FExtent)) return {};
  const bool device = FDevice == gisDeviceDC || FDevice == gisDeviceGhostLabel ||
                      FDevice == gisDeviceGhostChart || FDeviceOld == gisDeviceDC ||
                      FDeviceOld == gisDeviceBigImage;
  if (device) return ScreenToMapRect(GetClipRect(false));
  return ScreenToMapRect({0, 0, ClientWidth(), ClientHeight()});
}

TGIS_Extent TGIS_Viewer::VisibleExtent() const {
  return InPaint() ? fullDrawExtent : GetScreenExtent();
}

void TGIS_Viewer::SetVisibleExtent(const TGIS_Extent& _value) {
  if (IsEmpty() || GisIsDegenerateExtent(_value)) return;
  FCenter = GisExtentCenter(_value);
  // The smaller ratio fits the whole extent: 400 by 200 units in 800 by 600 pixels give 2 and 3,
  // so 2 is taken.
  const double zoom = std::min(ClientWidth() / (_value.XMax - _value.XMin),
                               ClientHeight() / (_value.YMax - _value.YMin));
  if (zoom > 0) FZoom = zoom;
  Reposition();
}

void TGIS_Viewer::SetRotationAngle(double _value) {
  FRotationAngle = _value;
  // The cached sines and cosines must follow each change of the angle, which is in radians.
  rotateSin = std::sin(-_value);
  rotateCos = std::cos(-_value);
  unrotateSin = std::sin(_value);
  unrotateCos = std::cos(_value);
  RecalcExtent();
}

void TGIS_Viewer::SetRotationPoint(const TGIS_Point& _value) {
  // Both points must be taken before FRotationPoint changes. The viewport then moves by the
  // centre's shift with y reversed: from (100, 50) to (103, 48) it moves by 3 and 2.
  const TGIS_Point a = UnrotatedPoint(_value);
  const TGIS_Point b = RotatedPoint(FCenter);
  FRotationPoint = a;
  const TGIS_Point c = RotatedPoint(FCenter);
  // Keeps the picture in place while the rotation turns about another point.
  SetViewport(c.X - b.X + FViewport.X, b.Y - c.Y + FViewport.Y);
  SetRotationAngle(FRotationAngle);
}

void TGIS_Viewer::SetCS(TGIS_CSCoordinateSystem* _value) {
  TGIS_CSCoordinateSystem* unknown = GisCSUnknownCoordinateSystem();
  if (!_value && FCS == unknown) return;
  if (_value && _value->EPSG() == FCS->EPSG()) return;
  TGIS_CSCoordinateSystem* old = FCS;
  // Must be read before FCS changes, while the extent is still in the old system.
  const TGIS_Extent visible = VisibleExtent();
  FCS = _value ? _value : unknown;
  RecalcExtent();
  if (old->EPSG() <= 0 || FCS->EPSG() <= 0 || GisExtentsEqual(visible, TGIS_Extent{})) {
    FullExtent();
  } else {
    SetVisibleExtent(FCS->ExtentFromCS(old, visible));
    if (FCS->Error() > 0) {
      FullExtent();
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_PRJ_INCOMPATIBLE_CS), "", 0);
    }
  }
  if (old->EPSG() != FCS->EPSG()) FIsModified = true;
}

void TGIS_Viewer::SetCSByWKT(const std::string& _wkt) {
  const std::string text(foundation::TrimBlanks(_wkt));
  SetCS(text.empty() ? nullptr : TGIS_CSFactory::ByWKT(text));
}

void TGIS_Viewer::SetCSByEPSG(int32_t _epsg) {
  SetCS(_epsg <= 0 ? nullptr : TGIS_CSFactory::ByEPSG(_epsg));
}

// A missing file selects the unknown system instead of keeping the current one.
void TGIS_Viewer::SetCSByWKTFile(const std::string& _path) {
  // A file's text never reaches the network: an address in it resolves to no system.
  if (GisFileExistsNoRaise(_path))
    SetCS(TGIS_CSFactory::ByWKTFile(_path));
  else
    SetCS(nullptr);
}
