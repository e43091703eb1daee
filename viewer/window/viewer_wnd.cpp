#include "viewer/window/viewer_wnd.h"

#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QResizeEvent>

#include "drawing/desktop_system_colors.h"
#include "foundation/colour.h"
#include "foundation/name_value_lines.h"
#include "foundation/settings_list.h"
#include "platform/controls/escape_key_poll.h"

namespace {

constexpr int kTimerInterval = 600;
constexpr int32_t kHourglassCursor = -11;

// Built-in cursor of each mode: pointing for select, grabbing for drag, a cross for the zoom
// modes and user-defined, an open hand for editing.
Qt::CursorShape BuiltInCursor(TGIS_ViewerMode _mode) {
  switch (_mode) {
    case gisSelect:
      return Qt::PointingHandCursor;
    case gisDrag:
      return Qt::ClosedHandCursor;
    case gisEdit:
      return Qt::OpenHandCursor;
    default:
      return Qt::CrossCursor;
  }
}

}  // namespace

TGIS_ViewerWnd::TGIS_ViewerWnd(QWidget* _owner) : TGIS_BaseControl(_owner) {
  // Where a window shows the map, system colours are the desktop's.
  drawing::InstallDesktopSystemColors();
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  resize(100, 100);
  TGIS_Viewer::OnExtentChange = [this](void*) {
    UpdateScrollBars();
    if (OnExtentChange) OnExtentChange(this);
  };
  if (TGIS_Editor* editor = Editor())
    editor->OnChange = [this](void*) {
      if (OnEditorChange) OnEditorChange(this);
    };
  SetCachedPaint(true);
  SetIncrementalPaint(true);
  timerIncremental.setInterval(kTimerInterval);
  timerZoomBy.setInterval(kTimerInterval);
  QObject::connect(&timerIncremental, &QTimer::timeout, [this] { DoIncrementalTimer(); });
  QObject::connect(&timerZoomBy, &QTimer::timeout, [this] { DoZoomByTimer(); });
  ApplyModeCursor();
}

TGIS_ViewerWnd::~TGIS_ViewerWnd() {
  timerIncremental.stop();
  timerZoomBy.stop();
  TGIS_Viewer::OnExtentChange = nullptr;
  if (TGIS_Editor* editor = Editor()) editor->OnChange = nullptr;
  // The bars go before the viewer half of this object, which their signals reach.
  FScrollBars = ssNone;
  CreateScrollBars();
}

void TGIS_ViewerWnd::SetMode(TGIS_ViewerMode _value) {
  FMode = _value;
  ApplyModeCursor();
  if (OnModeChange) OnModeChange(this);
}

void TGIS_ViewerWnd::SetModeCursor(int32_t& _field, int32_t _value, TGIS_ViewerMode _mode) {
  _field = _value;
  if (FMode == _mode) SetMode(FMode);
}

void TGIS_ViewerWnd::ApplyModeCursor() {
  const int32_t chosen[] = {FCursorForSelect, FCursorForDrag,   FCursorForZoom,
                            FCursorForEdit,   FCursorForZoomEx, FCursorForUserDefined};
  const int32_t own = chosen[FMode];
  setCursor(own == 0 ? QCursor(BuiltInCursor(FMode)) : QCursor(static_cast<Qt::CursorShape>(own)));
}

bool TGIS_ViewerWnd::PollEscapeKey() {
  QWidget* top = window();
  return top && top->isVisible() && platform::controls::TakePendingEscape(top);
}

void TGIS_ViewerWnd::SetScreenCursor(int32_t _cursor) {
  const bool wasHourglass = ScreenCursor() == kHourglassCursor;
  TGIS_Viewer::SetScreenCursor(_cursor);
  if (_cursor == kHourglassCursor && !wasHourglass) {
    cursorBeforeHourglass = cursor();
    setCursor(Qt::WaitCursor);
  } else if (_cursor != kHourglassCursor && wasHourglass) {
    // Whatever the owner set stays: only the hourglass is taken back.
    setCursor(cursorBeforeHourglass);
  }
}

TSize TGIS_ViewerWnd::WindowClientSize() const {
  const QRect client = ClientRect();
  return {client.width(), client.height()};
}

void TGIS_ViewerWnd::InvalidateWindow(const TRect* _rect, bool _erase) {
  // An erased background would flicker: a repaint that asks for it may be a minimal one instead.
  if (_erase) inIncrementalPaint = IncrementalPaint();
  // What the paint itself copies onto the picture is shown by the same paint event.
  if (!inViewerPaint) viewerPaintPending = true;
  if (_rect == nullptr)
    update();
  else
    update(QRect(_rect->Left, _rect->Top, _rect->Right - _rect->Left, _rect->Bottom - _rect->Top)
               .translated(ClientRect().topLeft()));
}

void TGIS_ViewerWnd::RepaintWindow() {
  // Drawing off the window (a print, an export, the 3D view's texture and their tiles) changes
  // nothing the window shows, and may run inside the window's own paint: a repaint there would
  // start a paint within a paint.
  if (Device() != gisDeviceWindow && !inViewerPaint) return;
  if (!inViewerPaint) viewerPaintPending = true;
  repaint();
}

void TGIS_ViewerWnd::FullExtent() {
  TGIS_Viewer::FullExtent();
  if (Zoom() > 0) lastExtent = VisibleExtent();
}

void TGIS_ViewerWnd::Reposition() {
  TGIS_Viewer::Reposition();
  lastExtent = VisibleExtent();
}

void TGIS_ViewerWnd::SetRotationAngle(double _value) {
  TGIS_Viewer::SetRotationAngle(_value);
  lastExtent = VisibleExtent();
}

void TGIS_ViewerWnd::SetTilePicture(std::unique_ptr<TBitmap> _picture) {
  TGIS_Viewer::SetTilePicture(std::move(_picture));
  Update();
}

uint32_t TGIS_ViewerWnd::ControlColor() const {
  const QWidget* parent = parentWidget();
  if (!ParentColor() || parent == nullptr) return Color();
  const QColor color = parent->palette().color(parent->backgroundRole());
  return GisMakeRGBColor(color.red(), color.green(), color.blue());
}

void TGIS_ViewerWnd::keyPressEvent(QKeyEvent* _event) {
  constexpr int32_t kDlgcWantArrows = 1;
  if (FDlgCode == -1) {
    FDlgCode = foundation::ValueOfName(GisSettingsList(), "TGIS_ViewerWnd.DlgcWantArrows") ==
                       "DLGC_WANTARROWS"
                   ? kDlgcWantArrows
                   : 0;
  }
  const int key = _event->key();
  // The 3D view moves its camera by the arrows.
  if (FViewer3D && FViewer3D->KeyDown(key)) return;
  const bool arrow =
      key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
  if (arrow && (FDlgCode & kDlgcWantArrows) == 0) {
    focusNextPrevChild(key == Qt::Key_Right || key == Qt::Key_Down);
    return;
  }
  TGIS_BaseControl::keyPressEvent(_event);
}

void TGIS_ViewerWnd::MoveViewport(int32_t& _dx, int32_t& _dy) {
  TGIS_Viewer::MoveViewport(_dx, _dy);
  if (_dx == 0 && _dy == 0) return;
  inIncrementalPaint = IncrementalPaint();
  if (IsLocked() || (FullPaint() && !inIncrementalPaint))
    Update();
  else
    ScrollPicture(-_dx, -_dy);
  SetCenterPtg(GisExtentCenter(VisibleExtent()));
  lastExtent = VisibleExtent();
}

void TGIS_ViewerWnd::ScrollPicture(int _dx, int _dy) {
  QImage& picture = *WindowPicture().Pixels();
  if (!picture.isNull()) {
    const QImage before = picture.copy();
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(_dx, _dy, before);
  }
  const QRect client = ClientRect();
  const QRegion uncovered = QRegion(client) - QRegion(client.translated(_dx, _dy));
  // The strips are kept in the picture's pixels, which start at the client area's corner.
  scrolledStrips += uncovered.translated(-client.topLeft());
  viewerPaintPending = true;
  // The screen follows the mouse at once: what it shows moves with the picture (the widgets on
  // the window stay), and the paint fills the uncovered strips.
  scroll(_dx, _dy, client);
  update(uncovered);
}

void TGIS_ViewerWnd::resizeEvent(QResizeEvent* _event) {
  TGIS_BaseControl::resizeEvent(_event);
  PlaceScrollBars();
  ClientResized();
}

void TGIS_ViewerWnd::ClientResized() {
  if (InPaint()) return;
  viewerPaintPending = true;
  inIncrementalPaint = IncrementalPaint();
  if (OnResize) OnResize(this);
  // The 3D view draws its scene at the window's size in the paint; the map's extent is set again
  // from it when it is switched off.
  if (FViewer3D) {
    update();
    return;
  }
  const TGIS_Extent saved = lastExtent;
  Lock();
  try {
    extentOld = VisibleExtent();
    SetVisibleExtent(saved);
    zoomOld = Zoom();
    inIncrementalPaint = IncrementalPaint();
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
  lastExtent = saved;
}

void TGIS_ViewerWnd::RememberVisibleExtent() {
  if (!stateVisibleExtentChanged.Ready) return;
  stateVisibleExtentChanged.Extent = VisibleExtent();
  stateVisibleExtentChanged.Ready = false;
}

void TGIS_ViewerWnd::ReportVisibleExtentChange() {
  stateVisibleExtentChanged.Ready = true;
  TestVisibleExtentChange(stateVisibleExtentChanged.Extent);
}

void TGIS_ViewerWnd::TestVisibleExtentChange(const TGIS_Extent& _extent) {
  if (!stateVisibleExtentChanged.Ready || !OnAfterVisibleExtentChanged) return;
  if (GisExtentsEqual(VisibleExtent(), _extent)) return;
  const bool running = timerIncremental.isActive();
  timerIncremental.stop();
  OnAfterVisibleExtentChanged(this);
  if (running) timerIncremental.start();
}
