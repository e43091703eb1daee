#pragma once

#include <QCursor>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "foundation/shared_types.h"
#include "platform/controls/base_control.h"
#include "viewer/view3d/viewer_3d.h"
#include "viewer/viewer.h"


using TGIS_MouseEvent = std::function<void(void* _sender, Qt::MouseButton _button,
                                           Qt::KeyboardModifiers _shift, int _x, int _y)>;
// The wheel's turn in eighths of a degree (120 = one notch away from the user).
using TGIS_MouseWheelEvent = std::function<void(void* _sender, Qt::KeyboardModifiers _shift,
                                                int _wheelDelta, QPoint _mousePos, bool& _handled)>;

class QScrollBar;

// The map viewer as a widget: it paints the viewer's off-screen picture and turns the mouse into
// navigation by mode (select, drag, zoom by rectangle, zoom by vertical drag, edit, user-defined):
// a drag first scrolls the picture and redraws it fully a moment later, the wheel and ZoomBy
// preview a stepped zoom from the cached picture before applying it, and a resize keeps the same
// part of the map in view. Optional scroll bars at the right and bottom edges show where the
// window lies in the map while dragging is restricted to it, and move the map.
class TGIS_ViewerWnd : public TGIS_BaseControl, public TGIS_Viewer {
 public:
  explicit TGIS_ViewerWnd(QWidget* _owner);
  ~TGIS_ViewerWnd() override;

  TGIS_ViewerMode Mode() const { return FMode; }
  void SetMode(TGIS_ViewerMode _value);
  Qt::MouseButton ModeMouseButton() const { return FModeMouseButton; }
  void SetModeMouseButton(Qt::MouseButton _value) { FModeMouseButton = _value; }
  // Cursor per mode: 0 takes the built-in cursor of the mode, any other value a Qt cursor shape.
  int32_t CursorForSelect() const { return FCursorForSelect; }
  void SetCursorForSelect(int32_t _value) { SetModeCursor(FCursorForSelect, _value, gisSelect); }
  int32_t CursorForDrag() const { return FCursorForDrag; }
  void SetCursorForDrag(int32_t _value) { SetModeCursor(FCursorForDrag, _value, gisDrag); }
  int32_t CursorForZoom() const { return FCursorForZoom; }
  void SetCursorForZoom(int32_t _value) { SetModeCursor(FCursorForZoom, _value, gisZoom); }
  int32_t CursorForZoomEx() const { return FCursorForZoomEx; }
  void SetCursorForZoomEx(int32_t _value) { SetModeCursor(FCursorForZoomEx, _value, gisZoomEx); }
  int32_t CursorForEdit() const { return FCursorForEdit; }
  void SetCursorForEdit(int32_t _value) { SetModeCursor(FCursorForEdit, _value, gisEdit); }
  int32_t CursorForUserDefined() const { return FCursorForUserDefined; }
  void SetCursorForUserDefined(int32_t _value) {
    SetModeCursor(FCursorForUserDefined, _value, gisUserDefined);
  }
  // The smallest zoom frame, in the engine's size encoding (-5: five pixels).
  int32_t MinZoomSize() const { return FMinZoomSize; }
  void SetMinZoomSize(int32_t _value) { FMinZoomSize = _value; }
  bool AutoCenter() const { return FAutoCenter; }
  void SetAutoCenter(bool _value) { FAutoCenter = _value; }
  // The bars take their room from the map: the client area shrinks, and the part of the map in
  // view stays as on a resize.
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle _value);
  // bsSingle frames the client area: with Ctl3D a sunken edge of two pixels, without it a line
  // of one; the frame takes its room from the map as the bars do.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle _value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool _value);
  // The part of the widget the map is painted on: all of it but the frame and the scroll bars.
  // Client coordinates (the map's pixels, the mouse events' points) start at its corner.
  QRect ClientRect() const;

  // Zooms by `_factor` about the window point (x, y) in `_steps` previews; with the cached paint
  // the zoom itself follows 600 ms after the last call, and calls meanwhile multiply into it.
  void ZoomBy(double _factor, int _x, int _y) { ZoomBy(_factor, _x, _y, 3); }
  void ZoomBy(double _factor, int _x, int _y, int _steps);

  // The handlers of the two timers, also called directly.
  void DoIncrementalTimer();
  void DoZoomByTimer();

  // The 3D view of the map in the window's place. Switched on, it shows the common part of the
  // visible extent and the map's extent, takes the window's mouse and arrow keys, and observers
  // get event 5; switched off, the window shows the part of the map the 3D view showed last,
  // the mode from before comes back, and observers get event 1. Switching on raises "0300" where
  // no OpenGL context starts; the window then stays as it was.
  bool View3D() const { return FViewer3D != nullptr; }
  void SetView3D(bool _value);
  // Whether the 3D view can be switched on here: true while it is on, else whether an OpenGL
  // context of the version it needs starts.
  bool View3DCapable() const;
  // The 3D view while it is on (its modes, camera, sun and vertical scale), else nil.
  TGIS_Viewer3D* Viewer3D() const { return FViewer3D.get(); }

  // With the 3D view on, builds its scene again; else the viewer's repaint.
  void Update() override;
  // Frees the 3D view, then closes the viewer.
  void Close() override;
  void FullExtent() override;
  void Reposition() override;
  void MoveViewport(int32_t& _dx, int32_t& _dy) override;
  void SetRotationAngle(double _value);
  // The window shows a new background picture at once.
  void SetTilePicture(std::unique_ptr<TBitmap> _picture) override;

  TGIS_NotifyEvent OnResize;
  TGIS_NotifyEvent OnExtentChange;
  TGIS_NotifyEvent OnModeChange;
  TGIS_NotifyEvent OnAfterVisibleExtentChanged;
  // The shape editor changed the shape it edits, or began or ended an edit.
  TGIS_NotifyEvent OnEditorChange;
  TGIS_MouseEvent OnMouseDown;
  TGIS_MouseEvent OnMouseMove;
  TGIS_MouseEvent OnMouseUp;
  TGIS_MouseWheelEvent OnMouseWheel;

 protected:
  void paintEvent(QPaintEvent* _event) override;
  void resizeEvent(QResizeEvent* _event) override;
  void mousePressEvent(QMouseEvent* _event) override;
  void mouseMoveEvent(QMouseEvent* _event) override;
  void mouseReleaseEvent(QMouseEvent* _event) override;
  void wheelEvent(QWheelEvent* _event) override;
  // Arrow keys move the focus to the next or previous control, as in a dialog, unless the
  // engine's setting "TGIS_ViewerWnd.DlgcWantArrows" is "DLGC_WANTARROWS" (read once).
  void keyPressEvent(QKeyEvent* _event) override;
  bool eventFilter(QObject* _watched, QEvent* _event) override;

  TSize WindowClientSize() const override;
  bool WindowExists() const override { return true; }
  void InvalidateWindow(const TRect* _rect, bool _erase) override;
  void RepaintWindow() override;
  void SetScreenCursor(int32_t _cursor) override;
  bool HasTopLevelWindow() const override { return window() != nullptr; }
  // With ParentColor, the background colour of the widget the window sits on.
  uint32_t ControlColor() const override;
  // Esc waiting among the top-level window's key events, while it is shown.
  bool PollEscapeKey() override;

 private:
  struct RememberedExtent {
    TGIS_Extent Extent = GisMakeEmptyExtent();
    bool Ready = true;
  };

  // What a scroll bar asks of the window.
  enum class ScrollCode {
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    ThumbTrack,
    ThumbPosition,
    Top,
    Bottom
  };

  void SetModeCursor(int32_t& _field, int32_t _value, TGIS_ViewerMode _mode);
  void ApplyModeCursor();
  // The viewer steps of a paint request; the picture is shown afterwards in every case.
  void PaintViewer();
  // The 3D view's picture in the client area.
  void Paint3D(QPainter& _painter);
  // The off-screen picture no longer shows the map as it is, or has not the window's size.
  bool PictureStale();
  // Shifts the shown picture by (dx, dy) pixels and marks the uncovered strips for repaint.
  void ScrollPicture(int _dx, int _dy);
  // The frame's width on each side: 0 without one.
  int BorderWidth() const;
  // The client area changed its place or size: the bars are placed again and the map kept in
  // view as on a resize.
  void ClientAreaChanged();
  // Draws the frame BorderStyle asks for around the client area.
  void PaintBorder(QPainter& _painter) const;
  // The viewer steps of a resize of the client area: the last visible extent stays in view.
  void ClientResized();
  // Creates the bars that FScrollBars asks for and frees the others.
  void CreateScrollBars();
  void PlaceScrollBars();
  QScrollBar* NewScrollBar(Qt::Orientation _orientation);
  // Range, page and position of the shown bars from the viewport within the extent.
  void UpdateScrollBars();
  void UpdateScrollBar(QScrollBar& _bar);
  // The map along one direction of the window: the pixels by which it is longer than the window
  // (negative when shorter) and the map coordinate the window starts at.
  struct ScrollAxis {
    double Span;
    double Viewport;
  };
  ScrollAxis AlongScrollAxis(Qt::Orientation _orientation) const;
  void ScrollBarAction(QScrollBar* _bar, int _action);
  // Moves the map as the bar asks: `_position` in 0..15000 for the absolute codes.
  void ScrollBy(Qt::Orientation _orientation, ScrollCode _code, int _position);
  // `_ctrl`: Ctrl is held.
  void MouseDownAt(int _x, int _y, bool _ctrl);
  void MouseMoveTo(int _x, int _y, bool _buttonsHeld);
  void MouseUpAt(int _x, int _y);
  void RememberAnchor(int _x, int _y);
  bool ZoomsByRectangle() const;
  bool ZoomsByDrag() const;
  // Rubber frame (zoom) and line (edit) from the anchor, drawn so that drawing them again
  // erases them.
  void DrawFrame(const TPoint& _corner);
  void DrawTrack(const TPoint& _end);
  void ShowZoomPreview(double _factor);
  void RememberVisibleExtent();
  void ReportVisibleExtentChange();
  void TestVisibleExtentChange(const TGIS_Extent& _extent);

  static constexpr TPoint kNoCorner{-2147483647 - 1, -2147483647 - 1};

  TPoint mousePos{};
  TPoint mousePosOld{};
  TGIS_Point viewportPos{};
  TGIS_Extent extentOld = GisMakeEmptyExtent();
  double zoomOld = 0;
  double zoomByVal = 1.0;
  TGIS_Extent lastExtent = GisMakeEmptyExtent();
  RememberedExtent stateVisibleExtentChanged;
  QTimer timerIncremental;
  QTimer timerZoomBy;
  bool zoomByApplying = false;
  uint32_t timerLast = 0;
  bool inIncrementalPaint = false;
  // The strips that a scroll uncovered and the next minimal paint fills.
  QRegion scrolledStrips;
  // The viewer asked for a paint since the last one. Other paint events (an overlapping widget
  // repainted, the window exposed, a zoom frame or preview drawn on the picture) only show the
  // picture again: painting the map for them would go on for ever, since every paint notifies
  // the widgets bound to the viewer, which repaint over the window.
  bool viewerPaintPending = true;
  bool inViewerPaint = false;
  TGIS_ViewerMode FMode = gisSelect;
  Qt::MouseButton FModeMouseButton = Qt::LeftButton;
  bool FDragging = false;
  bool FZooming = false;
  bool FEditing = false;
  int32_t FCursorForSelect = 0;
  int32_t FCursorForDrag = 0;
  int32_t FCursorForZoom = 0;
  int32_t FCursorForZoomEx = 0;
  int32_t FCursorForEdit = 0;
  int32_t FCursorForUserDefined = 0;
  int32_t FMinZoomSize = -5;
  // What the window asks of the keyboard: -1 not decided yet, else the platform's dialog-code bits.
  int32_t FDlgCode = -1;
  QCursor cursorBeforeHourglass;
  bool FAutoCenter = false;
  TScrollStyle FScrollBars = ssNone;
  TBorderStyle FBorderStyle = bsSingle;
  bool FCtl3D = true;
  // Children of the widget while FScrollBars shows them.
  QScrollBar* horzScrollBar = nullptr;
  QScrollBar* vertScrollBar = nullptr;
  // The room the bars take: the vertical bar's width and the horizontal bar's height.
  QSize scrollBarRoom{0, 0};
  std::minstd_rand frameColours;
  std::unique_ptr<TGIS_Viewer3D> FViewer3D;
  // The mode to restore when the 3D view is switched off.
  TGIS_ViewerMode oldMode2D = gisSelect;
};
