/*
 * Paints the window from a cached picture that is redrawn only when it is stale. paintEvent has
 * PaintViewer refresh the picture, then draws border, bar corner and picture. After a pure pan
 * PaintViewer fills just the uncovered strips and starts timerIncremental; DoIncrementalTimer
 * later asks for the full repaint. extentOld and zoomOld record what was last painted and decide
 * between the two ways.
 */
#include <QPaintEvent>
#include <QPainter>

#include "viewer/window/hourglass_scope.h"
#include "viewer/window/viewer_wnd.h"

namespace {

constexpr uint32_t kFullRepaintDelay = 600;


}  // namespace

bool TGIS_ViewerWnd::PictureStale() {
  const QImage& picture = *WindowPicture().Pixels();
  return viewerPaintPending || picture.isNull() || picture.size() != ClientRect().size();
}

void TGIS_ViewerWnd::paintEvent(QPaintEvent*) {
  if (FViewer3D) {
    QPainter painter(this);
    PaintBorder(painter);
    painter.setClipRect(ClientRect());
    Paint3D(painter);
    return;
  }
  if (PictureStale()) {
    // Cleared before painting, so that a request raised while PaintViewer runs is kept for the
    // next paint event.
    viewerPaintPending = false;
    inViewerPaint = true;
    PaintViewer();
    inViewerPaint = false;
    // A locked viewer drew nothing: the next paint event still owes the map.
    if (IsLocked()) viewerPaintPending = true;
  }
  QPainter painter(this);
  const QRect client = ClientRect();
  PaintBorder(painter);
  // The square between two bars belongs to neither.
  const int border = BorderWidth();
  if (horzScrollBar && vertScrollBar)
    painter.fillRect(QRect(client.right() + 1, client.bottom() + 1,
                           width() - 2 * border - client.width(),
                           height() - 2 * border - client.height()),
                     palette().window());
  painter.setClipRect(client);
  const QImage& picture = *WindowPicture().Pixels();
  if (picture.isNull())
    painter.fillRect(client, Qt::white);
  else
    painter.drawImage(client.topLeft(), picture);
}

void TGIS_ViewerWnd::PaintViewer() {
  if (IsLocked() || Device() == gisDeviceDC) return;
  const QRect client = ClientRect();
  if (client.width() < 4 || client.height() < 4) return;
  try {
    UpdateScrollBars();
    // Strips suffice only if the extent moved at an unchanged zoom; at another zoom the pixels
    // already moved would not fit.
    const bool pureMove = inIncrementalPaint && !GisExtentsEqual(VisibleExtent(), extentOld) &&
                          Zoom() == zoomOld;
    if (pureMove) {
      // Only the strips the scroll uncovered take the new picture; the rest was moved already.
      platform::gdi::DeviceContext& dc = WindowPicture().GetCanvas().Handle();
      // A missing picture or one of another size has no pixels worth keeping, so the paint then
      // goes unclipped.
      const bool clip = !scrolledStrips.isEmpty() && !WindowPicture().Pixels()->isNull() &&
                        WindowPicture().Pixels()->size() == client.size();
      if (clip) {
        const platform::gdi::Region strips(scrolledStrips);
        dc.SelectClipRegion(&strips);
      }
      scrolledStrips = QRegion();
      {
        HourglassScope hourglass(*this);
        struct Unclip {
          platform::gdi::DeviceContext& dc;
          bool clip;
          // Runs on an exception too; a clip left behind would confine later painting to these
          // strips.
          ~Unclip() {
            if (clip) dc.SelectClipRegion(nullptr);
          }
        } unclip{dc, clip};
        PaintMinimum();
      }
      const uint32_t now = TickCount();
      // A drag may have set timerLast ahead of now, and that hold must survive this paint.
      if (now > timerLast) timerLast = now;
      timerIncremental.start();
      inIncrementalPaint = false;
    } else {
      scrolledStrips = QRegion();
      HourglassScope hourglass(*this);
      PaintFull();
      inIncrementalPaint = false;
    }
    // Needs the previous extent, so it comes before extentOld is overwritten.
    TestVisibleExtentChange(extentOld);
    extentOld = VisibleExtent();
    zoomOld = Zoom();
  } catch (const std::exception& error) {
    ReportPaintError("", error);
  }
}

void TGIS_ViewerWnd::DoIncrementalTimer() {
  const uint32_t now = TickCount();
  // The test for now < timerLast must come before the subtraction: the values are unsigned, and a
  // timerLast in the future would wrap to a huge elapsed time.
  if (!FullPaint() || now < timerLast || now - timerLast < kFullRepaintDelay ||
      Device() == gisDeviceDC)
    return;
  timerIncremental.stop();
  // The full repaint after a pan is the map's: the 3D view switched on since owes none, and an
  // Update would read its scene again.
  if (FViewer3D) return;
  timerLast = now;
  LabelsReg().Reset();
  Update();
}
