/*
 * Carries coordinates between a layer and the map of its viewer, and works out which part of the
 * map to paint and which parameter sections apply. Points go through the layer's own transform,
 * the coordinate system conversion and the viewer's rotation, and unprojecting undoes these in
 * reverse order. The 2D and by-value forms rest on the 3D reference forms. Converters and the
 * projected extent are kept between calls and renewed when, for instance, a coordinate system has
 * changed. SelectCachedParams works on the list that PrepareParamsCache filled last.
 */
#include <algorithm>
#include <cmath>

#include "crs/coordinate_system.h"
#include "foundation/text_utils.h"
#include "styling/params_list.h"
#include "styling/params_section.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/layers/map_extent.h"
#include "viewer/viewer.h"

namespace {

// A NaN angle counts as rotated.
bool IsRotated(const TGIS_Viewer& _viewer) { return _viewer.RotationAngle() != 0; }

// A conversion whose exception is swallowed: the point keeps what the steps before it left.
template <typename Step>
void Quietly(Step _step) {
  // The exception does not reach the caller, so a point that cannot be converted still goes
  // through the steps that follow.
  try {
    _step();
  } catch (...) {
  }
}

// A section has a scale range once either scale bound is set.
bool HasScaleRange(const TGIS_ParamsSection& _section) {
  // A minimum of 0 with a maximum above 8.5e307 counts as no range, and the zoom bounds decide.
  return _section.MinScale() != 0 || _section.MaxScale() <= 8.5e307;
}

// A zoom bound of 0 or more is a twips zoom, a negative one a pixels-per-unit zoom.
double ZoomFor(double _bound, const TGIS_Viewer& _viewer) {
  return _bound >= 0 ? _viewer.ZoomEx() : _viewer.Zoom();
}

bool SectionTakesView(const TGIS_ParamsSection& _section, const TGIS_Viewer& _viewer) {
  // A scale range puts the zoom bounds out of use; both of its ends belong to the range.
  if (HasScaleRange(_section)) {
    const double scale = _viewer.ScaleAsFloat();
    return _section.MinScale() <= scale && scale <= _section.MaxScale();
  }
  const double lo = _section.MinZoom();
  const double hi = _section.MaxZoom();
  // Each bound is compared with the zoom of its own kind, so the two kinds may be mixed. With
  // bounds -2 and -10 and a Zoom of 5, neither 2 > 5 nor 10 < 5 holds, and the section applies.
  const bool loAbove = std::abs(lo) > ZoomFor(lo, _viewer);
  const bool hiBelow = std::abs(hi) < ZoomFor(hi, _viewer);
  return !loAbove && !hiBelow;
}

}  // namespace

bool IsMapExtent(const TGIS_Extent& _extent) {
  // The bounds the viewer takes for unconverted coordinates.
  constexpr double kFarthest = 1e30;
  for (const double bound : {_extent.XMin, _extent.YMin, _extent.XMax, _extent.YMax})
    if (!std::isfinite(bound)) return false;
  return !GisIsEmptyExtent(_extent) && _extent.XMin >= -kFarthest && _extent.YMin >= -kFarthest &&
         _extent.XMin <= kFarthest && _extent.YMax <= kFarthest;
}

void TGIS_LayerAbstract::Project3D_Ref(TGIS_Point3D& _ptg) {
  if (FTransform && FTransform->Active()) FTransform->Transform3D_Ref(_ptg);
  if (!FViewer) return;
  TGIS_CSCoordinateSystem* viewerCS = FViewer->CS();
  if (FCS->CanConvert(viewerCS)) {
    // This can run for one point after another, so the converter is made anew only when it does
    // not join the present pair of systems.
    if (!FToViewerRoad.Joins(FCS, viewerCS)) FToViewerRoad = TGIS_CSConverter(FCS, viewerCS);
    Quietly([&] { FToViewerRoad.Convert3D_Ref(_ptg); });
  }
  if (IsRotated(*FViewer)) _ptg = FViewer->RotatedPoint3D(_ptg);
}

// Does to a span what Project3D_Ref does to a point, checking the converter once. One Quietly
// covers the whole conversion, so an exception ends it for the span, while the rotation still
// reaches every point.
void TGIS_LayerAbstract::Project3D_Array(std::span<TGIS_Point3D> _points) {
  if (FTransform && FTransform->Active())
    for (TGIS_Point3D& p : _points) FTransform->Transform3D_Ref(p);
  if (!FViewer) return;
  TGIS_CSCoordinateSystem* viewerCS = FViewer->CS();
  if (FCS->CanConvert(viewerCS)) {
    if (!FToViewerRoad.Joins(FCS, viewerCS)) FToViewerRoad = TGIS_CSConverter(FCS, viewerCS);
    Quietly([&] { FToViewerRoad.Convert3D_Array(_points); });
  }
  if (IsRotated(*FViewer))
    for (TGIS_Point3D& p : _points) p = FViewer->RotatedPoint3D(p);
}

void TGIS_LayerAbstract::Unproject3D_Ref(TGIS_Point3D& _ptg) {
  if (FViewer) {
    if (IsRotated(*FViewer)) _ptg = FViewer->UnrotatedPoint3D(_ptg);
    TGIS_CSCoordinateSystem* viewerCS = FViewer->CS();
    if (FCS->CanConvert(viewerCS)) {
      // Unprojecting has its own converter, so that alternating the two directions does not
      // rebuild one each time.
      if (!FFromViewerRoad.Joins(viewerCS, FCS)) FFromViewerRoad = TGIS_CSConverter(viewerCS, FCS);
      Quietly([&] { FFromViewerRoad.Convert3D_Ref(_ptg); });
    }
  }
  // Undone also without a viewer, as Project3D_Ref applies it: a point read from a shape and
  // written back stays where it was.
  if (FTransform && FTransform->Active()) FTransform->Untransform3D_Ref(_ptg);
}

// The third coordinate serves the calculation and is dropped at the end.
void TGIS_LayerAbstract::Project_Ref(TGIS_Point& _ptg) {
  TGIS_Point3D p = GisPointTo3D(_ptg);
  Project3D_Ref(p);
  _ptg = GisPoint3DTo2D(p);
}

void TGIS_LayerAbstract::Unproject_Ref(TGIS_Point& _ptg) {
  TGIS_Point3D p = GisPointTo3D(_ptg);
  Unproject3D_Ref(p);
  _ptg = GisPoint3DTo2D(p);
}

TGIS_Point TGIS_LayerAbstract::Project(const TGIS_Point& _ptg) {
  TGIS_Point p = _ptg;
  Project_Ref(p);
  return p;
}

TGIS_Point3D TGIS_LayerAbstract::Project3D(const TGIS_Point3D& _ptg) {
  TGIS_Point3D p = _ptg;
  Project3D_Ref(p);
  return p;
}

TGIS_Point TGIS_LayerAbstract::Unproject(const TGIS_Point& _ptg) {
  TGIS_Point p = _ptg;
  Unproject_Ref(p);
  return p;
}

TGIS_Point3D TGIS_LayerAbstract::Unproject3D(const TGIS_Point3D& _ptg) {
  TGIS_Point3D p = _ptg;
  Unproject3D_Ref(p);
  return p;
}

// Converts between coordinate systems only: neither the layer's transform nor the viewer's
// rotation is applied here. Empty and maximal extents are markers rather than areas, so they pass
// unchanged.
TGIS_Extent TGIS_LayerAbstract::ProjectExtent(const TGIS_Extent& _extent) {
  if (GisIsEmptyExtent(_extent) || GisIsMaxExtent(_extent) || !FViewer ||
      !FCS->CanConvert(FViewer->CS()))
    return _extent;
  return FViewer->CS()->ExtentFromCS(FCS, _extent);
}

TGIS_Extent TGIS_LayerAbstract::UnprojectExtent(const TGIS_Extent& _extent) {
  if (GisIsEmptyExtent(_extent) || GisIsMaxExtent(_extent) || !FViewer ||
      !FCS->CanConvert(FViewer->CS()))
    return _extent;
  return FCS->ExtentFromCS(FViewer->CS(), _extent);
}

TGIS_Extent TGIS_LayerAbstract::TransformExtent(const TGIS_Extent& _extent, bool _forward) {
  if (!FTransform || !FTransform->Active()) return _extent;
  // Starts inside out, so that the first corner sets all four bounds.
  TGIS_Extent result{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  // A turn can make any corner the outermost: the unit square turned by 45 degrees spans about
  // -0.71 to 0.71 across, while its lower left and upper right corners alone would give a width of
  // 0.
  const TGIS_Point corners[] = {{_extent.XMin, _extent.YMin},
                                {_extent.XMin, _extent.YMax},
                                {_extent.XMax, _extent.YMax},
                                {_extent.XMax, _extent.YMin}};
  for (const TGIS_Point& corner : corners) {
    TGIS_Point3D p = GisPointTo3D(corner);
    if (_forward)
      FTransform->Transform3D_Ref(p);
    else
      FTransform->Untransform3D_Ref(p);
    result.XMin = std::min(result.XMin, p.X);
    result.YMin = std::min(result.YMin, p.Y);
    result.XMax = std::max(result.XMax, p.X);
    result.YMax = std::max(result.YMax, p.Y);
  }
  return result;
}

void TGIS_LayerAbstract::RecalcProjectedExtent() {
  if (!FViewer || GisIsEmptyExtent(FExtent)) {
    FProjectedExtent = FExtent;
    // The codes that the next call compares are reset, as the extent stored here is not a
    // converted one.
    FProjectedExtentViewerEPSG = -1;
    FProjectedExtentEPSG = -1;
    return;
  }
  const TGIS_Extent t = TransformExtent(FExtent, true);
  TGIS_CSCoordinateSystem* viewerCS = FViewer->CS();
  if (FCS->CanConvert(viewerCS) || IsRotated(*FViewer)) {
    // The stored extent is kept as long as both systems, the rotation and the layer's extent equal
    // those noted at the previous call.
    const bool stale = FProjectedExtentViewerEPSG != viewerCS->EPSG() ||
                       FProjectedExtentEPSG != FCS->EPSG() ||
                       FProjectedExtentRotationAngle != FViewer->RotationAngle() ||
                       !GisPointsEqual(FProjectedExtentRotationPoint, FViewer->RotationPoint()) ||
                       !GisExtentsEqual(FProjectedExtentBase, FExtent);
    if (stale) {
      // A rotated viewer may have a system the layer cannot convert to; the transformed extent is
      // then rotated as it is.
      const TGIS_Extent converted = FCS->CanConvert(viewerCS) ? viewerCS->ExtentFromCS(FCS, t) : t;
      // None of the layer's area converts into the viewer's system: the layer has no place on
      // this map, rather than an extent that would spoil the map's own.
      FProjectedExtent =
          IsMapExtent(converted) ? FViewer->RotatedExtent(converted) : GisMakeEmptyExtent();
    }
  } else {
    FProjectedExtent = t;
  }
  // Noted after the comparison above and for both branches, so that the next call compares with
  // this one.
  FProjectedExtentViewerEPSG = viewerCS->EPSG();
  FProjectedExtentEPSG = FCS->EPSG();
  FProjectedExtentBase = FExtent;
  FProjectedExtentRotationAngle = FViewer->RotationAngle();
  FProjectedExtentRotationPoint = FViewer->RotationPoint();
}

namespace {

// The map extent of a pixel rectangle by the viewer's present mapping.
TGIS_Extent RectToMap(const TGIS_Viewer& _viewer, double _left, double _top, double _right,
                      double _bottom) {
  // Pixel rows grow downwards and map Y upwards, so the bottom edge gives YMin. With XMin 0, YMax
  // 100, Zoom 2 and no offsets, the pixels 0, 0 to 200, 100 become X 0 to 100 and Y 50 to 100. The
  // zoom is a divisor and must not be 0.
  const TGIS_Extent& e = _viewer.Extent();
  const TGIS_Point& v = _viewer.Viewport();
  const TPoint& offset = _viewer.ViewportOffset();
  const TPoint& shift = _viewer.PrintShift();
  const double z = _viewer.Zoom();
  return {e.XMin + v.X + (_left - offset.X - shift.X) / z,
          e.YMax - v.Y - (_bottom - offset.Y - shift.Y) / z,
          e.XMin + v.X + (_right - offset.X - shift.X) / z,
          e.YMax - v.Y - (_top - offset.Y - shift.Y) / z};
}

}  // namespace

// The argument comes back only without a viewer; otherwise the clip rectangle alone decides.
TGIS_Extent TGIS_LayerAbstract::ScreenClipExtent(const TGIS_Extent& _extent) {
  if (!FViewer) return _extent;
  const TRect r = FViewer->GetClipRect(true);
  return RectToMap(*FViewer, r.Left, r.Top, r.Right, r.Bottom);
}

TGIS_Extent TGIS_LayerAbstract::PaintExtent(const TGIS_Extent& _extent) {
  if (!FViewer) return _extent;
  const TRect r = FViewer->GetClipRect(true);
  // Outside a full paint the picture may be dragged: the margin lets it move without gaps.
  const double grow = FViewer->FullPaint() ? 0 : 512;
  // The margins are in pixels and go on both sides: for a big image with an 800 by 600 client, a
  // full paint adds 800 across and 600 down, any other paint 1312 and 1112.
  double growX = grow;
  double growY = grow;
  // A picture exported tile by tile: shapes of neighbouring tiles reach into this one with their
  // symbols and labels, so the whole picture's size around the tile is drawn.
  if (FViewer->DeviceOld() == gisDeviceBigImage) {
    growX += FViewer->ClientWidth();
    growY += FViewer->ClientHeight();
  }
  TGIS_Extent result =
      RectToMap(*FViewer, r.Left - growX, r.Top - growY, r.Right + growX, r.Bottom + growY);
  if (FViewer->FullPaint()) result = GisExtentIntersection(result, FViewer->Extent());
  // Replaces the rectangle worked out above, margins included.
  if (FViewer->DeviceOld() == gisDeviceDC &&
      (FViewer->Device() == gisDeviceTransparent || FViewer->Device() == gisDeviceGhost))
    result = FViewer->FullDrawExtent();
  return result;
}

// Without a viewer the earlier cache stays; with one it is rebuilt in the order of FParamsList.
void TGIS_LayerAbstract::PrepareParamsCache(const std::string& _style) {
  if (!FViewer) return;
  paramsCache.clear();
  for (int32_t i = 0; i < FParamsList->Count(); ++i) {
    TGIS_ParamsSection& section = FParamsList->getItem(i);
    if (!foundation::SameTextAscii(section.Style(), _style)) continue;
    if (!SectionTakesView(section, *FViewer)) continue;
    RePrepareSection(section);
    // The index goes along because SetSelected works by position in FParamsList; it fits only
    // while that list keeps its order.
    paramsCache.emplace_back(&section, i);
  }
  FParamsList->SetSelected(0);
}

// With _move the chosen entry goes to the end of the cache: selecting index 1 of a, b, c leaves a,
// c, b, so indices a caller took before may no longer fit. The entry at index 0 stays in place,
// and so does a section that is already selected.
void TGIS_LayerAbstract::SelectCachedParams(int32_t _index, bool _move) {
  if (_index < 0 || _index >= static_cast<int32_t>(paramsCache.size())) return;
  if (paramsCache[static_cast<std::size_t>(_index)].first == FParams) return;
  if (_move && _index > 0) {
    // Copied before the erase, after which this index no longer leads to the entry.
    const auto entry = paramsCache[static_cast<std::size_t>(_index)];
    paramsCache.erase(paramsCache.begin() + _index);
    paramsCache.push_back(entry);
    FParamsList->SetSelected(entry.second);
    return;
  }
  FParamsList->SetSelected(paramsCache[static_cast<std::size_t>(_index)].second);
}
