/*
 * Draws lines, polygons and simple shapes through the device's graphics, using the shared FPen and
 * FBrush. Setters load those two objects, and the drawing methods then ask them for a native pen
 * or brush, where null means that this half of the shape is skipped. PlainPen and PatternPen give
 * two variants of the same FPen, which is the main difference between several method pairs. Some
 * methods overwrite FPen or FBrush while drawing, so callers should set them again before the next
 * shape. Between BeginPath and the use of the path, Polyline collects points instead of drawing.
 */
#include <cmath>
#include <optional>
#include <vector>

#include "drawing/gdiplus_brush.h"
#include "drawing/gdiplus_conversions.h"
#include "drawing/gdiplus_device.h"
#include "drawing/gdiplus_graphics.h"
#include "drawing/gdiplus_path.h"
#include "drawing/gdiplus_pen.h"
#include "drawing/grown_polygon.h"

namespace {

// The `count` points from `part`, or nothing when the list is shorter.
std::span<const TPoint> PointsFrom(std::span<const TPoint> points, int part, int count) {
  // Adding in size_t keeps large ints from overflowing. A bad range gives an empty span, which the
  // callers reject through their minimum size checks, so no separate error path is needed.
  if (part < 0 || count < 0 ||
      static_cast<std::size_t>(part) + static_cast<std::size_t>(count) > points.size()) {
    return {};
  }
  return points.subspan(static_cast<std::size_t>(part), static_cast<std::size_t>(count));
}

// nearbyint follows the current rounding mode, which by default sends ties to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

void TGIS_GDIPlus::SetLinePen(TColor _color, TPenStyle _style, TBitmap* _bitmap,
                              TBrushStyle _pattern, int _width) {
  SetLinePen(_color, _style, _bitmap, _pattern, _width, 0);
}

void TGIS_GDIPlus::SetLinePen(TColor _color, TPenStyle _style, TBitmap* _bitmap,
                              TBrushStyle _pattern, int _width, int) {
  GisApplyLinePen(*FPen, _color, _style, _bitmap, _pattern, _width);
}

void TGIS_GDIPlus::SetOutlinePen(TColor _outlineColor, TPenStyle _outlineStyle,
                                 TBitmap* _outlineBitmap, TBrushStyle _outlinePattern, int _width) {
  GisApplyOutlinePen(*FPen, _outlineColor, _outlineStyle, _outlineBitmap, _outlinePattern, _width);
}

void TGIS_GDIPlus::SetSymbolLinePen(TColor _color, int _width, int _size) {
  GisApplySymbolLinePen(*FPen, _color, _width, _size);
}

void TGIS_GDIPlus::SetFillBrush(TColor _color, TBitmap* _bitmap, TBrushStyle _pattern) {
  // A bitmap takes precedence, and _pattern is then ignored; the colour is set in both cases.
  if (_bitmap != nullptr) {
    FBrush->SetBitmap(_bitmap);
  } else {
    FBrush->SetStyle(_pattern);
  }
  FBrush->SetColor(_color);
}

TGIS_GdipPen* TGIS_GDIPlus::CreateFontPen() { return PlainPen(); }

TGIS_GdipPen* TGIS_GDIPlus::CreateFontPen(TColor _color, TPenStyle _style, int _width) {
  FPen->SetStyle(_style);
  FPen->SetWidth(_width);
  FPen->SetColor(_color);
  return PlainPen();
}

void TGIS_GDIPlus::FillRectWith(const TRect& _rect) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return;
  // The outline borrows the brush colour at width 1, and these pen settings remain after the call.
  // A solid brush also forces a solid pen, while for other brushes the pen keeps its style.
  FPen->SetColor(FBrush->Color());
  if (FBrush->Style() == bsSolid) FPen->SetStyle(psSolid);
  FPen->SetWidth(1);
  TGIS_GdipBrush* brush = FBrush->SelectBrush();
  TGIS_GdipPen* pen = PlainPen();
  // Right and bottom are treated as exclusive, and the outline is drawn on the edge itself, so
  // {0,0,10,10} is drawn as {0,0,9,9} to stay inside the rectangle.
  const TRect inner{_rect.Left, _rect.Top, _rect.Right - 1, _rect.Bottom - 1};
  if (brush) g->FillRectangle(brush, inner);
  if (pen) g->DrawRectangle(pen, inner);
}

void TGIS_GDIPlus::FillRect(const TRect& _rect) { FillRectWith(_rect); }

void TGIS_GDIPlus::FillBackground(const TRect& _rect) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return;
  // Runs on return and leaves the graphics in antialias mode, whatever mode was active on entry.
  struct SmoothingGuard {
    TGIS_GdipGraphics* g;
    ~SmoothingGuard() { g->SetSmoothingMode(gisGdipSmoothingModeAntiAlias); }
  } guard{g};
  g->SetSmoothingMode(gisGdipSmoothingModeNone);
  FillRectWith(_rect);
}

void TGIS_GDIPlus::FrameRect(const TRect& _rect) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return;
  // The frame takes its colour from the brush but its width and style from the pen, and the new
  // pen colour stays set.
  FPen->SetColor(FBrush->Color());
  if (TGIS_GdipPen* pen = PlainPen()) {
    g->DrawRectangle(pen, TRect{_rect.Left, _rect.Top, _rect.Right - 1, _rect.Bottom - 1});
  }
}

void TGIS_GDIPlus::Rectangle(const TRect& _rect) {
  Rectangle(_rect.Left, _rect.Top, _rect.Right, _rect.Bottom);
}

void TGIS_GDIPlus::Rectangle(int _x1, int _y1, int _x2, int _y2) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return;
  // A zero side is widened to 1 so that a flat rectangle still has an area: x from 5 to 5 becomes
  // 5 to 6. Negative sides pass through unchanged.
  const int w = _x2 - _x1 == 0 ? 1 : _x2 - _x1;
  const int h = _y2 - _y1 == 0 ? 1 : _y2 - _y1;
  const TRect box{_x1, _y1, _x1 + w, _y1 + h};
  if (TGIS_GdipBrush* brush = FBrush->SelectBrush()) g->FillRectangle(brush, box);
  if (TGIS_GdipPen* pen = PlainPen()) g->DrawRectangle(pen, box);
}

void TGIS_GDIPlus::Ellipse(int _x1, int _y1, int _x2, int _y2) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return;
  if (TGIS_GdipBrush* brush = FBrush->SelectBrush()) {
    g->FillEllipse(brush, _x1, _y1, _x2 - _x1, _y2 - _y1);
  }
  if (TGIS_GdipPen* pen = PlainPen()) g->DrawEllipse(pen, _x1, _y1, _x2 - _x1, _y2 - _y1);
}

void TGIS_GDIPlus::DrawLine(int _x1, int _y1, int _x2, int _y2) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return;
  if (TGIS_GdipPen* pen = PlainPen()) g->DrawLine(pen, _x1, _y1, _x2, _y2);
}

void TGIS_GDIPlus::DrawLineEx(int _x1, int _y1, int _x2, int _y2) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return;
  if (TGIS_GdipPen* pen = PatternPen()) g->DrawLine(pen, _x1, _y1, _x2, _y2);
}

void TGIS_GDIPlus::MoveTo(int _x, int _y) {
  if (HDC dc = Handle()) dc->MoveTo(_x, _y);
}

void TGIS_GDIPlus::LineTo(int _x, int _y) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  // The current position lives in the device context, so it must be read before the MoveTo below
  // overwrites it. After drawing, the handle is fetched again and moved to the end point, which
  // lets the next LineTo continue from there even when no pen was available.
  const TPoint from = dc->CurrentPosition();
  dc->MoveTo(0, 0);
  TGIS_GdipGraphics* g = GetGraphics();
  if (g != nullptr) {
    if (TGIS_GdipPen* pen = PlainPen()) g->DrawLine(pen, from.X, from.Y, _x, _y);
  }
  if (HDC again = Handle()) again->MoveTo(_x, _y);
}

void TGIS_GDIPlus::LineToEx(int _x, int _y) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  const TPoint from = dc->CurrentPosition();
  dc->MoveTo(0, 0);
  TGIS_GdipGraphics* g = GetGraphics();
  if (g != nullptr) {
    if (TGIS_GdipPen* pen = PatternPen()) g->DrawLine(pen, from.X, from.Y, _x, _y);
  }
  if (HDC again = Handle()) again->MoveTo(_x, _y);
}

void TGIS_GDIPlus::DrawOpenLines(TGIS_GdipPen* _pen, std::span<const TPoint> _points) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g != nullptr && _pen != nullptr) g->DrawLines(_pen, _points);
}

void TGIS_GDIPlus::Polyline(std::span<const TPoint> _points, int _count) {
  const std::span<const TPoint> points = PointsFrom(_points, 0, _count);
  if (points.size() < 2) return;
  // While a path is open the points are added to it and nothing is drawn here; PolylineEx has no
  // such branch and draws at once.
  if (graphicsPath) {
    graphicsPath->AddLines(points);
    return;
  }
  DrawOpenLines(PatternPen(), points);
}

void TGIS_GDIPlus::PolylineEx(std::span<const TPoint> _points, int _part, int _count) {
  const std::span<const TPoint> points = PointsFrom(_points, _part, _count);
  if (points.size() < 2) return;
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return;
  if (points.size() == 2 && points[0] == points[1]) {
    // A line that collapsed to a point still shows as one pixel.
    if (FPen->Style() == psClear) return;
    // The pixel is filled with the brush, so the brush takes over the pen's colour and opacity and
    // keeps them after the call.
    FBrush->SetColor(FPen->Color());
    FBrush->SetOpacity(FPen->Opacity());
    FBrush->SetStyle(bsSolid);
    if (TGIS_GdipBrush* brush = FBrush->SelectBrush()) {
      g->FillRectangle(brush, points[0].X, points[0].Y, 1, 1);
    }
    return;
  }
  DrawOpenLines(PatternPen(), points);
}

void TGIS_GDIPlus::PolyPolylineWith(TGIS_GdipPen* _pen, std::span<const TPoint> _points,
                                    std::span<const int> _parts, int _count) {
  if (_count <= 0 || _pen == nullptr) return;
  // start moves on by the size of each part, including parts too short to draw, so later parts
  // stay aligned. Sizes {3,1,2} give starts 0, 3 and 4, and the single point is skipped. A
  // negative size counts as 0 here and yields an empty span above.
  std::size_t start = 0;
  for (int i = 0; i < _count && static_cast<std::size_t>(i) < _parts.size(); ++i) {
    const int size = _parts[static_cast<std::size_t>(i)];
    const std::span<const TPoint> part = PointsFrom(_points, static_cast<int>(start), size);
    if (part.size() > 1) DrawOpenLines(_pen, part);
    start += static_cast<std::size_t>(std::max(size, 0));
  }
}

void TGIS_GDIPlus::PolyPolyline(std::span<const TPoint> _points, std::span<const int> _parts,
                                int _count) {
  PolyPolylineWith(PlainPen(), _points, _parts, _count);
}

void TGIS_GDIPlus::PolyPolylineEx(std::span<const TPoint> _points, std::span<const int> _parts,
                                  int _count) {
  PolyPolylineWith(PatternPen(), _points, _parts, _count);
}

void TGIS_GDIPlus::FillAndOutlinePolygon(std::span<const TPoint> _points,
                                         const TGIS_GdipPen* _pen) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return;
  TGIS_GdipBrush* brush = FBrush->SelectBrush();
  if (brush != nullptr || _pen != nullptr) g->FillAndDrawPolygon(brush, _pen, _points, FillMode());
}

void TGIS_GDIPlus::Polygon(std::span<const TPoint> _points) {
  Polygon(_points, static_cast<int>(_points.size()));
}

void TGIS_GDIPlus::Polygon(std::span<const TPoint> _points, int _count) {
  const std::span<const TPoint> points = PointsFrom(_points, 0, _count);
  if (points.size() < 3) return;
  FPen->SetEndCap(0);
  // A one-pixel outline in the area's own solid colour only rims the area with half a pixel:
  // the fill grown by that much draws the same in one pass instead of two.
  if (FPen->Style() == psSolid && FPen->Width() == 1 && FBrush->Style() == bsSolid &&
      FPen->Opacity() == FBrush->Opacity() &&
      GisGdipArgb(GisPenNativeColor(FPen->Color())) == GisGdipArgb(FBrush->Color())) {
    // Colours are compared as final ARGB values, so two different TColor values that resolve to
    // the same colour still qualify. If Grown returns nothing, control falls through to the
    // ordinary fill and outline below.
    TGIS_GdipGraphics* g = GetGraphics();
    if (g == nullptr) return;
    if (const std::optional<QPolygonF> grown = grownPolygons.Grown(points, 0.5)) {
      g->FillPolygon(FBrush->SelectBrush(), *grown);
      return;
    }
  }
  FillAndOutlinePolygon(points, PlainPen());
}

void TGIS_GDIPlus::Polygon(std::span<const TPoint> _points, int _part, int _count) {
  const std::span<const TPoint> points = PointsFrom(_points, _part, _count);
  if (points.size() < 3) return;
  FPen->SetEndCap(0);
  TGIS_GdipPen* pen = PatternPen();
  // An area whose outline is switched off still gets a hairline of its own colour, so that
  // neighbouring antialiased areas do not leave a light seam between them.
  if (pen == nullptr && (FPen->Width() == 0 || FPen->Style() == psClear) &&
      FBrush->SelectBrush() != nullptr) {
    // The hairline is a local pen, so FPen keeps its cleared style or zero width for the next
    // shape. PolygonEx omits this step and draws no outline when PatternPen gives null.
    const TGIS_GdipPen hairline(FBrush->Color(), 1.0f, FBrush->Opacity());
    FillAndOutlinePolygon(points, &hairline);
    return;
  }
  FillAndOutlinePolygon(points, pen);
}

void TGIS_GDIPlus::PolygonEx(std::span<const TPoint> _points, int _part, int _count) {
  const std::span<const TPoint> points = PointsFrom(_points, _part, _count);
  if (points.size() < 3) return;
  FPen->SetEndCap(0);
  FillAndOutlinePolygon(points, PatternPen());
}

void TGIS_GDIPlus::PolyPolygon(std::span<const TPoint> _points, std::span<const int> _parts,
                               int _count) {
  // The whole list is checked before anything is drawn: sizes {4,3} need at least 7 points, and a
  // negative size or a short list rejects the call. PolyPolyline, in contrast, skips unusable
  // parts one by one.
  if (_count <= 0 || static_cast<std::size_t>(_count) > _parts.size()) return;
  std::size_t total = 0;
  for (int i = 0; i < _count; ++i) {
    const int size = _parts[static_cast<std::size_t>(i)];
    if (size < 0) return;
    total += static_cast<std::size_t>(size);
  }
  if (total > _points.size()) return;
  // Every part a closed figure of its own, so that an open part is filled as if closed on
  // itself and never joined to the next one; their windings count together under the fill mode.
  TGIS_GdipGraphics* g = GetGraphics();
  TGIS_GdipBrush* brush = FBrush->SelectBrush();
  if (g != nullptr && brush != nullptr) {
    g->FillPolygons(brush, _points, _parts.first(static_cast<std::size_t>(_count)), FillMode());
  }
  // The outline runs after the fill so that it stays visible on top. It is drawn as open lines, so
  // a part whose last point differs from its first gets no closing edge.
  PolyPolyline(_points, _parts, _count);
}

// False means there was no graphics to draw on; a null brush fills nothing but still returns true.
bool TGIS_GDIPlus::FillFinePolyPolygon(std::span<const TPoint> _points,
                                       std::span<const int> _parts) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return false;
  if (TGIS_GdipBrush* brush = FBrush->SelectBrush())
    g->FillPolygons(brush, _points, _parts, FillMode(), kFineUnit);
  return true;
}

void TGIS_GDIPlus::Pie(int _center_x, int _center_y, int _size, double _start, double _stop) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return;
  const int r = _size / 2;
  // Input angles are radians measured from the top, while the graphics counts degrees from the
  // positive x axis, hence the shift by 90. From 0 to pi/2 gives start -90 and sweep 90, the upper
  // right quarter. The size is halved as an integer, so 9 gives a radius of 4 and a box of 8.
  const int start = RoundHalfEven(_start * 180.0 / M_PI) - 90;
  const int sweep = RoundHalfEven((_stop - _start) * 180.0 / M_PI);
  if (TGIS_GdipBrush* brush = FBrush->SelectBrush()) {
    g->FillPie(brush, _center_x - r, _center_y - r, 2 * r, 2 * r, start, sweep);
  }
  if (TGIS_GdipPen* pen = PlainPen()) {
    g->DrawPie(pen, _center_x - r, _center_y - r, 2 * r, 2 * r, start, sweep);
  }
}

void TGIS_GDIPlus::BeginPath() {
  // An existing path is kept, so repeated calls add figures to the same one until PathToRegion
  // takes it away.
  if (!graphicsPath) graphicsPath = std::make_unique<TGIS_GdipGraphicsPath>(gisGdipFillModeWinding);
}

void TGIS_GDIPlus::EndPath() {}

void TGIS_GDIPlus::WidenPath() {
  if (graphicsPath) {
    // Widening replaces the path with the outline of its stroke, so a region built from it
    // afterwards covers the line itself and not the area it encloses.
    if (TGIS_GdipPen* pen = PatternPen()) graphicsPath->Widen(pen);
  }
}

bool TGIS_GDIPlus::StrokePath() {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g != nullptr && graphicsPath) {
    if (TGIS_GdipPen* pen = PlainPen()) g->DrawPath(pen, graphicsPath.get());
  }
  return true;
}
