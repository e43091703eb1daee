/*
 * Turns mouse events into panning, zooming, editing or centring, according to FMode. The event
 * handlers convert positions to client coordinates and pass them to MouseDownAt, MouseMoveTo and
 * MouseUpAt, which hand them to the 3D view if there is one. A press sets one of the gesture flags
 * and the anchor mousePos, moves act on that flag, and the release applies the result and clears
 * it. mousePosOld holds the last corner reached, with kNoCorner meaning that there is nothing to
 * take off the screen or to apply.
 */
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>

#include "viewer/window/viewer_wnd.h"

namespace {

// Each drag step sets timerLast this many ticks ahead, which makes DoIncrementalTimer put off its
// full repaint while the map is being moved.
constexpr uint32_t kDragRepaintHold = 5000;

// The canvas bound to the present device for the duration of a scope.
class AssignedCanvas {
 public:
  explicit AssignedCanvas(TGIS_Viewer& _viewer)
      : viewer(_viewer), assigned(_viewer.AssignCanvasEx()) {}
  ~AssignedCanvas() { viewer.ReleaseCanvas(assigned); }
  AssignedCanvas(const AssignedCanvas&) = delete;
  AssignedCanvas& operator=(const AssignedCanvas&) = delete;

 private:
  TGIS_Viewer& viewer;
  bool assigned;
};

}  // namespace

// gisZoomEx previews its zoom by stretching the cached picture; without cached painting it falls
// back to the rectangle of gisZoom.
bool TGIS_ViewerWnd::ZoomsByRectangle() const {
  return FMode == gisZoom || (FMode == gisZoomEx && !CachedPaint());
}

bool TGIS_ViewerWnd::ZoomsByDrag() const { return FMode == gisZoomEx && CachedPaint(); }

void TGIS_ViewerWnd::RememberAnchor(int _x, int _y) {
  mousePos = {_x, _y};
  mousePosOld = kNoCorner;
}

void TGIS_ViewerWnd::DrawFrame(const TPoint& _corner) {
  if (TGIS_GDI* device = Canvas())
    device->DrawZoomingFrame(mousePos.X, mousePos.Y, _corner.X, _corner.Y);
  update();
}

void TGIS_ViewerWnd::DrawTrack(const TPoint& _end) {
  if (TGIS_GDI* device = Canvas()) device->DrawZoomingLine(_end.X, _end.Y, mousePos.X, mousePos.Y);
  update();
}

void TGIS_ViewerWnd::mousePressEvent(QMouseEvent* _event) {
  const QPoint at = _event->position().toPoint() - ClientRect().topLeft();
  // The handler runs before FMode and FModeMouseButton are read, so a change it makes to them
  // already counts for this press.
  if (OnMouseDown) OnMouseDown(this, _event->button(), _event->modifiers(), at.x(), at.y());
  if (_event->button() == FModeMouseButton && Device() == gisDeviceWindow && !InPaint())
    MouseDownAt(at.x(), at.y(), (_event->modifiers() & Qt::ControlModifier) != 0);
}

void TGIS_ViewerWnd::mouseMoveEvent(QMouseEvent* _event) {
  const QPoint at = _event->position().toPoint() - ClientRect().topLeft();
  if (Device() == gisDeviceWindow && !InPaint()) {
    const Qt::MouseButtons held = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
    MouseMoveTo(at.x(), at.y(), (_event->buttons() & held) != 0);
  }
  if (OnMouseMove) OnMouseMove(this, _event->button(), _event->modifiers(), at.x(), at.y());
}

void TGIS_ViewerWnd::mouseReleaseEvent(QMouseEvent* _event) {
  const QPoint at = _event->position().toPoint() - ClientRect().topLeft();
  const bool modeButton =
      Device() == gisDeviceWindow && !InPaint() && _event->button() == FModeMouseButton;
  if (modeButton) MouseUpAt(at.x(), at.y());
  if (OnMouseUp) OnMouseUp(this, _event->button(), _event->modifiers(), at.x(), at.y());
  // A mode driven by the right button opens no popup menu.
  QMenu* const menu = PopupMenu();
  if (modeButton && _event->button() == Qt::RightButton) SetPopupMenu(nullptr);
  TGIS_BaseControl::mouseReleaseEvent(_event);
  // The menu was withheld only from the base class's handling of this release; it was read after
  // OnMouseUp, so a menu set by that handler is the one put back.
  SetPopupMenu(menu);
}

void TGIS_ViewerWnd::wheelEvent(QWheelEvent* _event) {
  bool handled = false;
  if (OnMouseWheel)
    OnMouseWheel(this, _event->modifiers(), _event->angleDelta().y(),
                 _event->position().toPoint() - ClientRect().topLeft(), handled);
  // Qt offers a wheel event that is not accepted to the parent widget.
  _event->setAccepted(handled);
}

void TGIS_ViewerWnd::MouseDownAt(int _x, int _y, bool _ctrl) {
  if (IsEmpty()) return;
  if (FViewer3D) {
    FViewer3D->MouseDown(_x, _y);
    return;
  }
  Interrupt();
  if (IsBusy()) return;
  AssignedCanvas canvas(*this);
  switch (FMode) {
    case gisDrag:
      FDragging = true;
      RememberVisibleExtent();
      RememberAnchor(_x, _y);
      // MouseUpAt compares against this to tell a drag that moved the map from a mere click.
      viewportPos = Viewport();
      NotifySubscribers(3, nullptr);
      break;
    case gisZoom:
    case gisZoomEx:
      FZooming = true;
      RememberAnchor(_x, _y);
      if (FMode == gisZoomEx) NotifySubscribers(4, nullptr);
      break;
    case gisEdit:
      FEditing = true;
      RememberAnchor(_x, _y);
      if (TGIS_Editor* editor = Editor()) editor->MouseBegin({_x, _y}, !_ctrl);
      break;
    default:
      break;
  }
}

void TGIS_ViewerWnd::MouseMoveTo(int _x, int _y, bool _buttonsHeld) {
  if (FViewer3D) {
    FViewer3D->MouseMove(_x, _y, _buttonsHeld);
    return;
  }
  // A release does not reach the end of its gesture when it arrives during painting or while the
  // viewer is busy. A move with no button held therefore drops the gesture.
  if (!_buttonsHeld) {
    FDragging = false;
    FZooming = false;
    FEditing = false;
  }
  AssignedCanvas canvas(*this);
  if (FDragging) {
    // Outside the window the map stays until the pointer is back.
    if (_x < 0 || _x > ClientWidth() || _y < 0 || _y > ClientHeight()) return;
    // The step is counted from the last position acted on. Moves outside the window leave mousePos
    // alone, so a returning pointer covers the whole distance in one step.
    int32_t dx = mousePos.X - _x;
    int32_t dy = mousePos.Y - _y;
    MoveViewport(dx, dy);
    // Only a drag lets mousePos follow the pointer; in the zoom and edit modes it stays at the
    // press point.
    mousePos = {_x, _y};
    inIncrementalPaint = IncrementalPaint();
    timerLast = TickCount() + kDragRepaintHold;
  } else if (FZooming && ZoomsByRectangle()) {
    if (TGIS_GDI* device = Canvas()) device->StartZooming();
    _x = std::max(_x, 0);
    _y = std::max(_y, 0);
    // The bars are no place for the frame: the client area's edge counts.
    const QRect client = ClientRect();
    if (_x > client.width()) _x = ClientWidth() - 1;
    if (_y > client.height()) _y = ClientHeight() - 1;
    if (mousePosOld.X != kNoCorner.X) {
      // The last frame is drawn a second time to take it off, and that happens before a new colour
      // is set.
      DrawFrame(mousePosOld);
      mousePosOld = kNoCorner;
    }
    const int32_t least = TwipsToPixels(FMinZoomSize);
    // Both sides must reach the minimum. Otherwise no frame is drawn, mousePosOld stays at
    // kNoCorner and a release changes nothing.
    if (std::abs(mousePos.X - _x) >= least && std::abs(mousePos.Y - _y) >= least) {
      if (TGIS_GDI* device = Canvas())
        device->SetZoomingColor(static_cast<TColor>(frameColours() % 16777215));
      DrawFrame({_x, _y});
      mousePosOld = {_x, _y};
    }
  } else if (FZooming && ZoomsByDrag()) {
    mousePosOld = {_x, _y};
    // The tenth power makes short moves count: in a client area 400 high, 40 pixels down give
    // 1.1^10, about 2.59, and 40 pixels up give the inverse, about 0.39.
    double f = std::pow(1 + std::abs(_y - mousePos.Y) / static_cast<double>(ClientHeight()), 10);
    if (_y < mousePos.Y) f = 1 / f;
    if (f != 1) ShowZoomPreview(f);
  } else if (FEditing) {
    TGIS_Editor* editor = Editor();
    if (editor && editor->ShowDraggingTrack) {
      if (mousePosOld.X != kNoCorner.X) DrawTrack(mousePosOld);
      if (TGIS_GDI* device = Canvas())
        device->SetZoomingColor(static_cast<TColor>(frameColours() % 16777215));
      DrawTrack({_x, _y});
      mousePosOld = {_x, _y};
    }
    if (editor) editor->MouseMove({_x, _y});
  }
}

void TGIS_ViewerWnd::MouseUpAt(int _x, int _y) {
  if (IsEmpty() || IsBusy()) return;
  if (FViewer3D) {
    FViewer3D->MouseUp(_x, _y);
    return;
  }
  AssignedCanvas canvas(*this);
  if (FMode == gisSelect) {
    if (FAutoCenter) CenterViewport(ScreenToMap({_x, _y}));
  } else if (FMode == gisDrag && FDragging) {
    FDragging = false;
    if (GisPointsEqual(Viewport(), viewportPos)) {
      NotifySubscribers(4, nullptr);
      Invalidate();
    } else {
      Lock();
      try {
        CenterViewport(ScreenToMapEx({ClientWidth() / 2.0, ClientHeight() / 2.0}));
        // With extentOld already at the new place, the next PaintViewer sees no pure move and
        // paints the whole picture.
        extentOld = VisibleExtent();
        if (FullPaint()) Update();
        if (IncrementalPaint()) {
          inIncrementalPaint = false;
          // Cancels the hold set by the drag steps, so that the call below need not wait for it to
          // run out.
          timerLast = 0;
          DoIncrementalTimer();
        }
      } catch (...) {
        Unlock();
        throw;
      }
      Unlock();
      NotifySubscribers(4, nullptr);
      viewportPos = Viewport();
    }
    ReportVisibleExtentChange();
  } else if (FZooming && ZoomsByRectangle()) {
    FZooming = false;
    if (mousePosOld.X == kNoCorner.X) return;
    DrawFrame(mousePosOld);
    const TPoint a = mousePos;
    const TPoint c = mousePosOld;
    mousePosOld = kNoCorner;
    // Only a frame drawn to the right and down zooms in to its content; the other directions zoom
    // out.
    if (c.X >= a.X && c.Y >= a.Y) {
      SetVisibleExtent(ScreenToMapRect({a.X, a.Y, c.X, c.Y}));
    } else {
      // Backwards: zoom out by the frame's diagonal against the window's, about the frame
      // mirrored through the window's middle.
      const int32_t w = ClientWidth();
      const int32_t h = ClientHeight();
      // In a window of 800 by 600 the diagonal d is 1000; a frame of 80 by 60 has l = 100, so the
      // zoom falls to a tenth.
      const double l = std::sqrt(static_cast<double>((c.X - a.X) * (c.X - a.X) + (c.Y - a.Y) * (c.Y - a.Y)));
      const double d = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h);
      const int32_t left = w - std::max(a.X, c.X);
      const int32_t top = h - std::max(a.Y, c.Y);
      const TGIS_Extent mirrored = ScreenToMapRect(
          {left, top, left + std::abs(c.X - a.X), top + std::abs(c.Y - a.Y)});
      SetCenterPtg(GisExtentCenter(mirrored));
      SetZoom(Zoom() * l / d);
    }
  } else if (FZooming && ZoomsByDrag()) {
    FZooming = false;
    if (mousePosOld.X == kNoCorner.X) return;
    // The formula matches the preview in MouseMoveTo and must stay the same as there.
    // DoZoomByTimer takes the factor from zoomByVal and the anchor from mousePos, which is still
    // the press point.
    zoomByVal = std::pow(
        1 + std::abs(mousePosOld.Y - mousePos.Y) / static_cast<double>(ClientHeight()), 10);
    if (mousePosOld.Y < mousePos.Y) zoomByVal = 1 / zoomByVal;
    DoZoomByTimer();
    NotifySubscribers(4, nullptr);
  } else if (FMode == gisEdit && FEditing) {
    if (mousePosOld.X != kNoCorner.X) {
      // The track comes off before MouseEnd is called, while mousePos and mousePosOld still
      // describe it.
      DrawTrack(mousePosOld);
      mousePosOld = kNoCorner;
    }
    if (TGIS_Editor* editor = Editor()) editor->MouseEnd({_x, _y});
    FEditing = false;
  }
}
