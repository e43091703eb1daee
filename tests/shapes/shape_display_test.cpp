// Flashing a shape, its tracking points and its invalidation.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shapes/flash_wait.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_polygon.h"
#include "styling/params_area.h"
#include "styling/params_line.h"
#include "tests/drawing/recording_device.h"
#include "tests/shapes/drawing_viewer.h"

namespace {

using shapes_test::DrawingViewer;

// Lets a test change the kind of device the viewer reports, which decides whether a flash blinks
// with pauses or is drawn once.
class WindowViewer : public DrawingViewer {
 public:
  explicit WindowViewer(std::unique_ptr<TGIS_GDI> _device) : DrawingViewer(std::move(_device)) {}
  void SetDevice(TGIS_Device _device) { FDevice = _device; }
};

// Records the pauses of Flash instead of sleeping.
struct RecordedPauses {
  // The callback captures this object, so it must stay where it was built, and the destructor has
  // to unhook it before the list of pauses goes away.
  RecordedPauses() { shapes::SetFlashWait([this](int _ms) { pauses.push_back(_ms); }); }
  ~RecordedPauses() { shapes::SetFlashWait({}); }
  std::vector<int> pauses;
};

// Fills and outlines of areas drawn on the device.
std::size_t AreaDraws(const TGIS_RecordingGDI& _device) {
  // Matches "Polygon" anywhere in the call's name, so longer names that contain it count as well.
  std::size_t n = 0;
  for (const auto& call : _device.Calls()) n += call.Name.find("Polygon") != std::string::npos;
  return n;
}

// The viewer owns the device, and the raw pointer is kept just to inspect the recorded calls. The
// polygon is declared last so that it is destroyed before the viewer whose layer it uses.
struct Scene {
  Scene() {
    auto owned = std::make_unique<TGIS_RecordingGDI>();
    device = owned.get();
    viewer = std::make_unique<WindowViewer>(std::move(owned));
    polygon = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 1,
                                                  viewer->layer);
    polygon->AddPart();
    for (const TGIS_Point& p : {TGIS_Point{10, 10}, TGIS_Point{10, 50}, TGIS_Point{50, 50}})
      polygon->AddPoint(p);
  }
  TGIS_RecordingGDI* device = nullptr;
  std::unique_ptr<WindowViewer> viewer;
  std::unique_ptr<TGIS_ShapePolygon> polygon;
};

TEST(ShapeFlash, FlashesAtMostTwentyTimesWithPausesOfAtMostTenSeconds) {
  Scene s;
  RecordedPauses recorded;
  s.polygon->Flash(1, 5);
  // A shape without a style of its own does not get one.
  EXPECT_FALSE(s.polygon->LocalParams());
  s.polygon->Params().Area().SetColor(0x123456);
  s.polygon->Params().Area().SetPattern(bsCross);
  const std::size_t oneFlash = AreaDraws(*s.device);
  EXPECT_GT(oneFlash, 0u);
  // One flash makes two pauses, so the 50 flashes asked for below, cut to 20, give 40 pauses, each
  // cut from 20000 to 10000 ms.
  EXPECT_EQ(recorded.pauses, (std::vector<int>{5, 5}));
  recorded.pauses.clear();
  s.device->ClearCalls();
  s.polygon->Flash(50, 20000);
  EXPECT_EQ(recorded.pauses, std::vector<int>(40, 10000));
  EXPECT_EQ(AreaDraws(*s.device), 20 * oneFlash);
  // Flashing draws with altered looks, so the shape's own colour and pattern must be back
  // afterwards.
  EXPECT_EQ(s.polygon->Params().Area().Color(), 0x123456u);
  EXPECT_EQ(s.polygon->Params().Area().Pattern(), bsCross);

  recorded.pauses.clear();
  s.polygon->Flash();
  // Eight pauses at two per flash means the defaults are four flashes of 100 ms.
  EXPECT_EQ(recorded.pauses, std::vector<int>(8, 100));
}

TEST(ShapeFlash, OtherDevicesShowItOnceAndALockedViewerNotAtAll) {
  Scene s;
  RecordedPauses recorded;
  s.viewer->SetDevice(gisDeviceBitmap);
  s.polygon->Flash(3, 10);
  EXPECT_TRUE(recorded.pauses.empty());
  EXPECT_FALSE(s.device->Calls().empty());
  s.device->ClearCalls();
  s.viewer->SetDevice(gisDeviceWindow);
  // While the viewer is locked, the flash neither pauses nor draws the area, even on a window.
  s.viewer->Lock();
  s.polygon->Flash(3, 10);
  s.viewer->Unlock();
  EXPECT_TRUE(recorded.pauses.empty());
  EXPECT_TRUE(s.device->CallsNamed("Polygon").empty());
}

TEST(ShapeTrackingPoints, KeepSixPixelsApart) {
  Scene s;
  TGIS_ShapeArc line(nullptr, {}, false, 1, s.viewer->layer);
  line.AddPart();
  // Vertices 2 pixels apart along x, then one far away and one outside the view.
  for (int i = 0; i <= 10; ++i) line.AddPoint({20.0 + 2 * i, 100});
  line.AddPoint({150, 100});
  line.AddPoint({500, 100});
  line.DrawTrackingPoints();
  const auto circles = s.device->CallsNamed("Ellipse");
  // x = 20, 26, 32, 38 (each 6 pixels on from the last drawn), then 150.
  ASSERT_EQ(circles.size(), 5u);
  // A circle reaches 3 pixels from its vertex: (20, 100) gives 17 to 23 across and 97 to 103 down.
  // The next one starts at 23, so at 6 pixels apart they touch without overlapping.
  EXPECT_EQ(circles[0].Args, "17, 97, 23, 103");
  EXPECT_EQ(circles[1].Args, "23, 97, 29, 103");
  EXPECT_EQ(circles[4].Args, "147, 97, 153, 103");
  line.SetIsHidden(true);
  // Drops the circles recorded above, so that an empty list shows the hidden line drew none.
  s.device->ClearCalls();
  line.DrawTrackingPoints();
  EXPECT_TRUE(s.device->CallsNamed("Ellipse").empty());
}

}  // namespace
