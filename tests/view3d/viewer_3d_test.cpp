// The 3D view in a real OpenGL context: pictures of a known relief from known cameras, the map
// draped where its places project, shapes picked by the mouse, the mouse and keys driving the
// camera and the sun, and progress while a relief is read.
#include "viewer/view3d/viewer_3d.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <memory>
#include <vector>

#include "formats/raster/raster_layers.h"
#include "styling/params_area.h"
#include "styling/params_line.h"
#include "styling/params_section_vector.h"
#include "tests/support/command_output.h"
#include "tests/support/shared_testdata.h"
#include "tests/view3d/scene_layers.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/window/viewer_wnd.h"

namespace {

using view3d_test::ColourLayer;
using view3d_test::RidgeLayer;
using view3d_test::ShapesLayer;

constexpr int kSize = 300;

// A window of 300 x 300 pixels over the map 0..1000 x 0..1000 with the 3D view on.
class Viewer3D : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TGIS_Viewer3D::Capable()) << "no OpenGL context starts on the tests' display";
    window.SetBorderStyle(bsNone);
    window.resize(kSize, kSize);
  }

  TGIS_Viewer3D& SwitchOn() {
    window.FullExtent();
    window.SetView3D(true);
    return *window.Viewer3D();
  }

  // A camera over the middle of the map at `_elevation` and `_azimuth`, showing all of it.
  static view3d::SceneCamera Looking(double _elevation, double _azimuth) {
    view3d::SceneCamera camera =
        view3d::SceneCamera::Above({-500, -500, 500, 500}, 0, kSize, kSize);
    camera.Elevation = _elevation;
    camera.Azimuth = _azimuth;
    return camera;
  }

  static QPoint At(const TGIS_Viewer3D& _view, double _x, double _y, double _z) {
    const auto at = _view.Camera().Project(_view.Frame().ToScene(_x, _y, _z), kSize, kSize);
    EXPECT_TRUE(at.has_value());
    return at ? at->toPoint() : QPoint();
  }

  TGIS_ViewerWnd window{nullptr};
};

int Brightness(const QImage& _picture, QPoint _at) { return qGray(_picture.pixel(_at)); }

bool IsRed(QRgb _pixel) { return qRed(_pixel) > 150 && qGreen(_pixel) < 60 && qBlue(_pixel) < 60; }

// Seen from straight above with the sun low in the east, the ridge's eastern slope takes the
// light and its western slope lies in shade; the plain lies between them; the corner without
// data shows the background.
TEST_F(Viewer3D, TheSlopeFacingTheSunIsBrighter) {
  window.Add(std::make_unique<RidgeLayer>());
  window.SetColor(0x00FF00);
  TGIS_Viewer3D& view = SwitchOn();
  view.SetCamera(Looking(90, 0));
  view.SetSunPosition(90, 30);
  const QImage picture = view.Draw(kSize, kSize);
  const int east = Brightness(picture, At(view, 625, 400, RidgeLayer::Height(625)));
  const int west = Brightness(picture, At(view, 375, 400, RidgeLayer::Height(375)));
  const int plain = Brightness(picture, At(view, 100, 400, 0));
  // White lit as 0.3 + 0.7 x cos(angle to the sun): about 243, 77 and 166.
  EXPECT_NEAR(east, 243, 8);
  EXPECT_NEAR(west, 77, 8);
  EXPECT_NEAR(plain, 166, 8);
  EXPECT_EQ(picture.pixel(At(view, 900, 900, 0)), qRgb(0, 255, 0));

  // The sun moved to the west lights the other slope.
  view.SetSunPosition(270, 30);
  const QImage turned = view.Draw(kSize, kSize);
  EXPECT_LT(Brightness(turned, At(view, 625, 400, RidgeLayer::Height(625))),
            Brightness(turned, At(view, 375, 400, RidgeLayer::Height(375))));
}

// Beyond a relief that covers part of the view, the map lies flat at the relief's lowest height.
TEST_F(Viewer3D, TheMapBeyondTheReliefLiesFlat) {
  window.Add(std::make_unique<ColourLayer>("paper", TGIS_Extent{0, 0, 2000, 1000}, 0xFFFFFF));
  window.Add(std::make_unique<RidgeLayer>());
  window.Add(std::make_unique<ColourLayer>("east", TGIS_Extent{1200, 300, 1800, 700}, 0x0000FF));
  window.SetColor(0x00FF00);
  TGIS_Viewer3D& view = SwitchOn();
  view3d::SceneCamera camera =
      view3d::SceneCamera::Above(view.Frame().ToScene(view.SceneExtent()), 0, kSize, kSize);
  camera.Elevation = 90;
  view.SetCamera(camera);
  view.SetSunPosition(0, 90);
  const QImage picture = view.Draw(kSize, kSize);
  EXPECT_TRUE(IsRed(picture.pixel(At(view, 1500, 500, 0))));
  EXPECT_EQ(picture.pixel(At(view, 1100, 500, 0)), qRgb(255, 255, 255));
  // The relief's own cells without data stay open.
  EXPECT_EQ(picture.pixel(At(view, 900, 900, 0)), qRgb(0, 255, 0));
}

// A red square of the 2D map lies where its corners project: on the ridge's slope facing the
// camera at the relief's heights (the frame doubles them as the view does), or on the flat base
// without a relief; points just inside its corners are red, points just outside are not.
TEST_F(Viewer3D, TheMapsRedSquareLandsWhereItsCornersProject) {
  for (const bool relief : {true, false}) {
    SCOPED_TRACE(relief ? "on the relief" : "on the flat base");
    TGIS_ViewerWnd shown(nullptr);
    shown.SetBorderStyle(bsNone);
    shown.resize(kSize, kSize);
    if (relief) shown.Add(std::make_unique<RidgeLayer>());
    shown.Add(std::make_unique<ColourLayer>("white", TGIS_Extent{0, 0, 1000, 1000}, 0xFFFFFF));
    shown.Add(std::make_unique<ColourLayer>("square", TGIS_Extent{350, 300, 450, 400}, 0x0000FF));
    shown.FullExtent();
    shown.SetView3D(true);
    TGIS_Viewer3D& view = *shown.Viewer3D();
    view.SetScaleZ(2);
    // Farther off than the map's fit, so that the raised ridge stays in the picture.
    view3d::SceneCamera camera = Looking(50, 30);
    camera.Distance *= 1.6;
    view.SetCamera(camera);
    view.SetSunPosition(0, 90);
    const QImage picture = view.Draw(kSize, kSize);
    const auto height = [&](double _x) { return relief ? RidgeLayer::Height(_x) : 0.0; };
    for (const auto& [x, y] :
         {std::pair{350.0, 300.0}, {450.0, 300.0}, {450.0, 400.0}, {350.0, 400.0}}) {
      SCOPED_TRACE(testing::Message() << x << " " << y);
      const double inX = x + (x < 400 ? 8 : -8), inY = y + (y < 350 ? 8 : -8);
      const double outX = x + (x < 400 ? -8 : 8), outY = y + (y < 350 ? -8 : 8);
      EXPECT_TRUE(IsRed(picture.pixel(At(view, inX, inY, height(inX)))));
      EXPECT_FALSE(IsRed(picture.pixel(At(view, outX, outY, height(outX)))));
    }
    shown.SetView3D(false);
  }
}

// A line and a polygon's outline set on the ridge stay in sight all along them, from above and
// from the south: each is drawn on the ground, not as a chord through the ridge.
TEST_F(Viewer3D, LinesSetOnTheReliefStayInSight) {
  window.Add(std::make_unique<RidgeLayer>());
  auto* shapes = static_cast<ShapesLayer*>(window.Add(std::make_unique<ShapesLayer>()));
  shapes->VectorParams()->SetGround(gis3DGroundTypeOnDem);
  shapes->VectorParams()->Line().SetColor(0xFF0000);
  shapes->VectorParams()->Area().SetOutlineColor(0xFF0000);
  shapes->Add(gisShapeTypeArc, {{100, 400, 0, 0}, {900, 400, 0, 0}});
  shapes->Add(gisShapeTypePolygon,
              {{150, 250, 0, 0}, {850, 250, 0, 0}, {850, 650, 0, 0}, {150, 650, 0, 0}});
  TGIS_Viewer3D& view = SwitchOn();
  view.SetSunPosition(0, 90);
  const auto blueNear = [](const QImage& _picture, QPoint _at) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const QRgb p = _picture.pixel(_at + QPoint(dx, dy));
        if (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60) return true;
      }
    return false;
  };
  for (const double elevation : {90.0, 35.0}) {
    SCOPED_TRACE(elevation);
    view.SetCamera(Looking(elevation, 0));
    const QImage picture = view.Draw(kSize, kSize);
    for (const double y : {400.0, 250.0, 650.0})
      for (int i = 0; i <= 24; ++i) {
        const double x = 150 + 700.0 * i / 24;
        EXPECT_TRUE(blueNear(picture, At(view, x, y, RidgeLayer::Height(x))))
            << "hidden at (" << x << ", " << y << ")";
      }
  }
}

// On a public elevation grid, the ground that shapes are set on stands at each cell's middle at
// the height gdallocationinfo reads there, and at the base in cells without data.
TEST_F(Viewer3D, TheGroundOfAnElevationGridIsItsCellsHeights) {
  const std::filesystem::path folder = SharedTestDataFolder("gis/tif");
  CORVAXA_NEED_SAMPLES(folder, "shared/testdata/gis/tif");
  const std::string file = (folder / "elev.tif").string();
  formats::RegisterRasterLayers();
  const TGIS_LayerAbstract* elev = window.Add(GisCreateLayerOrRaise("elev", file));
  TGIS_Viewer3D& view = SwitchOn();
  ASSERT_NE(view.Frame().Ground, nullptr);
  // Every fifth cell of the 95 x 90 grid, the outermost ones included.
  const TGIS_Extent whole = elev->ProjectedExtent();
  const double dx = (whole.XMax - whole.XMin) / 95, dy = (whole.YMax - whole.YMin) / 90;
  std::vector<TGIS_Point> middles;
  std::ostringstream places;
  places.precision(17);
  for (int row = 0; row < 90; row += 5)
    for (int column = 0; column < 95; column += 5) {
      const TGIS_Point at{whole.XMin + (column + 0.5) * dx, whole.YMax - (row + 0.5) * dy};
      middles.push_back(at);
      places << at.X << ' ' << at.Y << '\n';
    }
  const std::string list = testing::TempDir() + "elev_places.txt";
  std::ofstream(list) << places.str();
  std::istringstream read(test_support::CommandOutput("gdallocationinfo -valonly -geoloc '" + file +
                                                      "' < '" + list + "' 2>/dev/null"));
  std::vector<double> heights;
  for (double h; read >> h;) heights.push_back(h);
  if (heights.empty()) GTEST_SKIP() << "gdallocationinfo did not run";
  ASSERT_EQ(heights.size(), middles.size());
  int withData = 0;
  for (size_t i = 0; i < middles.size(); ++i) {
    const double expected = heights[i] == -32768 ? view.Frame().Base : heights[i];
    withData += heights[i] != -32768;
    EXPECT_NEAR(view.Frame().GroundAt(middles[i].X, middles[i].Y), expected, 1e-3)
        << "at (" << middles[i].X << ", " << middles[i].Y << ")";
  }
  EXPECT_GT(withData, 100);
}

// Clicks in the select mode pick the shape drawn under the mouse: a roof face high above the
// plain, a line in space; a click beside them picks nothing.
TEST_F(Viewer3D, SelectPicksTheShapeUnderTheMouse) {
  auto owned = std::make_unique<ShapesLayer>();
  ShapesLayer& shapes = *owned;
  const int roof =
      shapes
          .Add(gisShapeTypeMultiPatch,
               {{100, 100, 300, 0}, {300, 100, 300, 0}, {300, 300, 300, 0}, {100, 300, 300, 0}},
               gisPartTypeOuterRing)
          ->Uid();
  const int line = shapes.Add(gisShapeTypeArc, {{600, 600, 50, 0}, {900, 900, 250, 0}})->Uid();
  window.Add(std::make_unique<ColourLayer>("white", TGIS_Extent{0, 0, 1000, 1000}, 0xFFFFFF));
  window.Add(std::move(owned));
  TGIS_Viewer3D& view = SwitchOn();
  view.SetCamera(Looking(60, 20));
  view.SetMode(gis3DModeSelect);
  int selections = 0;
  view.OnSelect = [&](TGIS_Viewer3D*) { ++selections; };
  const struct {
    QPoint at;
    int uid;  // 0: nothing
  } clicks[] = {
      {At(view, 200, 200, 300), roof},
      {At(view, 750, 750, 150), line},
      {At(view, 200, 800, 0), 0},
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.uid);
    view.MouseDown(click.at.x(), click.at.y());
    view.MouseUp(click.at.x(), click.at.y());
    ASSERT_EQ(view.Selected().has_value(), click.uid != 0);
    if (click.uid == 0) continue;
    EXPECT_EQ(view.Selected()->Layer, &shapes);
    EXPECT_EQ(view.Selected()->Uid, click.uid);
  }
  EXPECT_EQ(selections, 3);
  // The roof is drawn lit in its own colour, over the white map.
  const QImage picture = view.Draw(kSize, kSize);
  EXPECT_NE(picture.pixel(clicks[0].at), qRgb(255, 255, 255));
}

// A drag of 20 pixels to the right and 10 down in each mode, and the arrow keys.
TEST_F(Viewer3D, TheMouseAndTheArrowsMoveTheCameraAndTheSun) {
  window.Add(std::make_unique<ColourLayer>("white", TGIS_Extent{0, 0, 1000, 1000}, 0xFFFFFF));
  TGIS_Viewer3D& view = SwitchOn();
  const view3d::SceneCamera start = Looking(45, 0);
  struct Case {
    TGIS_Viewer3DMode mode;
    std::function<void(const TGIS_Viewer3D&)> check;
  };
  const Case cases[] = {
      {gis3DModeCameraPosition,
       [&](const TGIS_Viewer3D& v) {
         EXPECT_DOUBLE_EQ(v.Camera().Azimuth, 350);
         EXPECT_DOUBLE_EQ(v.Camera().Elevation, 50);
         EXPECT_EQ(v.Camera().Target, start.Target);
       }},
      {gis3DModeCameraXY,
       [&](const TGIS_Viewer3D& v) {
         // Dragged right and down: the camera goes west and north, at the same height.
         EXPECT_LT(v.Camera().Target.x(), 0);
         EXPECT_GT(v.Camera().Target.y(), 0);
         EXPECT_EQ(v.Camera().Target.z(), 0);
       }},
      {gis3DModeCameraXYZ,
       [&](const TGIS_Viewer3D& v) {
         EXPECT_LT(v.Camera().Target.x(), 0);
         EXPECT_EQ(v.Camera().Target.y(), 0);
         EXPECT_LT(v.Camera().Target.z(), 0);
       }},
      {gis3DModeCameraRotation,
       [&](const TGIS_Viewer3D& v) {
         // The eye stays where it was.
         EXPECT_LT((v.Camera().Eye() - start.Eye()).length(), 1e-3 * start.Distance);
         EXPECT_DOUBLE_EQ(v.Camera().Azimuth, 10);
       }},
      {gis3DModeZoom,
       [&](const TGIS_Viewer3D& v) {
         EXPECT_NEAR(v.Camera().Distance, start.Distance * std::exp(0.1), 1e-6 * start.Distance);
       }},
      {gis3DModeSunPosition,
       [&](const TGIS_Viewer3D& v) {
         EXPECT_DOUBLE_EQ(v.SunAzimuth(), 325);
         EXPECT_DOUBLE_EQ(v.SunElevation(), 40);
         EXPECT_EQ(v.Camera().Target, start.Target);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    view.SetCamera(start);
    view.SetSunPosition(315, 45);
    view.SetMode(c.mode);
    view.MouseDown(100, 100);
    view.MouseMove(110, 105, true);
    view.MouseMove(120, 110, true);
    view.MouseMove(150, 150, false);  // no button held: nothing
    view.MouseUp(150, 150);
    c.check(view);
  }

  // The picture is drawn again when the button is let go: the whole relief after the coarse one.
  int changes = 0;
  view.OnChange = [&] { ++changes; };
  view.SetMode(gis3DModeCameraPosition);
  view.MouseDown(100, 100);
  view.MouseMove(120, 100, true);
  EXPECT_EQ(changes, 1);
  view.MouseUp(120, 100);
  EXPECT_EQ(changes, 2);

  view.SetCamera(start);
  EXPECT_TRUE(view.KeyDown(Qt::Key_Up));
  EXPECT_NEAR(view.Camera().Target.y(), 0.05 * start.Distance, 1e-3);
  EXPECT_TRUE(view.KeyDown(Qt::Key_Right));
  EXPECT_NEAR(view.Camera().Target.x(), 0.05 * start.Distance, 1e-3);
  EXPECT_FALSE(view.KeyDown(Qt::Key_A));
}

// Reading a relief reports its progress through the viewer's busy events, band by band, and
// ends them; the window's Update reads it again for the next picture.
TEST_F(Viewer3D, ReadingTheReliefReportsProgress) {
  auto* ridge = static_cast<RidgeLayer*>(window.Add(std::make_unique<RidgeLayer>()));
  std::vector<std::pair<int, int>> calls;
  window.OnBusy = [&](void*, int32_t _pos, int32_t _end, bool&) { calls.emplace_back(_pos, _end); };
  SwitchOn();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), std::make_pair(0, -1));
  EXPECT_EQ(calls[1], std::make_pair(1, 16));
  EXPECT_EQ(calls[calls.size() - 2], std::make_pair(16, 16));
  EXPECT_EQ(calls.back(), std::make_pair(-1, -1));
  EXPECT_EQ(ridge->reads, 16);
  EXPECT_FALSE(window.IsBusy());
  // Pictures after it read nothing again: drawing the texture left no rebuild behind.
  window.Viewer3D()->Draw(kSize, kSize);
  window.Viewer3D()->Draw(kSize, kSize);
  EXPECT_EQ(ridge->reads, 16);
  window.Update();
  window.Viewer3D()->Draw(kSize, kSize);
  EXPECT_EQ(ridge->reads, 32);
}

}  // namespace
