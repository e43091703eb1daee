/*
 * Draws frames and lines to be dragged over a picture. Zooming uses the not-xor pen mode, in which
 * the same shape drawn a second time gives back the pixels below, and draws on the device context
 * itself; two guards restore the pen mode and the background mode on leaving. The plain frames
 * instead hold a RubberBandModes object while an ordinary shape call runs.
 */
#include "drawing/gdi32_device.h"
#include "drawing/rubber_band_modes.h"
#include "foundation/colour.h"

namespace gdi = platform::gdi;

namespace {

class PenModeGuard {
 public:
  explicit PenModeGuard(TGIS_Pen& pen) : pen_(pen), mode_(pen.Mode()) { pen.SetMode(pmNotXor); }
  ~PenModeGuard() { pen_.SetMode(mode_); }
  PenModeGuard(const PenModeGuard&) = delete;
  PenModeGuard& operator=(const PenModeGuard&) = delete;

 private:
  TGIS_Pen& pen_;
  TPenMode mode_;
};

class BkModeGuard {
 public:
  // SetBkMode returns the mode it replaces, so one call both switches and saves; the context must
  // not be null.
  explicit BkModeGuard(HDC dc) : dc_(dc), mode_(dc->SetBkMode(gdi::kTransparent)) {}
  ~BkModeGuard() { dc_->SetBkMode(mode_); }
  BkModeGuard(const BkModeGuard&) = delete;
  BkModeGuard& operator=(const BkModeGuard&) = delete;

 private:
  HDC dc_;
  int mode_;
};

}  // namespace

void TGIS_GDI32::DrawRectangleFrame(int _x1, int _y1, int _x2, int _y2) {
  drawing::RubberBandModes modes(*FPen, *FBrush);
  Rectangle(_x1, _y1, _x2, _y2);
}

void TGIS_GDI32::DrawEllipseFrame(int _x1, int _y1, int _x2, int _y2) {
  drawing::RubberBandModes modes(*FPen, *FBrush);
  Ellipse(_x1, _y1, _x2, _y2);
}

void TGIS_GDI32::DrawLineFrame(int _x1, int _y1, int _x2, int _y2) {
  drawing::RubberBandModes modes(*FPen, *FBrush);
  DrawLine(_x1, _y1, _x2, _y2);
}

// DrawZoomingFrame sets neither width nor style and relies on the ones chosen here;
// DrawZoomingLine overwrites both.
void TGIS_GDI32::StartZooming() {
  FBrush->SetColor(clBlack);
  FPen->SetWidth(2);
  FPen->SetStyle(psDash);
}

void TGIS_GDI32::DrawZoomingFrame(int _x1, int _y1, int _x2, int _y2) {
  FPen->SetColor(GisColorToRGB(ZoomingColor()));
  PenModeGuard mode(*FPen);
  FBrush->SetColor(clRed);
  DrawZoomFrameLines(_x1, _y1, _x2, _y2);
}

void TGIS_GDI32::DrawZoomFrameLines(int _x1, int _y1, int _x2, int _y2) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  // Selected while the caller's PenModeGuard still holds, so the pen reaches the context in
  // not-xor mode.
  FPen->SelectPenEx(dc);
  FBrush->SelectBrush(dc);
  BkModeGuard background(dc);
  dc->MoveTo(_x1, _y1);
  dc->LineTo(_x1, _y2);
  dc->LineTo(_x2, _y2);
  dc->LineTo(_x2, _y1);
  dc->LineTo(_x1, _y1);
}

void TGIS_GDI32::DrawZoomingLine(int _x1, int _y1, int _x2, int _y2) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  FBrush->SetColor(clBlack);
  FPen->SetWidth(1);
  FPen->SetStyle(psDot);
  FPen->SetColor(GisColorToRGB(ZoomingColor()));
  PenModeGuard mode(*FPen);
  FPen->SelectPen(dc);
  FBrush->SelectBrush(dc);
  BkModeGuard background(dc);
  dc->MoveTo(_x1, _y1);
  dc->LineTo(_x2, _y2);
}
