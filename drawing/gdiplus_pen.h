#pragma once

#include <QPainterPath>
#include <QPen>
#include <cstdint>
#include <optional>
#include <span>

#include "drawing/gdiplus_object.h"
#include "drawing/vcl_types.h"

class TGIS_GdipBrush;

// A GDI+ pen. Widths are in pixels; dash lengths are multiples of the width.
class TGIS_GdipPen : public TGIS_GdipObject {
 public:
  // `_alpha`: 255 opaque down to 0 invisible.
  TGIS_GdipPen(TColor _color, float _width, std::uint8_t _alpha = 255);
  // The pen keeps its own copy of the brush.
  TGIS_GdipPen(const TGIS_GdipBrush* _brush, float _width);

  TGIS_GdipDashStyle DashStyle();
  void SetDashStyle(TGIS_GdipDashStyle _style);
  void SetLineJoin(TGIS_GdipLineJoin _join);
  int GetEndCap();
  void SetEndCap(int _cap);
  void SetStartCap(int _cap);
  void SetDashPattern(std::span<const float> _dashArray);

  const QPen* Native() const { return nativePen ? &*nativePen : nullptr; }
  // The caps the native pen leaves out, to be filled in the pen's brush after `_path` is
  // stroked: the native pen has one cap for both ends and none shaped as a triangle, so when
  // the ends differ or a cap is a triangle it draws flat ends and the caps come from here.
  QPainterPath EndShapes(const QPainterPath& _path) const;

 private:
  // The native pen's cap after a change of either end.
  void ApplyCaps();

  std::optional<QPen> nativePen;
  TGIS_GdipDashStyle dashStyle = gisGdipDashStyleSolid;
  int startCap = gisGdipLineCapFlat;
  int endCap = gisGdipLineCapFlat;
};
