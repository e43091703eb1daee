// The 3D view in a window that is shown on the screen: every change to it (an update, a resize,
// the height scale, a layer's style, a new layer, switching off and on) reaches the screen in a
// paint of its own, and no paint starts inside another.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/raster/raster_layers.h"
#include "styling/params_line.h"
#include "styling/params_section_vector.h"
#include "tests/support/shared_testdata.h"
#include "tests/view3d/scene_layers.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/window/viewer_wnd.h"

namespace {

using view3d_test::ColourLayer;
using view3d_test::RidgeLayer;
using view3d_test::ShapesLayer;

// Qt's warnings while it lives ("QWidget::repaint: Recursive repaint detected" and the like).
class QtWarnings {
 public:
  QtWarnings() {
    messages().clear();
    previous = qInstallMessageHandler(
        [](QtMsgType _type, const QMessageLogContext&, const QString& _text) {
          if (_type != QtDebugMsg && _type != QtInfoMsg) messages().push_back(_text.toStdString());
        });
  }
  ~QtWarnings() { qInstallMessageHandler(previous); }
  QtWarnings(const QtWarnings&) = delete;
  QtWarnings& operator=(const QtWarnings&) = delete;

  static std::vector<std::string>& messages() {
    static std::vector<std::string> list;
    return list;
  }

 private:
  QtMessageHandler previous;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* _event) override {
    if (_event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

void RunEvents(int _milliseconds) {
  QElapsedTimer clock;
  clock.start();
  do QApplication::processEvents(QEventLoop::AllEvents, 20);
  while (clock.elapsed() < _milliseconds);
}

// A window without a frame, shown, and the 3D view switched on in it.
class ShownWindow3D : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TGIS_Viewer3D::Capable()) << "no OpenGL context starts on the tests' display";
    window.SetBorderStyle(bsNone);
    window.resize(400, 300);
    window.installEventFilter(&counter);
  }
  void TearDown() override {
    EXPECT_EQ(QtWarnings::messages(), std::vector<std::string>());
    window.removeEventFilter(&counter);
  }

  void ShowAndSwitchOn() {
    window.FullExtent();
    window.show();
    RunEvents(50);
    ASSERT_TRUE(window.windowHandle() && window.windowHandle()->isExposed());
    Step([&] { window.SetView3D(true); });
  }

  // Runs a change and the events after it: the window is painted.
  template <class Change>
  void Step(Change _change) {
    const int before = counter.paints;
    _change();
    RunEvents(20);
    EXPECT_GT(counter.paints, before) << "the change was not painted";
  }

  // The window as the screen shows it (not as it would paint itself now).
  QImage Screen() {
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
  }

  // The screen shows the 3D view's picture at the window's size.
  void ExpectScreenShowsTheView() {
    ASSERT_TRUE(window.View3D());
    const QImage shown = Screen();
    ASSERT_EQ(shown.size(), window.size());
    EXPECT_TRUE(shown == window.Viewer3D()->Draw(window.width(), window.height()))
        << "the screen does not show the 3D view at " << window.width() << " x "
        << window.height();
  }

  QPoint At(double _x, double _y, double _z) {
    const TGIS_Viewer3D& view = *window.Viewer3D();
    const auto at = view.Camera().Project(view.Frame().ToScene(_x, _y, _z), window.width(),
                                          window.height());
    EXPECT_TRUE(at.has_value());
    return at ? at->toPoint() : QPoint();
  }

  QtWarnings warnings;
  PaintCounter counter;
  TGIS_ViewerWnd window{nullptr};
};

// A public elevation grid as the relief: updated and resized, the view is painted each time.
TEST_F(ShownWindow3D, AnElevationGridUpdatedAndResized) {
  const std::filesystem::path folder = SharedTestDataFolder("gis/tif");
  CORVAXA_NEED_SAMPLES(folder, "shared/testdata/gis/tif");
  formats::RegisterRasterLayers();
  window.Add(GisCreateLayerOrRaise("elev", (folder / "elev.tif").string()));
  ShowAndSwitchOn();
  ExpectScreenShowsTheView();
  Step([&] { window.Update(); });
  ExpectScreenShowsTheView();
  Step([&] { window.resize(401, 300); });
  ExpectScreenShowsTheView();
}

// A relief with a line high above it: each change of the view, of its layers and their styles is
// painted; a resize shows the scene at the new size without reading the relief again, an Update
// reads it again.
TEST_F(ShownWindow3D, EveryChangeIsPainted) {
  auto* ridge = static_cast<RidgeLayer*>(window.Add(std::make_unique<RidgeLayer>()));
  auto* shapes = static_cast<ShapesLayer*>(window.Add(std::make_unique<ShapesLayer>()));
  shapes->Add(gisShapeTypeArc, {{100, 500, 250, 0}, {900, 500, 250, 0}});
  shapes->VectorParams()->Line().SetColor(0x0000FF);
  ShowAndSwitchOn();
  window.Viewer3D()->SetSunPosition(0, 90);
  RunEvents(20);
  ExpectScreenShowsTheView();
  const int reads = ridge->reads;
  const auto isRed = [](QRgb _p) { return qRed(_p) > 200 && qGreen(_p) < 60 && qBlue(_p) < 60; };
  const auto isBlue = [](QRgb _p) { return qBlue(_p) > 200 && qRed(_p) < 60 && qGreen(_p) < 60; };
  EXPECT_TRUE(isRed(Screen().pixel(At(300, 500, 250))));

  Step([&] { window.Update(); });
  EXPECT_EQ(ridge->reads, reads + 16);
  ExpectScreenShowsTheView();

  for (const QSize size : {QSize(401, 300), QSize(320, 240)}) {
    SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
    Step([&] { window.resize(size); });
    ExpectScreenShowsTheView();
  }
  EXPECT_EQ(ridge->reads, reads + 16);

  const QImage before = Screen();
  Step([&] { window.Viewer3D()->SetScaleZ(1.5); });
  EXPECT_EQ(ridge->reads, reads + 32);
  ExpectScreenShowsTheView();
  EXPECT_FALSE(Screen() == before);

  // The line turned blue, and a green square on the plain west of the ridge, lit straight from
  // above.
  Step([&] {
    shapes->VectorParams()->Line().SetColor(0xFF0000);
    window.Add(std::make_unique<ColourLayer>("green", TGIS_Extent{50, 150, 150, 250}, 0x00FF00));
    window.Update();
  });
  ExpectScreenShowsTheView();
  EXPECT_TRUE(isBlue(Screen().pixel(At(300, 500, 250))));
  EXPECT_EQ(Screen().pixel(At(100, 200, 0)), qRgb(0, 255, 0));

  // Switched off, the screen shows the 2D map; on again, the 3D view.
  Step([&] { window.SetView3D(false); });
  ASSERT_FALSE(window.View3D());
  const TPoint square = window.MapToScreen({100, 200});
  EXPECT_EQ(Screen().pixel(square.X, square.Y), qRgb(0, 255, 0));
  Step([&] { window.SetView3D(true); });
  ExpectScreenShowsTheView();
}

}  // namespace
