// The map window's switch into the 3D view: the window shows the 3D picture in its place, the
// observers hear of both switches, and switching off gives the 2D map the part the 3D view showed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/exception.h"
#include "tests/view3d/scene_layers.h"
#include "viewer/viewer_subscribe.h"
#include "viewer/window/viewer_wnd.h"

namespace {

using view3d_test::ColourLayer;
using view3d_test::RidgeLayer;

class Observer : public IGIS_Subscribe {
 public:
  void SubscribedEvent(TGIS_Viewer*, int32_t _event, void*) override { events.push_back(_event); }
  std::vector<int32_t> events;
};

void ExpectExtentNear(const TGIS_Extent& _actual, const TGIS_Extent& _expected) {
  const double tolerance = 1e-6 * (_expected.XMax - _expected.XMin);
  EXPECT_NEAR(_actual.XMin, _expected.XMin, tolerance);
  EXPECT_NEAR(_actual.YMin, _expected.YMin, tolerance);
  EXPECT_NEAR(_actual.XMax, _expected.XMax, tolerance);
  EXPECT_NEAR(_actual.YMax, _expected.YMax, tolerance);
}

void Mouse(QWidget& _widget, QEvent::Type _type, QPoint _at, Qt::MouseButtons _held) {
  QMouseEvent event(_type, QPointF(_at), _widget.mapToGlobal(QPointF(_at)), Qt::LeftButton, _held,
                    Qt::NoModifier);
  QApplication::sendEvent(&_widget, &event);
}

// A window of 400 x 200 pixels on the map 0..1000 x 0..1000 showing 200..600 x 400..600.
class Window3D : public ::testing::Test {
 protected:
  void SetUp() override {
    window.SetBorderStyle(bsNone);
    window.resize(400, 200);
    window.Add(std::make_unique<RidgeLayer>());
    window.Add(std::make_unique<ColourLayer>("square", TGIS_Extent{300, 450, 400, 550}, 0x0000FF));
    window.FullExtent();
    window.SetVisibleExtent({200, 400, 600, 600});
    window.SetMode(gisDrag);
    window.Subscribe(&observer);
  }
  void TearDown() override { window.UnSubscribe(&observer); }

  TGIS_ViewerWnd window{nullptr};
  Observer observer;
};

TEST_F(Window3D, SwitchingOnAndOffKeepsTheExtentAndTellsTheObservers) {
  const TGIS_Extent before = window.VisibleExtent();
  ASSERT_TRUE(window.View3DCapable());
  window.SetView3D(true);
  ASSERT_TRUE(window.View3D());
  // The map drawn for the texture ended a full paint (event 1); the switch came last.
  ASSERT_FALSE(observer.events.empty());
  EXPECT_EQ(observer.events.back(), 5);
  EXPECT_EQ(std::count(observer.events.begin(), observer.events.end(), 5), 1);
  // The view shows what the window showed.
  ExpectExtentNear(window.Viewer3D()->VisibleExtent3D(), before);
  observer.events.clear();
  window.SetView3D(true);  // already on: nothing
  EXPECT_TRUE(observer.events.empty());

  // The window shows the 3D picture: the red square lies where its middle projects.
  const TGIS_Viewer3D& view = *window.Viewer3D();
  const auto square =
      view.Camera().Project(view.Frame().ToScene(350, 500, RidgeLayer::Height(350)), 400, 200);
  ASSERT_TRUE(square.has_value());
  const QImage shown = window.grab().toImage();
  const QRgb middle = shown.pixel(square->toPoint());
  EXPECT_GT(qRed(middle), 150);
  EXPECT_LT(qGreen(middle), 60);

  window.SetView3D(false);
  EXPECT_FALSE(window.View3D());
  EXPECT_EQ(observer.events, std::vector<int32_t>{1});
  ExpectExtentNear(window.VisibleExtent(), before);
  EXPECT_EQ(window.Mode(), gisDrag);
}

// The window's mouse and arrows reach the 3D view; switched off, the 2D map shows the part the
// camera moved to.
TEST_F(Window3D, TheWindowsInputMovesTheViewAndTheMapFollowsIt) {
  const TGIS_Extent before = window.VisibleExtent();
  window.SetView3D(true);
  TGIS_Viewer3D& view = *window.Viewer3D();
  view.SetMode(gis3DModeCameraXY);
  Mouse(window, QEvent::MouseButtonPress, {200, 100}, Qt::LeftButton);
  Mouse(window, QEvent::MouseMove, {100, 100}, Qt::LeftButton);
  Mouse(window, QEvent::MouseButtonRelease, {100, 100}, Qt::NoButton);
  // Dragged 100 pixels west: the camera went east by 100 of the window's 400 pixels.
  EXPECT_NEAR(view.VisibleExtent3D().XMin, 300, 1e-3);
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(&window, &up);
  const TGIS_Extent moved = view.VisibleExtent3D();
  EXPECT_GT(moved.YMin, before.YMin);

  window.SetView3D(false);
  ExpectExtentNear(window.VisibleExtent(), moved);
  EXPECT_EQ(window.Mode(), gisDrag);
}

// A face that cannot be built keeps the view off: the error names the layer and the shape.
TEST_F(Window3D, AFaceWithoutTopologyKeepsTheViewOff) {
  auto shapes = std::make_unique<view3d_test::ShapesLayer>();
  const int uid =
      shapes
          ->Add(gisShapeTypeMultiPatch,
                {{300, 450, 10, 0}, {400, 550, 10, 0}, {400, 450, 10, 0}, {300, 550, 10, 0}},
                gisPartTypeOuterRing)
          ->Uid();
  window.Add(std::move(shapes));
  try {
    window.SetView3D(true);
    ADD_FAILURE() << "no error";
  } catch (const EGIS_Exception& error) {
    EXPECT_EQ(error.ErrNo(), 302);
    EXPECT_EQ(error.RefCode(), uid);
  }
  EXPECT_FALSE(window.View3D());
  EXPECT_EQ(std::count(observer.events.begin(), observer.events.end(), 5), 0);
  EXPECT_FALSE(window.IsBusy());
}

// The view covers the part of the visible extent that the map has.
TEST_F(Window3D, TheSceneIsTheVisiblePartOfTheMap) {
  window.SetVisibleExtent({600, -200, 1400, 200});
  const TGIS_Extent visible = window.VisibleExtent();
  window.SetView3D(true);
  ExpectExtentNear(window.Viewer3D()->SceneExtent(), {visible.XMin, 0, 1000, visible.YMax});
}

// A window without layers, or looking beside its map, shows the background and switches back.
TEST(Window3DEmpty, NothingToShowShowsTheBackground) {
  for (const bool beside : {false, true}) {
    SCOPED_TRACE(beside);
    TGIS_ViewerWnd window(nullptr);
    window.SetBorderStyle(bsNone);
    window.resize(200, 100);
    window.SetColor(0x00FF00);
    if (beside) {
      window.Add(std::make_unique<ColourLayer>("square", TGIS_Extent{0, 0, 100, 100}, 0x0000FF));
      window.FullExtent();
      window.SetRestrictedDrag(false);
      window.SetVisibleExtent({1000, 1000, 1200, 1100});
    }
    window.SetView3D(true);
    ASSERT_TRUE(window.View3D());
    const QImage picture = window.Viewer3D()->Draw(200, 100);
    EXPECT_EQ(picture.pixel(100, 50), qRgb(0, 255, 0));
    window.SetView3D(false);
    EXPECT_FALSE(window.View3D());
  }
}

TEST_F(Window3D, ClosingTheViewerFreesTheView) {
  window.SetView3D(true);
  window.Close();
  EXPECT_FALSE(window.View3D());
}

}  // namespace
