/*
 * Draws lines, outlines and filled shapes on the device context, using the device's own FPen and
 * FBrush. A drawing method fetches the context, selects the pen and brush into it and then issues
 * the shape; without a context it does nothing. Polylines first try a direct raster for wide solid
 * pens and fall back to the context's painter. Point and part lists are checked against the given
 * counts, and a list that is too short becomes an empty one instead of being cut. The setters at
 * the top change FPen and FBrush, and those changes last until the next setter.
 */
#include <cmath>
#include <vector>

#include "drawing/gdi32_device.h"
#include "drawing/saturated_pixel.h"
#include "drawing/wide_line_raster.h"
#include "foundation/colour.h"
#include "platform/gdi/colorref.h"

namespace gdi = platform::gdi;

namespace {

constexpr double kPieTurn = 2 * M_PI;
constexpr int kPiePointsPerTurn = 30;

// The `count` points from `part`, or nothing when the list is shorter.
std::span<const TPoint> PointsFrom(std::span<const TPoint> points, int part, int count) {
  // Negative values are refused before the casts, which would turn them into huge sizes, and the
  // sum is formed in size_t so it cannot overflow an int. With 10 points, part 8 and count 3 reach
  // 11, so the result is empty.
  if (part < 0 || count < 0 ||
      static_cast<std::size_t>(part) + static_cast<std::size_t>(count) > points.size()) {
    return {};
  }
  return points.subspan(static_cast<std::size_t>(part), static_cast<std::size_t>(count));
}

// The first `count` part sizes, or nothing when fewer are given.
std::span<const int> PartsOf(std::span<const int> parts, int count) {
  if (count < 0 || static_cast<std::size_t>(count) > parts.size()) return {};
  return parts.first(static_cast<std::size_t>(count));
}

// Draws the line with the selected pen straight into the context's image when the pen is solid,
// wider than a pixel and round at its joins and ends, which the painter's general stroker draws
// many times slower; false when the painter has to draw it.
bool FillWideLine(const gdi::DeviceContext& _dc, std::span<const TPoint> _points) {
  // Reads the pen selected in the context, not FPen, so callers must select the pen first.
  const gdi::PenObject& pen = *_dc.CurrentPen();
  const bool geometric = (pen.style & gdi::kPenGeometric) != 0;
  const int round = gdi::kPenEndCapRound | gdi::kPenJoinRound;
  // Cap and join are tested just for geometric pens; a pen without that flag passes on width,
  // style and brush alone.
  if (pen.width < 2 || (pen.style & gdi::kPenStyleMask) != gdi::kPenSolid ||
      pen.brush.style != gdi::kBrushSolid ||
      (geometric && (pen.style & (gdi::kPenEndCapMask | gdi::kPenJoinMask)) != round)) {
    return false;
  }
  QRect clip;
  QImage* image = GisWideLineTarget(_dc, true, clip);
  if (image == nullptr) return false;
  // A geometric pen takes its colour from its brush, another pen from its own colour field.
  const std::uint32_t colorref = geometric ? pen.brush.color : pen.color;
  return GisFillWideLine(*image, clip, _points, pen.width, gdi::QColorFromColorref(colorref).rgb());
}

}  // namespace

void TGIS_GDI32::SetLinePen(TColor _color, TPenStyle _style, TBitmap* _bitmap,
                            TBrushStyle _pattern, int _width) {
  SetLinePen(_color, _style, _bitmap, _pattern, _width, 0);
}

// The last argument is ignored, so both overloads set the same pen.
void TGIS_GDI32::SetLinePen(TColor _color, TPenStyle _style, TBitmap* _bitmap,
                            TBrushStyle _pattern, int _width, int) {
  GisApplyLinePen(*FPen, _color, _style, _bitmap, _pattern, _width);
}

void TGIS_GDI32::SetOutlinePen(TColor _outlineColor, TPenStyle _outlineStyle,
                               TBitmap* _outlineBitmap, TBrushStyle _outlinePattern, int _width) {
  GisApplyOutlinePen(*FPen, _outlineColor, _outlineStyle, _outlineBitmap, _outlinePattern, _width);
}

// The colour is left as it was; the end cap is set so that one from an earlier line does not carry
// over.
void TGIS_GDI32::SetSelectionPen(int _width, TPenStyle _style) {
  FPen->SetWidth(_width);
  FPen->SetStyle(_style);
  FPen->SetEndCap(0);
}

void TGIS_GDI32::SetSymbolLinePen(TColor _color, int _width, int _size) {
  GisApplySymbolLinePen(*FPen, _color, _width, _size);
}

// A bitmap wins over _pattern, which is then not looked at; the colour is set in both cases.
void TGIS_GDI32::SetFillBrush(TColor _color, TBitmap* _bitmap, TBrushStyle _pattern) {
  if (_bitmap != nullptr) {
    FBrush->SetBitmap(_bitmap);
  } else {
    FBrush->SetStyle(_pattern);
  }
  FBrush->SetColor(_color);
}

gdi::HPEN TGIS_GDI32::CreateFontPen() { return FPen->SelectPen(Handle()); }

// The style, width and colour stay in FPen after the call, so the next line drawn uses them too.
gdi::HPEN TGIS_GDI32::CreateFontPen(TColor _color, TPenStyle _style, int _width) {
  FPen->SetStyle(_style);
  FPen->SetWidth(_width);
  FPen->SetColor(_color);
  return CreateFontPen();
}

void TGIS_GDI32::FillBackground(const TRect& _rect) { FillRect(_rect); }

void TGIS_GDI32::FillRect(const TRect& _rect) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  const gdi::HBRUSH brush = FBrush->SelectBrush(dc);
  const std::uint32_t color = GisColorToRGB(FBrush->Color());
  // A solid fill on its own colour; hatches on a transparent background.
  const bool solid = FBrush->Style() == bsSolid;
  // For a hatch the background becomes the inverse of the brush colour within 24 bits: 0x0000FF
  // gives 0xFFFF00. The mask keeps the top byte zero.
  const std::uint32_t old_color = dc->SetBkColor(solid ? color : ~color & 0xFFFFFF);
  const int old_mode = dc->SetBkMode(solid ? gdi::kOpaque : gdi::kTransparent);
  dc->FillRect(_rect, *brush);
  // The context is shared with later drawing, so the mode and colour found at the start go back.
  dc->SetBkMode(old_mode);
  dc->SetBkColor(old_color);
}

void TGIS_GDI32::FrameRect(const TRect& _rect) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  const gdi::HBRUSH brush = FBrush->SelectBrush(dc);
  const int old_mode = dc->SetBkMode(gdi::kOpaque);
  dc->FrameRect(_rect, *brush);
  dc->SetBkMode(old_mode);
}

void TGIS_GDI32::DrawLine(int _x1, int _y1, int _x2, int _y2) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  FPen->SelectPen(dc);
  dc->MoveTo(_x1, _y1);
  dc->LineTo(_x2, _y2);
}

// Differs from DrawLine only in selecting the pen through SelectPenEx, as LineToEx does from
// LineTo.
void TGIS_GDI32::DrawLineEx(int _x1, int _y1, int _x2, int _y2) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  FPen->SelectPenEx(dc);
  dc->MoveTo(_x1, _y1);
  dc->LineTo(_x2, _y2);
}

// No pen is selected here; LineTo selects it, so the pen may still change between the two calls.
void TGIS_GDI32::MoveTo(int _x, int _y) {
  if (HDC dc = Handle()) dc->MoveTo(_x, _y);
}

void TGIS_GDI32::LineTo(int _x, int _y) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  FPen->SelectPen(dc);
  dc->LineTo(_x, _y);
}

void TGIS_GDI32::LineToEx(int _x, int _y) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  FPen->SelectPenEx(dc);
  dc->LineTo(_x, _y);
}

void TGIS_GDI32::Polyline(std::span<const TPoint> _points, int _count) {
  PolylineEx(_points, 0, _count);
}

void TGIS_GDI32::PolylineEx(std::span<const TPoint> _points, int _part, int _count) {
  const std::span<const TPoint> points = PointsFrom(_points, _part, _count);
  HDC dc = Handle();
  if (points.size() < 2 || dc == nullptr) return;
  // Must come before FillWideLine, which looks at the context's current pen.
  FPen->SelectPenEx(dc);
  if (FillWideLine(*dc, points)) return;
  dc->Polyline(points);
}

void TGIS_GDI32::PolyPolylineEx(std::span<const TPoint> _points, std::span<const int> _parts,
                                int _count) {
  HDC dc = Handle();
  if (_count <= 0 || dc == nullptr) return;
  FPen->SelectPenEx(dc);
  const std::span<const int> parts = PartsOf(_parts, _count);
  std::size_t total = 0;
  // The sizes are added up before anything is drawn, so a list that asks for more points than
  // given draws nothing rather than its first parts. A negative size would turn huge in the cast,
  // hence the early return.
  for (const int size : parts) {
    if (size < 0) return;
    total += static_cast<std::size_t>(size);
  }
  if (total > _points.size()) return;
  std::size_t start = 0;
  // Sizes 3, 1 and 4 start at points 0, 3 and 4. The single point draws no line, but the start
  // still moves past it so that the next part begins in the right place.
  for (const int size : parts) {
    const std::span<const TPoint> part = _points.subspan(start, static_cast<std::size_t>(size));
    start += part.size();
    if (part.size() > 1 && !FillWideLine(*dc, part)) dc->Polyline(part);
  }
}

void TGIS_GDI32::PolyPolyline(std::span<const TPoint> _points, std::span<const int> _parts,
                              int _count) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  FPen->SelectPen(dc);
  FBrush->SelectBrush(dc);
  // The gaps of dashed and dotted pens show the brush colour.
  const std::uint32_t old_color = dc->SetBkColor(GisColorToRGB(FBrush->Color()));
  const int old_mode = dc->SetBkMode(gdi::kOpaque);
  dc->PolyPolyline(_points, PartsOf(_parts, _count));
  dc->SetBkColor(old_color);
  dc->SetBkMode(old_mode);
}

void TGIS_GDI32::PolyPolygon(std::span<const TPoint> _points, std::span<const int> _parts,
                             int _count) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  // The changed end cap stays in FPen; an outline that needs another must set it again.
  FPen->SetEndCap(0);
  FPen->SelectPenEx(dc);
  FBrush->SelectBrush(dc);
  dc->PolyPolygon(_points, PartsOf(_parts, _count));
}

// The points are in the finer unit passed as kFineUnit, not in whole pixels as for PolyPolygon.
// True means that there was a context to draw on, not that anything was filled.
bool TGIS_GDI32::FillFinePolyPolygon(std::span<const TPoint> _points,
                                     std::span<const int> _parts) {
  HDC dc = Handle();
  if (dc == nullptr) return false;
  // The pen's mix applies to the fill; its lines do not.
  FPen->SelectPenEx(dc);
  // Replaces the pen in the context alone; FPen keeps its settings and is selected again by the
  // next outline.
  dc->SelectPen(gdi::NullPen());
  FBrush->SelectBrush(dc);
  dc->PolyPolygon(_points, _parts, kFineUnit);
  return true;
}

void TGIS_GDI32::Rectangle(const TRect& _rect) {
  Rectangle(_rect.Left, _rect.Top, _rect.Right, _rect.Bottom);
}

// With _x2 at 9 the platform call gets 10, or 11 when the pen is psClear. Starting the sum with
// 1.0 makes it a double, so the largest int does not overflow before it is saturated.
void TGIS_GDI32::Rectangle(int _x1, int _y1, int _x2, int _y2) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  // Right and bottom are inside here; the platform rectangle leaves out one more row and column
  // when it has no outline.
  const int e = FPen->Style() == psClear ? 1 : 0;
  FPen->SelectPen(dc);
  FBrush->SelectBrush(dc);
  // Saturated: a rectangle zoomed far in reaches the top of the pixel range.
  dc->Rectangle(_x1, _y1, drawing::SaturatedPixel(1.0 + _x2 + e),
                drawing::SaturatedPixel(1.0 + _y2 + e));
}

// The corners go through unchanged; right and bottom are not moved out by one as in Rectangle.
void TGIS_GDI32::Ellipse(int _x1, int _y1, int _x2, int _y2) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  FPen->SelectPen(dc);
  FBrush->SelectBrush(dc);
  dc->Ellipse(_x1, _y1, _x2, _y2);
}

// The size is capped before narrowing, so a huge list cannot turn into a negative count.
void TGIS_GDI32::Polygon(std::span<const TPoint> _points) {
  Polygon(_points, static_cast<int>(std::min<std::size_t>(_points.size(), INT32_MAX)));
}

void TGIS_GDI32::Polygon(std::span<const TPoint> _points, int _count) {
  const std::span<const TPoint> points = PointsFrom(_points, 0, _count);
  HDC dc = Handle();
  // Fewer than three points enclose no area, so neither fill nor outline is drawn.
  if (points.size() < 3 || dc == nullptr) return;
  FPen->SetEndCap(0);
  FPen->SelectPen(dc);
  FBrush->SelectBrush(dc);
  dc->Polygon(points);
}

// Selects the pen with SelectPenEx, where the overload without _part uses SelectPen.
void TGIS_GDI32::Polygon(std::span<const TPoint> _points, int _part, int _count) {
  const std::span<const TPoint> points = PointsFrom(_points, _part, _count);
  HDC dc = Handle();
  if (points.size() < 3 || dc == nullptr) return;
  FPen->SetEndCap(0);
  FPen->SelectPenEx(dc);
  FBrush->SelectBrush(dc);
  dc->Polygon(points);
}

void TGIS_GDI32::PolygonEx(std::span<const TPoint> _points, int _part, int _count) {
  Polygon(_points, _part, _count);
}

// _size is the diameter and is halved as an integer, so 7 gives a radius of 3. Angles are in
// radians.
void TGIS_GDI32::Pie(int _center_x, int _center_y, int _size, double _start, double _stop) {
  // A polygon of at most 30 arc points a full turn; angle 0 points up, angles grow clockwise.
  const int r = _size / 2;
  // Adding two turns keeps the remainder positive when the pie crosses angle 0: from 3/2 pi to 1/2
  // pi the difference is -pi, the sum 3 pi and the sweep pi.
  double sweep = std::fmod(_stop - _start + 2 * kPieTurn, kPieTurn);
  // A difference of one whole turn leaves remainder 0 and has to mean a full circle; equal angles
  // keep a sweep of 0.
  if (sweep == 0 && _stop != _start) sweep = kPieTurn;
  // Half a turn gives 15 steps; a thin slice still gets 4.
  const int n = std::max(
      4, static_cast<int>(std::nearbyint(std::fabs(sweep) / kPieTurn * kPiePointsPerTurn)));
  const double step = std::fabs(sweep) / n;
  // The steps have one more end than their number, and the centre takes the last place: 15 steps
  // need 17 points.
  std::vector<TPoint> points(static_cast<std::size_t>(n) + 2);
  for (int i = 0; i <= n; ++i) {
    const double a = _start + i * step;
    points[static_cast<std::size_t>(i)] = {drawing::RoundedPixel(_center_x + r * std::sin(a)),
                                           drawing::RoundedPixel(_center_y - r * std::cos(a))};
  }
  points.back() = {_center_x, _center_y};
  Polygon(points);
}

void TGIS_GDI32::DrawEditingLines(std::span<const TPoint> _points, std::span<const int> _parts,
                                  int _count) {
  // A thin pen needs one pass, because PolyPolyline fills the gaps with the brush colour through
  // the opaque background.
  if (FPen->Width() < 2) {
    PolyPolyline(_points, _parts, _count);
    return;
  }
  // A wide dashed edit line shows the brush colour in its gaps: solid underneath, then dashed.
  const TPenStyle style = FPen->Style();
  const TColor color = FPen->Color();
  const int width = FPen->Width();
  // Overwrites FPen, which is why its colour, style and width were read first; the second
  // SetLinePen brings them back for the dashes on top.
  SetLinePen(FBrush->Color(), psSolid, nullptr, bsSolid, width);
  PolyPolylineEx(_points, _parts, _count);
  SetLinePen(color, style, nullptr, bsSolid, width);
  PolyPolylineEx(_points, _parts, _count);
}
