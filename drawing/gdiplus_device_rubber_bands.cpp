/*
 * Draws short-lived frames and lines, such as a zoom rectangle, straight on the device context
 * instead of through the antialiased graphics, because they depend on raster operations. The
 * public methods set up the device's pen and brush, the DrawFrame methods turn these into platform
 * tools, and WithTools selects them, draws and puts the former ones back. The exception is
 * DrawEditingLines, which goes through PolyPolyline. StartZooming has to come before
 * DrawZoomingFrame, which relies on the pen width and style set there.
 */
#include <memory>

#include "drawing/gdiplus_device.h"
#include "drawing/rubber_band_modes.h"
#include "drawing/saturated_pixel.h"
#include "foundation/color_non_zero.h"
#include "foundation/colour.h"
#include "platform/gdi/logical_objects.h"

namespace {

using platform::gdi::BrushObject;
using platform::gdi::PenObject;

constexpr int kTransparent = 1;

PenObject PlainPenOf(const TGIS_Pen& pen) {
  PenObject object;
  object.style = pen.Style();
  object.width = pen.Width();
  object.color = GisColorNonZero(pen.Color());
  return object;
}

// Draws with the given tools and raster operation on the context, then puts its own back.
template <class Draw>
void WithTools(HDC dc, const PenObject& pen, const BrushObject* brush, int rop2, Draw draw) {
  // The context gets shared copies of the tools, so they stay alive while selected even though the
  // caller's objects are locals. Without a brush the context keeps its own, and nothing is put
  // back for it below.
  auto old_pen = dc->SelectPen(std::make_shared<const PenObject>(pen));
  auto old_brush = brush ? dc->SelectBrush(std::make_shared<const BrushObject>(*brush))
                         : platform::gdi::HBRUSH{};
  const int old_rop = dc->SetRop2(rop2);
  draw(*dc);
  dc->SetRop2(old_rop);
  dc->SelectPen(old_pen);
  if (brush) dc->SelectBrush(old_brush);
}

}  // namespace

void TGIS_GDIPlus::Lock() {
  if (FCanvas) FCanvas->Lock();
}

void TGIS_GDIPlus::Unlock() {
  if (FCanvas) FCanvas->Unlock();
}

// The plain pen of the rubber bands: none for a clear or zero-width pen, else the present one.
PenObject TGIS_GDIPlus::FramePen() {
  const TGIS_LogBrush log = FPen->LogBrush();
  PenObject pen;
  // Log style 1 is the clear brush and 0 the solid one, the same values DrawFrameEllipse uses.
  if (log.style == 1 || FPen->Width() == 0) {
    pen.style = platform::gdi::kPenNull;
  } else if (log.style == 0 && FPen->Style() == psSolid && FPen->Width() == 1) {
    pen.color = GisColorNonZero(FPen->Color());
  } else {
    // A plain GDI pen wider than one pixel cannot be dashed, so everything but a solid one-pixel
    // line becomes a geometric pen. The dashed pen of width 2 from StartZooming takes this branch.
    pen.style = platform::gdi::kPenGeometric | FPen->Style() | FPen->EndCap();
    pen.width = FPen->Width();
    pen.color = GisColorNonZero(log.color);
    pen.brush = {log.style, GisColorNonZero(log.color), log.hatch};
  }
  return pen;
}

void TGIS_GDIPlus::DrawFrameRect(int _x1, int _y1, int _x2, int _y2) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  // The hollow brush keeps the inside of the frame as it was.
  const BrushObject hollow{{1, 0, 0}};
  WithTools(dc, FramePen(), &hollow, TGIS_Pen::Rop2Of(FPen->Mode()),
            [&](auto& context) { context.Rectangle(_x1, _y1, _x2, _y2); });
}

void TGIS_GDIPlus::DrawFrameEllipse(int _x1, int _y1, int _x2, int _y2) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  const BrushObject brush{{FBrush->Style() == bsClear ? 1u : 0u, FBrush->Color(), 0}};
  WithTools(dc, PlainPenOf(*FPen), &brush, TGIS_Pen::Rop2Of(FPen->Mode()),
            [&](auto& context) { context.Ellipse(_x1, _y1, _x2, _y2); });
}

void TGIS_GDIPlus::DrawFrameLine(int _x1, int _y1, int _x2, int _y2) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  WithTools(dc, PlainPenOf(*FPen), nullptr, TGIS_Pen::Rop2Of(FPen->Mode()), [&](auto& context) {
    context.MoveTo(_x1, _y1);
    context.LineTo(_x2, _y2);
  });
}

void TGIS_GDIPlus::DrawRectangleFrame(int _x1, int _y1, int _x2, int _y2) {
  drawing::RubberBandModes modes(*FPen, *FBrush);
  // Right and bottom are inside the frame here, as on the aliased device; the platform
  // rectangle leaves its right and bottom out.
  DrawFrameRect(_x1, _y1, drawing::SaturatedPixel(1.0 + _x2), drawing::SaturatedPixel(1.0 + _y2));
}

void TGIS_GDIPlus::DrawEllipseFrame(int _x1, int _y1, int _x2, int _y2) {
  drawing::RubberBandModes modes(*FPen, *FBrush);
  DrawFrameEllipse(_x1, _y1, _x2, _y2);
}

void TGIS_GDIPlus::DrawLineFrame(int _x1, int _y1, int _x2, int _y2) {
  drawing::RubberBandModes modes(*FPen, *FBrush);
  DrawFrameLine(_x1, _y1, _x2, _y2);
}

// DrawZoomingLine changes the width to 1 and the style to dots, so this is needed again before a
// frame is drawn after a line.
void TGIS_GDIPlus::StartZooming() {
  FBrush->SetColor(0);
  FPen->SetWidth(2);
  FPen->SetStyle(psDash);
}

void TGIS_GDIPlus::DrawZoomingFrame(int _x1, int _y1, int _x2, int _y2) {
  FPen->SetColor(GisColorToRGB(FZoomingColor));
  const TPenMode mode = FPen->Mode();
  // Not-xor makes a second identical drawing remove the first. With pen bits 0x0F over 0x33 the
  // result is 0xC3, and the same pen over 0xC3 gives 0x33 again.
  FPen->SetMode(pmNotXor);
  FBrush->SetColor(0x0000FF);
  // Four lines through the corners, so that the right and bottom sides lie on x2 and y2.
  if (HDC dc = Handle()) {
    WithTools(dc, FramePen(), nullptr, TGIS_Pen::Rop2Of(FPen->Mode()), [&](auto& context) {
      // With a transparent background the gaps between the dashes leave the image alone.
      const int background = context.SetBkMode(kTransparent);
      context.MoveTo(_x1, _y1);
      context.LineTo(_x1, _y2);
      context.LineTo(_x2, _y2);
      context.LineTo(_x2, _y1);
      context.LineTo(_x1, _y1);
      context.SetBkMode(background);
    });
  }
  FPen->SetMode(mode);
}

void TGIS_GDIPlus::DrawZoomingLine(int _x1, int _y1, int _x2, int _y2) {
  FBrush->SetColor(0);
  FPen->SetWidth(1);
  FPen->SetStyle(psDot);
  FPen->SetColor(GisColorToRGB(FZoomingColor));
  const TPenMode mode = FPen->Mode();
  FPen->SetMode(pmNotXor);
  if (HDC dc = Handle()) {
    // DrawFrameLine selects its own tools but does not touch the background mode, so that is set
    // and restored around it, on a handle fetched anew.
    const int old_mode = dc->SetBkMode(kTransparent);
    DrawFrameLine(_x1, _y1, _x2, _y2);
    if (HDC again = Handle()) again->SetBkMode(old_mode);
  }
  FPen->SetMode(mode);
}

void TGIS_GDIPlus::DrawEditingLines(std::span<const TPoint> _points, std::span<const int> _parts,
                                    int _count) {
  if (FPen->Style() != psDot) {
    PolyPolyline(_points, _parts, _count);
    return;
  }
  // A dotted line in the pen colour over a solid one in the brush colour stays visible on any
  // background.
  const TColor color = FPen->Color();
  // The solid pass has to come first, as it would cover the dots. After the second pass the pen
  // has its dotted style and own colour again.
  FPen->SetColor(FBrush->Color());
  FPen->SetStyle(psSolid);
  PolyPolyline(_points, _parts, _count);
  FPen->SetStyle(psDot);
  FPen->SetColor(color);
  PolyPolyline(_points, _parts, _count);
}
