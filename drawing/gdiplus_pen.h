#pragma once

#include <QPen>
#include <optional>
#include <span>

#include "drawing/gdiplus_object.h"
#include "drawing/vcl_types.h"

class TGIS_GdipBrush;

// A GDI+ pen. Widths are in pixels; dash lengths are multiples of the width.
class TGIS_GdipPen : public TGIS_GdipObject {
 public:
  TGIS_GdipPen(TColor _color, float _width);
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

 private:
  std::optional<QPen> nativePen;
  TGIS_GdipDashStyle dashStyle = gisGdipDashStyleSolid;
  int endCap = gisGdipLineCapFlat;
};
