/*
 * Converts between map coordinates, window pixels, twips and rotated map coordinates. The viewport
 * is the window's offset, in map units, from the upper left corner of FExtent; multiplied by FZoom
 * it becomes pixels, to which the viewport offset and the print shift are added. Map Y grows
 * upwards and screen Y downwards, so Y is measured from YMax. The screen conversions return zeros
 * while the viewer is empty or the zoom is not positive, so a caller cannot tell that case from a
 * real zero.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "viewer/viewer.h"

namespace {

constexpr double kIntMax = std::numeric_limits<int32_t>::max();
constexpr double kIntMin = std::numeric_limits<int32_t>::min();

// A pixel value in the integer range. A coordinate that did not convert (1.7e308, NaN, or any
// value beyond the range) lands on the far edge instead of being cast out of range.
int32_t ToPixel(double _value) {
  if (std::isnan(_value) || _value >= kIntMax) return std::numeric_limits<int32_t>::max();
  if (_value <= kIntMin) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(_value);
}

// A pixel plus the viewport offset and print shift, kept in the integer range.
int32_t Shifted(int32_t _pixel, int32_t _offset, int32_t _shift) {
  // Added up as doubles: 2147483647 plus an offset of 10 stays at the limit instead of
  // overflowing.
  return ToPixel(static_cast<double>(_pixel) + _offset + _shift);
}

// Rounding to the nearest integer, ties to even.
double RoundEven(double _value) { return std::nearbyint(_value); }

}  // namespace

TPoint TGIS_Viewer::MapToScreen(const TGIS_Point& _ptg) const {
  if (IsEmpty() || FZoom <= 0) return {};
  // Adds a half and truncates, so 10.5 becomes 11, while MapToScreenRect rounds ties to even and
  // gets 10. The two can therefore differ by a pixel.
  const double x = std::trunc((_ptg.X - FExtent.XMin - FViewport.X) * FZoom + 0.5);
  const double y = std::trunc((FExtent.YMax - _ptg.Y - FViewport.Y) * FZoom + 0.5);
  return {Shifted(ToPixel(x), FViewportOffset.X, printShift.X),
          Shifted(ToPixel(y), FViewportOffset.Y, printShift.Y)};
}

TPoint TGIS_Viewer::MapToScreen3D(const TGIS_Point3D& _ptg) const {
  return MapToScreen(GisPoint3DTo2D(_ptg));
}

// Unrounded, so ScreenToMapEx can undo it up to floating-point error.
TGIS_Point TGIS_Viewer::MapToScreenEx(const TGIS_Point& _ptg) const {
  if (IsEmpty() || FZoom <= 0) return {};
  return {(_ptg.X - FExtent.XMin - FViewport.X) * FZoom + FViewportOffset.X + printShift.X,
          (FExtent.YMax - _ptg.Y - FViewport.Y) * FZoom + FViewportOffset.Y + printShift.Y};
}

TGIS_Point TGIS_Viewer::ScreenToMapEx(const TGIS_Point& _pt) const {
  if (IsEmpty() || FZoom <= 0) return {};
  return {FExtent.XMin + ((_pt.X - FViewportOffset.X - printShift.X) / FZoom + FViewport.X),
          FExtent.YMax - ((_pt.Y - FViewportOffset.Y - printShift.Y) / FZoom + FViewport.Y)};
}

TGIS_Point TGIS_Viewer::ScreenToMap(const TPoint& _pt) const {
  return ScreenToMapEx({static_cast<double>(_pt.X), static_cast<double>(_pt.Y)});
}

TGIS_Point3D TGIS_Viewer::ScreenToMap3D(const TPoint& _pt) const {
  return GisPointTo3D(ScreenToMap(_pt));
}

TRect TGIS_Viewer::MapToScreenRect(const TGIS_Extent& _extent) const {
  if (IsEmpty() || FZoom <= 0) return {};
  const auto x = [&](double _x) {
    return Shifted(ToPixel(RoundEven((_x - FExtent.XMin - FViewport.X) * FZoom)), FViewportOffset.X,
                   printShift.X);
  };
  const auto y = [&](double _y) {
    return Shifted(ToPixel(RoundEven((FExtent.YMax - _y - FViewport.Y) * FZoom)), FViewportOffset.Y,
                   printShift.Y);
  };
  // The larger map Y becomes the top: with YMax 100, zoom 2 and no offsets, Y 75 lands on pixel 50
  // and Y 25 on 150.
  return {x(_extent.XMin), y(_extent.YMax), x(_extent.XMax), y(_extent.YMin)};
}

TGIS_Extent TGIS_Viewer::ScreenToMapRect(const TRect& _rect) const {
  if (IsEmpty() || FZoom <= 0) return {};
  const TGIS_Point topLeft = ScreenToMap({_rect.Left, _rect.Top});
  const TGIS_Point bottomRight = ScreenToMap({_rect.Right, _rect.Bottom});
  // Top and bottom swap roles on the way back as well: the lower right pixel supplies YMin.
  return {topLeft.X, bottomRight.Y, bottomRight.X, topLeft.Y};
}

int32_t TGIS_Viewer::PixelsToTwips(int32_t _size) const {
  const int32_t ppi = PixelsPerInch();
  if (ppi <= 0) return 0;
  // An inch has 1440 twips, so at 96 pixels per inch 10 pixels give 150.
  return ToPixel(RoundEven(static_cast<double>(_size) * 1440 / ppi));
}

// The range of the size picks its unit: positive sizes below kRealWorld are twips, those from
// kRealWorld up are real-world lengths stored on top of that base, and negative ones above
// -kRealWorld are plain pixels, so -5 gives 5.
int32_t TGIS_Viewer::TwipsToPixels(int32_t _size) const {
  constexpr int32_t kRealWorld = 1000000000;
  const double ppi = PixelsPerInch();
  if (_size == 0) return 0;
  if (_size > 0 && _size < kRealWorld) {
    const double a = static_cast<double>(_size) * ppi;
    // A size that is not zero stays visible: at 96 pixels per inch 150 twips give 10 pixels, and
    // 10 twips, less than one pixel, give 1.
    return a > 1440 ? ToPixel(RoundEven(a / 1440)) : 1;
  }
  if (_size >= kRealWorld) {
    // The base is taken off and the rest scaled to the map: 1001440000 with a scale of 0.001 at 96
    // pixels per inch gives 96 pixels.
    const double pixels =
        RoundEven((_size - static_cast<double>(kRealWorld)) * ScaleAsFloat() * ppi / 1440);
    // NaN is caught first because ToPixel would turn it into the largest integer.
    return std::isnan(pixels) ? 0 : std::max(ToPixel(pixels), 0);
  }
  if (_size > -kRealWorld) return -_size;
  // Nothing produces sizes in this band; a size that reaches a drawing is at least one pixel.
  return 1;
}

// Turns about FRotationPoint with a stored sine and cosine, which must be kept in step with
// FRotationAngle. With cosine 0, sine 1 and the centre at the origin, (1, 0) goes to (0, 1).
TGIS_Point TGIS_Viewer::RotatedPoint(const TGIS_Point& _ptg) const {
  if (FRotationAngle == 0) return _ptg;
  const double x = _ptg.X - FRotationPoint.X;
  const double y = _ptg.Y - FRotationPoint.Y;
  return {x * rotateCos - y * rotateSin + FRotationPoint.X,
          x * rotateSin + y * rotateCos + FRotationPoint.Y};
}

// Has its own sine and cosine pair; it undoes RotatedPoint only while that pair describes the
// opposite turn.
TGIS_Point TGIS_Viewer::UnrotatedPoint(const TGIS_Point& _ptg) const {
  if (FRotationAngle == 0) return _ptg;
  const double x = _ptg.X - FRotationPoint.X;
  const double y = _ptg.Y - FRotationPoint.Y;
  return {x * unrotateCos - y * unrotateSin + FRotationPoint.X,
          x * unrotateSin + y * unrotateCos + FRotationPoint.Y};
}

TGIS_Point3D TGIS_Viewer::RotatedPoint3D(const TGIS_Point3D& _ptg) const {
  const TGIS_Point p = RotatedPoint(GisPoint3DTo2D(_ptg));
  // The turn is in the plane, so Z and M pass through unchanged.
  return {p.X, p.Y, _ptg.Z, _ptg.M};
}

TGIS_Point3D TGIS_Viewer::UnrotatedPoint3D(const TGIS_Point3D& _ptg) const {
  const TGIS_Point p = UnrotatedPoint(GisPoint3DTo2D(_ptg));
  return {p.X, p.Y, _ptg.Z, _ptg.M};
}

namespace {

// Returns the upright box around the four turned corners, which can be larger than the input. A
// square of side 2 turned by 45 degrees gives a side of about 2.83, and turning that box back
// gives 4, so a round trip does not restore an extent.
template <typename Turn>
TGIS_Extent TurnedExtent(const TGIS_Extent& _extent, Turn _turn) {
  const TGIS_Point corners[] = {{_extent.XMin, _extent.YMin},
                                {_extent.XMin, _extent.YMax},
                                {_extent.XMax, _extent.YMax},
                                {_extent.XMax, _extent.YMin}};
  TGIS_Extent result = GisMakeEmptyExtent();
  bool first = true;
  for (const TGIS_Point& corner : corners) {
    const TGIS_Point p = _turn(corner);
    // The first corner seeds the box, which keeps the values of the empty extent out of the
    // comparisons.
    if (first) {
      result = {p.X, p.Y, p.X, p.Y};
      first = false;
      continue;
    }
    result.XMin = std::min(result.XMin, p.X);
    result.YMin = std::min(result.YMin, p.Y);
    result.XMax = std::max(result.XMax, p.X);
    result.YMax = std::max(result.YMax, p.Y);
  }
  return result;
}

}  // namespace

TGIS_Extent TGIS_Viewer::RotatedExtent(const TGIS_Extent& _extent) const {
  return TurnedExtent(_extent, [this](const TGIS_Point& _p) { return RotatedPoint(_p); });
}

TGIS_Extent TGIS_Viewer::UnrotatedExtent(const TGIS_Extent& _extent) const {
  return TurnedExtent(_extent, [this](const TGIS_Point& _p) { return UnrotatedPoint(_p); });
}
