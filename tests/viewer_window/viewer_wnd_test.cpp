#include "viewer/window/viewer_wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/colour.h"
#include "foundation/name_value_lines.h"
#include "foundation/settings_list.h"
#include "tests/viewer_window/filled_layer.h"
#include "viewer/paint_exception.h"
#include "viewer/viewer_subscribe.h"

namespace {

void Mouse(QWidget& _widget, QEvent::Type _type, QPoint _at, Qt::MouseButton _button,
           Qt::MouseButtons _held) {
  QMouseEvent event(_type, QPointF(_at), _widget.mapToGlobal(QPointF(_at)), _button, _held,
                    Qt::NoModifier);
  QApplication::sendEvent(&_widget, &event);
}

void Press(QWidget& _w, QPoint _at) {
  Mouse(_w, QEvent::MouseButtonPress, _at, Qt::LeftButton, Qt::LeftButton);
}
void MoveHeld(QWidget& _w, QPoint _at) {
  Mouse(_w, QEvent::MouseMove, _at, Qt::NoButton, Qt::LeftButton);
}
void Release(QWidget& _w, QPoint _at) {
  Mouse(_w, QEvent::MouseButtonRelease, _at, Qt::LeftButton, Qt::NoButton);
}

// A shown 200 x 100 window without a frame (its client area is all of it) on a 2000 x 1000 map,
// zoomed in to its middle (x 500..1500).
class ViewerWnd : public ::testing::Test {
 protected:
  ViewerWnd() {
    window.SetBorderStyle(bsNone);
    window.resize(200, 100);
    window.SetRestrictedDrag(false);
    layer = static_cast<FilledLayer*>(
        window.Add(std::make_unique<FilledLayer>("map", TGIS_Extent{0, 0, 2000, 1000})));
    window.show();
    QApplication::processEvents();
    window.SetVisibleExtent({500, 250, 1500, 750});
    window.FullExtent();
    window.SetVisibleExtent({500, 250, 1500, 750});
    window.repaint();
  }

  TGIS_ViewerWnd window{nullptr};
  FilledLayer* layer = nullptr;
};

// A see-through widget on the window that repaints at every event of the viewer, as the scale
// bar and the legend do.
class ViewerFollower : public QWidget, public IGIS_Subscribe {
 public:
  explicit ViewerFollower(TGIS_ViewerWnd& _viewer) : QWidget(&_viewer), viewer(_viewer) {
    setGeometry(5, 5, 60, 20);
    viewer.Subscribe(this);
    show();
  }
  ~ViewerFollower() override { viewer.UnSubscribe(this); }
  void SubscribedEvent(TGIS_Viewer*, int32_t, void*) override { update(); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawText(2, 14, "1 km"); }

 private:
  TGIS_ViewerWnd& viewer;
};

// Lets the event loop run for `_milliseconds`.
void RunEvents(int _milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < _milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The colour of a pixel as the screen shows the window (not as the window would paint it now).
QRgb ScreenPixel(QWidget& _window, int _x, int _y) {
  const QImage shown = _window.screen()->grabWindow(_window.winId()).toImage();
  return shown.pixel(_x, _y) & 0xFFFFFF;
}

bool Near(const TGIS_Extent& _a, const TGIS_Extent& _b, double _tolerance) {
  return std::abs(_a.XMin - _b.XMin) < _tolerance && std::abs(_a.YMin - _b.YMin) < _tolerance &&
         std::abs(_a.XMax - _b.XMax) < _tolerance && std::abs(_a.YMax - _b.YMax) < _tolerance;
}

}  // namespace

TEST_F(ViewerWnd, ADragMovesTheViewAndAFullRepaintFollowsTheRelease) {
  window.SetMode(gisDrag);
  const TGIS_Extent start = window.VisibleExtent();
  const double perPixel = 1 / window.Zoom();
  const int paintsBefore = layer->paints;

  Press(window, {100, 50});
  MoveHeld(window, {80, 50});
  window.repaint();
  TGIS_Extent moved = window.VisibleExtent();
  EXPECT_NEAR(moved.XMin - start.XMin, 20 * perPixel, 1e-6);
  // Outside the window the map stays.
  MoveHeld(window, {-30, 50});
  EXPECT_TRUE(GisExtentsEqual(window.VisibleExtent(), moved));
  MoveHeld(window, {70, 40});
  moved = window.VisibleExtent();
  EXPECT_NEAR(moved.XMin - start.XMin, 30 * perPixel, 1e-6);
  EXPECT_NEAR(moved.YMin - start.YMin, -10 * perPixel, 1e-6);

  int changes = 0;
  window.OnAfterVisibleExtentChanged = [&](void*) { ++changes; };
  const int paintsBeforeRelease = layer->paints;
  Release(window, {70, 40});
  QApplication::processEvents();
  EXPECT_EQ(layer->paints, paintsBeforeRelease + 1);
  EXPECT_EQ(paintsBeforeRelease, paintsBefore);  // the drag itself drew no layer
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(Near(window.VisibleExtent(), moved, 1e-6));
}

TEST_F(ViewerWnd, AZoomFrameZoomsInForwardAndOutBackward) {
  window.SetMode(gisZoom);
  const double zoom = window.Zoom();

  // Smaller than five pixels on one axis: nothing happens.
  Press(window, {10, 10});
  MoveHeld(window, {60, 13});
  Release(window, {60, 13});
  EXPECT_DOUBLE_EQ(window.Zoom(), zoom);

  // Forward (right and down): the frame becomes the visible extent.
  const TGIS_Extent frame = window.ScreenToMapRect({50, 25, 150, 75});
  Press(window, {50, 25});
  MoveHeld(window, {150, 75});
  Release(window, {150, 75});
  EXPECT_NEAR(window.Zoom(), zoom * 2, 1e-9);
  EXPECT_TRUE(Near(window.VisibleExtent(), frame, 1e-6));

  // Backward by half the window's diagonal halves the zoom.
  const double before = window.Zoom();
  Press(window, {150, 75});
  MoveHeld(window, {50, 25});
  Release(window, {50, 25});
  EXPECT_NEAR(window.Zoom(), before / 2, 1e-9);
}

TEST_F(ViewerWnd, ADragOfZoomExZoomsByTheTenthPowerOfTheDraggedShare) {
  window.SetMode(gisZoomEx);
  const double zoom = window.Zoom();
  Press(window, {100, 40});
  MoveHeld(window, {100, 50});  // 10 % of the height, downwards
  Release(window, {100, 50});
  EXPECT_NEAR(window.Zoom() / zoom, std::pow(1.1, 10), 1e-6);

  const double before = window.Zoom();
  Press(window, {100, 50});
  MoveHeld(window, {100, 40});
  Release(window, {100, 40});
  EXPECT_NEAR(window.Zoom() / before, std::pow(1.1, -10), 1e-6);
}

TEST_F(ViewerWnd, StepZoomsWithinTheDelayMultiplyIntoOneAroundTheFirstPoint) {
  const double zoom = window.Zoom();
  const TGIS_Point underAnchor = window.ScreenToMapEx({50, 50});
  window.ZoomBy(2, 50, 50);
  window.ZoomBy(2, 150, 20);
  EXPECT_DOUBLE_EQ(window.Zoom(), zoom);  // still pending
  window.DoZoomByTimer();
  EXPECT_NEAR(window.Zoom() / zoom, 4.00004, 1e-9);
  const TGIS_Point after = window.ScreenToMapEx({50, 50});
  EXPECT_NEAR(after.X, underAnchor.X, 2 / window.Zoom());
  EXPECT_NEAR(after.Y, underAnchor.Y, 2 / window.Zoom());

  // Without the cache the zoom applies at once.
  window.SetCachedPaint(false);
  window.ZoomBy(0.5, 100, 50);
  EXPECT_NEAR(window.Zoom() / zoom, 4.00004 * 0.500005, 1e-9);
}

TEST_F(ViewerWnd, AResizeKeepsTheVisibleExtentAndAdaptsTheZoom) {
  const TGIS_Extent visible = window.VisibleExtent();
  const double zoom = window.Zoom();
  window.resize(400, 200);
  QApplication::processEvents();
  EXPECT_NEAR(window.Zoom(), zoom * 2, 1e-9);
  EXPECT_TRUE(Near(window.VisibleExtent(), visible, 1e-6));
  window.repaint();
  EXPECT_EQ(window.WindowPicture().Width(), 400);
}

TEST_F(ViewerWnd, TheWheelGoesToTheHandlerAndAModeChangeIsAnnounced) {
  int delta = 0;
  window.OnMouseWheel = [&](void*, Qt::KeyboardModifiers, int _delta, QPoint, bool& _handled) {
    delta = _delta;
    _handled = true;
  };
  QWheelEvent wheel(QPointF(10, 10), window.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&window, &wheel);
  EXPECT_EQ(delta, 120);

  int changes = 0;
  window.OnModeChange = [&](void*) { ++changes; };
  window.SetMode(gisDrag);
  EXPECT_EQ(window.cursor().shape(), Qt::ClosedHandCursor);
  window.SetCursorForDrag(Qt::SizeAllCursor);
  EXPECT_EQ(window.cursor().shape(), Qt::SizeAllCursor);
  EXPECT_EQ(changes, 2);
  // A paint's hourglass gives back the cursor the owner chose.
  window.setCursor(Qt::CrossCursor);
  window.Update();
  EXPECT_EQ(window.cursor().shape(), Qt::CrossCursor);
}

TEST_F(ViewerWnd, ADragScrollsThePictureAndDrawsOnlyTheUncoveredStripUntilTheRelease) {
  window.SetMode(gisDrag);
  const auto pixel = [&](int _x, int _y) {
    return window.WindowPicture().Pixels()->pixel(_x, _y) & 0xFFFFFF;
  };
  const QRgb red = qRgb(255, 0, 0) & 0xFFFFFF;
  const QRgb white = qRgb(255, 255, 255) & 0xFFFFFF;
  ASSERT_EQ(pixel(190, 50), red);
  Press(window, {100, 50});
  MoveHeld(window, {80, 50});
  QApplication::processEvents();
  // The map layer takes no part in minimal paints: the uncovered strip shows the background.
  EXPECT_EQ(pixel(100, 50), red);
  EXPECT_EQ(pixel(190, 50), white);
  Release(window, {80, 50});
  QApplication::processEvents();
  EXPECT_EQ(pixel(190, 50), red);
}

TEST_F(ViewerWnd, AFailingPaintIsReportedWithoutALayerName) {
  std::vector<std::string> messages;
  window.OnPaintException = [&](void*, const EGIS_PaintException& _e) {
    messages.push_back(_e.what());
  };
  window.OnBeforePaint = [](void*) { throw std::runtime_error("no memory"); };
  window.Update();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "0180 Unexpected error upon drawing \"\" layer. Exception message : no memory");
}

TEST_F(ViewerWnd, AnIdleWindowStopsPaintingOnceItsLastChangeIsDrawn) {
  int paints = 0;
  window.OnBeforePaint = [&](void*) { ++paints; };
  ViewerFollower follower(window);
  RunEvents(300);
  const int settled = paints;
  RunEvents(2000);
  EXPECT_EQ(paints, settled);

  // A pan: the full repaint follows once, then the window is idle again.
  window.SetMode(gisDrag);
  Press(window, {100, 50});
  MoveHeld(window, {90, 50});
  Release(window, {90, 50});
  RunEvents(1000);
  const int afterPan = paints;
  EXPECT_LE(afterPan - settled, 2);
  RunEvents(2000);
  EXPECT_EQ(paints, afterPan);
}

TEST_F(ViewerWnd, TheScreenFollowsADragBeforeTheRelease) {
  // The map's left edge in the middle of the window: white left of x = 100, red right of it.
  window.SetVisibleExtent({-500, 250, 500, 750});
  window.Update();
  RunEvents(100);
  const QRgb red = qRgb(255, 0, 0) & 0xFFFFFF;
  const QRgb white = qRgb(255, 255, 255) & 0xFFFFFF;
  ASSERT_EQ(ScreenPixel(window, 90, 50), white);
  ASSERT_EQ(ScreenPixel(window, 110, 50), red);
  window.SetMode(gisDrag);
  Press(window, {100, 50});
  MoveHeld(window, {80, 50});
  QApplication::processEvents();
  // The edge moved with the mouse to x = 80.
  EXPECT_EQ(ScreenPixel(window, 70, 50), white);
  EXPECT_EQ(ScreenPixel(window, 90, 50), red);
  Release(window, {80, 50});
}

// Counts the key presses and mouse moves that reach a widget.
class InputRecorder : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* _event) override {
    if (_event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(_event)->key());
    if (_event->type() == QEvent::MouseMove) ++moves;
    return false;
  }
  std::vector<int> keys;
  int moves = 0;
};

// Long work asks about Esc between its steps: an Esc waiting for the shown window interrupts it
// and reaches nobody, other keys reach the window, and the window's mouse input waits until the
// work is over.
TEST_F(ViewerWnd, EscWaitingForTheWindowInterruptsLongWork) {
  InputRecorder input;
  window.installEventFilter(&input);
  const auto post = [&](int _key) {
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, _key, Qt::NoModifier));
  };
  post(Qt::Key_A);
  QCoreApplication::postEvent(&window, new QMouseEvent(QEvent::MouseMove, QPointF(10, 10),
                                                       window.mapToGlobal(QPointF(10, 10)),
                                                       Qt::NoButton, Qt::NoButton, Qt::NoModifier));
  window.HourglassPrepare();
  EXPECT_FALSE(window.HourglassShakeEx());  // no Esc yet: the work goes on
  EXPECT_EQ(input.keys, std::vector<int>{Qt::Key_A});
  post(Qt::Key_Escape);
  post(Qt::Key_B);
  EXPECT_TRUE(window.HourglassShakeEx());
  EXPECT_EQ(input.keys, (std::vector<int>{Qt::Key_A, Qt::Key_B}));
  EXPECT_EQ(input.moves, 0);
  window.HourglassRelease();
  QApplication::processEvents();
  EXPECT_EQ(input.moves, 1);

  // Where Esc may not interrupt, it is left alone.
  window.SetInterruptByEsc(false);
  window.HourglassPrepare();
  post(Qt::Key_Escape);
  EXPECT_FALSE(window.HourglassShakeEx());
  window.HourglassRelease();
  QApplication::processEvents();
  EXPECT_EQ(input.keys.back(), Qt::Key_Escape);
  window.removeEventFilter(&input);
}

// A window makes system colours the desktop palette's, read when they are resolved: a custom
// palette's colours come back for the indices it covers, the built-in scheme for the others, and
// the background painted in a system colour is the palette's.
TEST(ViewerWndColors, SystemColoursFollowTheDesktopPalette) {
  const QPalette saved = QApplication::palette();
  struct Restore {
    QPalette palette;
    ~Restore() {
      QApplication::setPalette(palette);
      GisSetSystemColorResolver(nullptr);
    }
  } restore{saved};
  const auto rgb = [](QRgb _c) { return GisMakeRGBColor(qRed(_c), qGreen(_c), qBlue(_c)); };
  QPalette custom = saved;
  custom.setColor(QPalette::Base, QColor(0x12, 0x34, 0x56));
  custom.setColor(QPalette::Button, QColor(0x65, 0x43, 0x21));
  custom.setColor(QPalette::Highlight, QColor(0x0A, 0x0B, 0xC0));
  custom.setColor(QPalette::ToolTipBase, QColor(0xC0, 0xFF, 0xEE));
  custom.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x81, 0x82));
  QApplication::setPalette(custom);

  TGIS_ViewerWnd window{nullptr};
  const struct {
    int index;
    TGIS_Color expected;
  } cases[] = {{5, rgb(0x123456)},  {15, rgb(0x654321)}, {13, rgb(0x0A0BC0)}, {29, rgb(0x0A0BC0)},
               {24, rgb(0xC0FFEE)}, {17, rgb(0x808182)}, {1, GisDefaultSystemColor(1)},
               {2, GisDefaultSystemColor(2)}};
  for (const auto& c : cases)
    EXPECT_EQ(GisColorToRGB(0x80000000u | static_cast<TGIS_Color>(c.index)), c.expected) << c.index;

  // A palette changed later is followed.
  custom.setColor(QPalette::Button, QColor(0x20, 0x40, 0x60));
  QApplication::setPalette(custom);
  EXPECT_EQ(GisColorToRGB(0x8000000Fu), rgb(0x204060));

  window.SetBorderStyle(bsNone);
  window.resize(60, 40);
  window.SetColor(0x8000000Fu);
  window.show();
  QApplication::processEvents();
  window.repaint();
  EXPECT_EQ(window.WindowPicture().Pixels()->pixel(30, 20) & 0xFFFFFF, 0x204060u);
}

// A new background picture shows at once; with ParentColor the window takes the colour of the
// widget it sits on.
TEST(ViewerWndBackground, TilePictureShowsAtOnceAndParentColorInherits) {
  QWidget parent;
  QPalette palette = parent.palette();
  palette.setColor(QPalette::Window, QColor(10, 20, 30));
  parent.setPalette(palette);
  parent.resize(120, 120);
  auto* window = new TGIS_ViewerWnd(&parent);
  window->SetBorderStyle(bsNone);
  window->resize(100, 100);
  auto* layer = static_cast<FilledLayer*>(
      window->Add(std::make_unique<FilledLayer>("map", TGIS_Extent{0, 0, 10, 10})));
  parent.show();
  QApplication::processEvents();
  window->FullExtent();
  window->SetVisibleExtent({0, 0, 100, 100});
  window->repaint();
  const auto pixel = [&] { return window->WindowPicture().Pixels()->pixel(80, 80) & 0xFFFFFF; };
  EXPECT_EQ(pixel(), 0xFFFFFFu);

  const int paints = layer->paints;
  auto tile = std::make_unique<TBitmap>(8, 8);
  tile->Pixels()->fill(QColor(0, 0, 200));
  window->SetTilePicture(std::move(tile));
  EXPECT_GT(layer->paints, paints);
  EXPECT_EQ(pixel(), 0x0000C8u);

  window->SetTilePicture(nullptr);
  EXPECT_FALSE(window->ParentColor());
  window->SetParentColor(true);
  EXPECT_TRUE(window->ParentColor());
  EXPECT_EQ(window->Color(), GisMakeRGBColor(10, 20, 30));
  window->repaint();
  EXPECT_EQ(pixel(), 0x0A141Eu);
}

// Arrow keys leave the window for the next or previous control unless the engine's setting asks
// the window to keep them.
TEST(ViewerWndKeys, ArrowKeysMoveTheFocusUnlessTheSettingKeepsThem) {
  std::vector<std::string>& settings = GisSettingsList();
  const std::vector<std::string> saved = settings;
  struct Restore {
    std::vector<std::string>& settings;
    std::vector<std::string> saved;
    ~Restore() { settings = saved; }
  } restore{settings, saved};
  const struct {
    const char* setting;
    int key;
    const char* focused;
  } cases[] = {{"", Qt::Key_Right, "after"},        {"", Qt::Key_Down, "after"},
               {"", Qt::Key_Left, "before"},        {"", Qt::Key_Up, "before"},
               {"DLGC_WANTARROWS", Qt::Key_Right, "viewer"},
               {"DLGC_WANTARROWS", Qt::Key_Up, "viewer"},
               {"1", Qt::Key_Right, "after"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.key));
    foundation::SetValueOfName(settings, "TGIS_ViewerWnd.DlgcWantArrows", c.setting);
    QWidget form;
    auto* before = new QLineEdit(&form);
    before->setObjectName("before");
    auto* window = new TGIS_ViewerWnd(&form);
    window->setObjectName("viewer");
    auto* after = new QLineEdit(&form);
    after->setObjectName("after");
    form.show();
    QApplication::setActiveWindow(&form);
    window->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(form.focusWidget(), window);
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    QApplication::sendEvent(window, &press);
    ASSERT_NE(form.focusWidget(), nullptr);
    EXPECT_EQ(form.focusWidget()->objectName().toStdString(), c.focused);
  }
}

// The popup menu opens at a right-button release, except when the right button drives the
// window's mode.
TEST_F(ViewerWnd, APopupMenuOpensUnlessTheRightButtonDrivesTheMode) {
  QMenu menu;
  menu.addAction("Centre here");
  int shown = 0;
  QObject::connect(&menu, &QMenu::aboutToShow, [&] { ++shown; });
  window.SetPopupMenu(&menu);
  const auto rightClick = [&] {
    Mouse(window, QEvent::MouseButtonPress, {50, 50}, Qt::RightButton, Qt::RightButton);
    Mouse(window, QEvent::MouseButtonRelease, {50, 50}, Qt::RightButton, Qt::NoButton);
    QApplication::processEvents();
  };
  rightClick();
  EXPECT_EQ(shown, 1);
  menu.close();

  window.SetMode(gisDrag);
  window.SetModeMouseButton(Qt::RightButton);
  rightClick();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(window.PopupMenu(), &menu) << "put back after the release";

  window.SetModeMouseButton(Qt::LeftButton);
  rightClick();
  EXPECT_EQ(shown, 2);
  menu.close();
}
