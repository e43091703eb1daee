/*
 * Reduces the border style and its 3D look to a width of 0, 1 or 2 pixels, which selects what
 * PaintBorder draws; a change that can alter the width lays the client area out again.
 */
#include <qdrawutil.h>

#include <QPainter>

#include "viewer/window/viewer_wnd.h"

void TGIS_ViewerWnd::SetBorderStyle(TBorderStyle _value) {
  if (_value == FBorderStyle) return;
  FBorderStyle = _value;
  ClientAreaChanged();
}

void TGIS_ViewerWnd::SetCtl3D(bool _value) {
  if (_value == FCtl3D) return;
  FCtl3D = _value;
  // Without bsSingle the width is 0 whatever FCtl3D says, so the layout stays.
  if (FBorderStyle == bsSingle) ClientAreaChanged();
}

int TGIS_ViewerWnd::BorderWidth() const {
  if (FBorderStyle != bsSingle) return 0;
  return FCtl3D ? 2 : 1;
}

void TGIS_ViewerWnd::ClientAreaChanged() {
  PlaceScrollBars();
  ClientResized();
  update();
}

void TGIS_ViewerWnd::PaintBorder(QPainter& _painter) const {
  const QRect frame = rect();
  if (BorderWidth() == 2) {
    // The sunken edge of a client area: shadow above and left, light below and right.
    qDrawWinPanel(&_painter, frame, palette(), true);
  } else if (BorderWidth() == 1) {
    _painter.setPen(palette().color(QPalette::WindowText));
    _painter.setBrush(Qt::NoBrush);
    // The one-pixel pen puts the right and bottom lines just past the rectangle, so shrinking it
    // by 1 keeps them inside.
    _painter.drawRect(frame.adjusted(0, 0, -1, -1));
  }
}
