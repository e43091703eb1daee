#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "viewer/window/viewer_wnd.h"

namespace {

// A bar's positions run over 0..kBarRange whatever the size of the map; a page is kBarPage of
// them.
constexpr int kBarRange = 15000;
constexpr int kBarPage = 600;
// Positions closer than this share of the range to an end snap to it, so that the end can be
// reached although the thumb stops a page short of it.
constexpr double kEndSnap = 0.042;

// Sets what the bar shows in the platform's terms: the range 0..`_max` holds the page, so the
// last position the thumb reaches is `_max` - `_page` + 1; Qt's maximum is that position.
void SetBar(QScrollBar& _bar, int _max, int _page, int _position) {
  const QSignalBlocker quiet(_bar);
  _bar.setRange(0, _max - _page + 1);
  _bar.setPageStep(_page);
  _bar.setValue(_position);
  // An empty range has nothing to scroll.
  _bar.setEnabled(_max > 0);
}

int32_t ClampedPixels(double _pixels) {
  return static_cast<int32_t>(std::clamp(std::nearbyint(_pixels), -2147483648.0, 2147483647.0));
}

}  // namespace

QRect TGIS_ViewerWnd::ClientRect() const {
  const int border = BorderWidth();
  return {border, border, std::max(0, width() - 2 * border - scrollBarRoom.width()),
          std::max(0, height() - 2 * border - scrollBarRoom.height())};
}

void TGIS_ViewerWnd::SetScrollBars(TScrollStyle _value) {
  if (_value == FScrollBars) return;
  FScrollBars = _value;
  CreateScrollBars();
  ClientAreaChanged();
}

QScrollBar* TGIS_ViewerWnd::NewScrollBar(Qt::Orientation _orientation) {
  auto* bar = new QScrollBar(_orientation, this);
  // Keys stay with the map; the wheel over a bar reaches the map's wheel handler (eventFilter).
  bar->setFocusPolicy(Qt::NoFocus);
  bar->installEventFilter(this);
  QObject::connect(bar, &QAbstractSlider::actionTriggered,
                   [this, bar](int _action) { ScrollBarAction(bar, _action); });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, [this, bar] {
    ScrollBy(bar->orientation(), ScrollCode::ThumbPosition, bar->sliderPosition());
  });
  SetBar(*bar, 0, 1, 0);
  if (isVisible()) bar->show();
  return bar;
}

void TGIS_ViewerWnd::CreateScrollBars() {
  const bool horz = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  const bool vert = FScrollBars == ssVertical || FScrollBars == ssBoth;
  if (horz && !horzScrollBar) horzScrollBar = NewScrollBar(Qt::Horizontal);
  if (!horz && horzScrollBar) {
    delete horzScrollBar;
    horzScrollBar = nullptr;
  }
  if (vert && !vertScrollBar) vertScrollBar = NewScrollBar(Qt::Vertical);
  if (!vert && vertScrollBar) {
    delete vertScrollBar;
    vertScrollBar = nullptr;
  }
  scrollBarRoom = {vertScrollBar ? vertScrollBar->sizeHint().width() : 0,
                   horzScrollBar ? horzScrollBar->sizeHint().height() : 0};
  UpdateScrollBars();
}

void TGIS_ViewerWnd::PlaceScrollBars() {
  // Inside the frame, along the client area's right and bottom edges.
  const QRect client = ClientRect();
  const int border = BorderWidth();
  if (horzScrollBar)
    horzScrollBar->setGeometry(client.left(), client.bottom() + 1, client.width(),
                               height() - 2 * border - client.height());
  if (vertScrollBar)
    vertScrollBar->setGeometry(client.right() + 1, client.top(),
                               width() - 2 * border - client.width(), client.height());
}

TGIS_ViewerWnd::ScrollAxis TGIS_ViewerWnd::AlongScrollAxis(Qt::Orientation _orientation) const {
  const bool vertical = _orientation == Qt::Vertical;
  const double extentSize =
      vertical ? Extent().YMax - Extent().YMin : Extent().XMax - Extent().XMin;
  const double clientSize = vertical ? ClientHeight() : ClientWidth();
  return {(extentSize - clientSize / Zoom()) * Zoom(), vertical ? Viewport().Y : Viewport().X};
}

void TGIS_ViewerWnd::UpdateScrollBars() {
  if (horzScrollBar) UpdateScrollBar(*horzScrollBar);
  if (vertScrollBar) UpdateScrollBar(*vertScrollBar);
}

void TGIS_ViewerWnd::UpdateScrollBar(QScrollBar& _bar) {
  // A map the window holds whole, or one that dragging may leave, has nothing to scroll.
  double range = -1;
  double viewport = 0;
  if (!IsEmpty() && Zoom() != 0 && RestrictedDrag()) {
    const ScrollAxis axis = AlongScrollAxis(_bar.orientation());
    range = std::trunc(axis.Span);
    viewport = axis.Viewport;
    if (!(range >= 0 && range < 1073741824.0)) range = -1;
  }
  if (range <= 0) {
    SetBar(_bar, 0, 1, 0);
    return;
  }
  const double position = std::max(-1.0, viewport * Zoom() / (range / kBarRange));
  if (position <= 2 * kBarRange)
    SetBar(_bar, kBarRange, kBarPage, static_cast<int>(std::lround(position)));
  else
    SetBar(_bar, 0, 1, 0);
}

void TGIS_ViewerWnd::ScrollBarAction(QScrollBar* _bar, int _action) {
  const Qt::Orientation orientation = _bar->orientation();
  switch (_action) {
    case QAbstractSlider::SliderSingleStepSub:
      return ScrollBy(orientation, ScrollCode::LineUp, 0);
    case QAbstractSlider::SliderSingleStepAdd:
      return ScrollBy(orientation, ScrollCode::LineDown, 0);
    case QAbstractSlider::SliderPageStepSub:
      return ScrollBy(orientation, ScrollCode::PageUp, 0);
    case QAbstractSlider::SliderPageStepAdd:
      return ScrollBy(orientation, ScrollCode::PageDown, 0);
    case QAbstractSlider::SliderToMinimum:
      return ScrollBy(orientation, ScrollCode::Top, 0);
    case QAbstractSlider::SliderToMaximum:
      return ScrollBy(orientation, ScrollCode::Bottom, 0);
    case QAbstractSlider::SliderMove:
      return ScrollBy(orientation, ScrollCode::ThumbTrack, _bar->sliderPosition());
    default:
      return;
  }
}

void TGIS_ViewerWnd::ScrollBy(Qt::Orientation _orientation, ScrollCode _code, int _position) {
  if (IsEmpty() || Zoom() <= 0) return;
  const bool vertical = _orientation == Qt::Vertical;
  double q = _position;
  if (std::abs((q - kBarRange) / kBarRange) < kEndSnap) q = kBarRange;
  if (std::abs(q / kBarRange) < kEndSnap) q = 0;
  const double size = vertical ? ClientHeight() : ClientWidth();
  double amount = 0;
  bool absolute = false;
  switch (_code) {
    case ScrollCode::LineUp:
      amount = -0.1 * size;
      break;
    case ScrollCode::LineDown:
      amount = 0.1 * size;
      break;
    case ScrollCode::PageUp:
      amount = -0.9 * size;
      break;
    case ScrollCode::PageDown:
      amount = 0.9 * size;
      break;
    case ScrollCode::ThumbTrack:
      RememberVisibleExtent();
      absolute = true;
      break;
    case ScrollCode::ThumbPosition:
      absolute = true;
      break;
    // To the start and the end of the map, as the bar's own keys and menu mean them.
    case ScrollCode::Top:
      q = 0;
      absolute = true;
      break;
    case ScrollCode::Bottom:
      q = kBarRange;
      absolute = true;
      break;
  }
  int32_t move = 0;
  if (absolute) {
    // Also to position 0: an end snapped to must be reached.
    const ScrollAxis axis = AlongScrollAxis(_orientation);
    const double s = std::abs(axis.Span) / kBarRange;
    move = -ClampedPixels(axis.Viewport * Zoom() - q * s);
  } else if (std::abs(amount) > 0.5) {
    move = ClampedPixels(amount);
  }
  if (move != 0) {
    int32_t dx = vertical ? 0 : move;
    int32_t dy = vertical ? move : 0;
    MoveViewport(dx, dy);
  }
  if (_code == ScrollCode::ThumbPosition) {
    if (IncrementalPaint()) {
      inIncrementalPaint = false;
      timerLast = 0;
      DoIncrementalTimer();
    }
    ReportVisibleExtentChange();
  }
  // Qt's bar has moved itself by its own steps: it shows where the map is instead.
  UpdateScrollBars();
}

bool TGIS_ViewerWnd::eventFilter(QObject* _watched, QEvent* _event) {
  if (_event->type() != QEvent::Wheel || (_watched != horzScrollBar && _watched != vertScrollBar))
    return TGIS_BaseControl::eventFilter(_watched, _event);
  // The bars belong to the window: the wheel over them turns as over the map.
  auto* wheel = static_cast<QWheelEvent*>(_event);
  auto* bar = static_cast<QWidget*>(_watched);
  QWheelEvent own(bar->mapTo(this, wheel->position()), wheel->globalPosition(), wheel->pixelDelta(),
                  wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                  wheel->inverted());
  wheelEvent(&own);
  return true;
}
