/*
 * Switches the window between its flat map and a TGIS_Viewer3D held in FViewer3D, and paints the
 * latter. While that view exists, updates for the window device go to it and not to the base
 * viewer. Leaving 3D hands the extent shown there back to the map and restores the mode saved on
 * entry.
 */
#include <QPainter>
#include <exception>

#include "viewer/window/viewer_wnd.h"

void TGIS_ViewerWnd::SetView3D(bool _value) {
  if (_value == View3D()) return;
  if (_value) {
    const QRect client = ClientRect();
    auto view =
        std::make_unique<TGIS_Viewer3D>(*this, GisExtentIntersection(VisibleExtent(), Extent()),
                                        client.width(), client.height(), !IsLocked());
    oldMode2D = FMode;
    view->OnChange = [this] { update(); };
    FViewer3D = std::move(view);
    update();
    NotifySubscribers(5, nullptr);
    return;
  }
  // Read first, because the reset destroys the view; the reset in turn precedes Update, which
  // would otherwise go to the 3D view.
  const TGIS_Extent shown = FViewer3D->VisibleExtent3D();
  FViewer3D.reset();
  Lock();
  try {
    SetVisibleExtent(shown);
    lastExtent = VisibleExtent();
    Update();
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
  NotifySubscribers(1, nullptr);
  SetMode(oldMode2D);
}

bool TGIS_ViewerWnd::View3DCapable() const { return View3D() || TGIS_Viewer3D::Capable(); }

void TGIS_ViewerWnd::Update() {
  if (FViewer3D && Device() == gisDeviceWindow)
    FViewer3D->Update();
  else
    TGIS_Viewer::Update();
}

void TGIS_ViewerWnd::Close() {
  FViewer3D.reset();
  TGIS_Viewer::Close();
}

void TGIS_ViewerWnd::Paint3D(QPainter& _painter) {
  const QRect client = ClientRect();
  if (IsLocked() || Device() == gisDeviceDC || client.width() < 4 || client.height() < 4) {
    // Color() keeps red in its low byte: 0x0000FF fills with pure red.
    _painter.fillRect(client,
                      QColor(Color() & 0xFF, (Color() >> 8) & 0xFF, (Color() >> 16) & 0xFF));
    return;
  }
  try {
    _painter.drawImage(client.topLeft(), FViewer3D->Draw(client.width(), client.height()));
  } catch (const std::exception& error) {
    ReportPaintError("", error);
  }
}
