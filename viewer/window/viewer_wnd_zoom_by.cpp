/*
 * Zooms about an anchor point in two stages. With cached painting, ZoomBy gathers factors in
 * zoomByVal, previews them by stretching the picture and restarts timerZoomBy; without it, the
 * factor is applied at once. DoZoomByTimer turns the gathered factor into one real zoom and shift.
 * A zoomByVal of 1 means that nothing is pending.
 */
#include <algorithm>
#include <cmath>

#include "viewer/window/hourglass_scope.h"
#include "viewer/window/viewer_wnd.h"

namespace {

// A factor waiting to be applied that is not 1, so that the first call's anchor is kept.
constexpr double kPendingStart = 1.00001;


// Twice the shift that keeps the anchor in place when a picture of size `_size` grows by `_margin`
// on each side.
int AnchorShift(int _anchor, int _size, double _margin) {
  return 2 * static_cast<int>(std::lround((_anchor - _size / 2.0) * _margin / _size));
}

}  // namespace

void TGIS_ViewerWnd::ZoomBy(double _factor, int _x, int _y, int _steps) {
  if (Device() != gisDeviceWindow) return;
  HourglassScope hourglass(*this);
  timerZoomBy.stop();
  if (zoomByVal == 1) {
    mousePos = {_x, _y};
    zoomByVal = kPendingStart;
  }
  const double t = std::max(0.0, _factor);
  if (CachedPaint()) {
    const double b = zoomByVal;
    const int n = std::max(1, _steps);
    const double d = (t - 1) / n;
    for (int i = 1; i <= n; ++i) {
      // The steps grow evenly to the full factor: _factor 2 in 4 steps gives 1.25, 1.5, 1.75 and 2
      // times the pending value.
      zoomByVal = b * (i * d + 1);
      if (zoomByVal > 0.001 && zoomByVal < 100) ShowZoomPreview(zoomByVal);
    }
    timerZoomBy.start();
  } else {
    zoomByVal *= _factor;
    DoZoomByTimer();
  }
}

void TGIS_ViewerWnd::ShowZoomPreview(double _factor) {
  const int w = ClientWidth();
  const int h = ClientHeight();
  if (w <= 0 || h <= 0) return;
  const double mx = (w * _factor - w) / 2;
  const double my = (h * _factor - h) / 2;
  const int sx = AnchorShift(mousePos.X, w, mx);
  const int sy = AnchorShift(mousePos.Y, h, my);
  // For factor 2, width 800 and anchor 600, mx is 400 and sx 200: the picture spans -600 to 1000,
  // and point 600 stays where it was.
  StretchGhostToCanvas({static_cast<int>(std::lround(-mx - sx)),
                        static_cast<int>(std::lround(-my - sy)),
                        static_cast<int>(std::lround(w + mx - sx)),
                        static_cast<int>(std::lround(h + my - sy))});
  update();
}

void TGIS_ViewerWnd::DoZoomByTimer() {
  // zoomByVal is reset only after SetZoom, so a nested call would apply the same factor twice.
  if (zoomByApplying) return;
  HourglassScope hourglass(*this);
  zoomByApplying = true;
  struct Done {
    bool& applying;
    // Clears the flag on an exception as well; left set, it would block later zooms.
    ~Done() { applying = false; }
  } done{zoomByApplying};
  timerZoomBy.stop();
  const double f = zoomByVal;
  // Measured before SetZoom, since the shift is worked out from the rectangle at the present zoom.
  const TRect r = MapToScreenRect(VisibleExtent());
  const double mx = (r.Right * f - r.Right) / 2;
  const double my = (r.Bottom * f - r.Bottom) / 2;
  int32_t sx = AnchorShift(mousePos.X, ClientWidth(), mx);
  int32_t sy = AnchorShift(mousePos.Y, ClientHeight(), my);
  Lock();
  try {
    SetZoom(Zoom() * f);
    // With nothing pending, the next ZoomBy takes its own anchor.
    zoomByVal = 1;
    MoveViewport(sx, sy);
    SetCenterPtg(GisExtentCenter(VisibleExtent()));
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}
