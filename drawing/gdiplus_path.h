#pragma once

#include <QPainterPath>
#include <optional>
#include <span>

#include "drawing/gdiplus_object.h"
#include "drawing/vcl_types.h"

class TGIS_GdipPen;

// A GDI+ path: figures of lines and polygons under a fill mode.
class TGIS_GdipGraphicsPath : public TGIS_GdipObject {
 public:
  explicit TGIS_GdipGraphicsPath(TGIS_GdipFillMode _fillMode);

  void AddLines(std::span<const TPoint> _points);
  void AddPolygon(std::span<const TPoint> _points);
  void AddRectangle(const TRect& _rect);
  void CloseFigure();
  void StartFigure();
  // Replaces the path by the outline of its stroke with the pen.
  void Widen(const TGIS_GdipPen* _pen);

  const QPainterPath* Native() const { return nativePath ? &*nativePath : nullptr; }
  void Assign(QPainterPath _path) { nativePath = std::move(_path); }

 private:
  std::optional<QPainterPath> nativePath;
  bool figureOpen = false;
};
