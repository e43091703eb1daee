/*
 * Checks what a paint leaves in the window's picture and in the viewer's state. Test layers fill
 * their extent with one colour and count their calls, so a test can tell a layer drawn anew from
 * one copied out of the cache. A full paint normally draws the layers into the cache, the ghost
 * device, and copies that to the window; with cached painting off they go straight to the window.
 * Later tests take the same path for selections, for platform canvases and for pages printed in
 * tiles through the cache.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drawing/gdiplus_device.h"
#include "drawing/gis_font.h"
#include "drawing/gis_metafile.h"
#include "tests/viewer/painting_layer.h"
#include "tests/viewer/project_fixture.h"
#include "viewer/layers/layer_project.h"
#include "viewer/paint_exception.h"

namespace {

// Red is in the lowest byte, then green, then blue, so 0xFF0000 is blue.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;

// A 100 x 80 window on a map of (0, 0, 100, 80) at zoom 1.
class ViewerPaint : public ::testing::Test {
 protected:
  ViewerPaint() : viewer(100, 80) {}

  // The viewer owns the layer; the returned pointer is for setting it up and reading its counters,
  // and must not be used after the layer is deleted from the viewer.
  PaintingLayer* AddLayer(const std::string& _name, TGIS_Extent _extent, uint32_t _color) {
    auto* layer = static_cast<PaintingLayer*>(
        viewer.Add(std::make_unique<PaintingLayer>(_name, _extent, _color)));
    return layer;
  }
  // Call it after adding the layers, since it fits the extent they have by then. With no margin,
  // 100 x 80 units fill the 100 x 80 window at zoom 1, so a map X is also a pixel column.
  void Show() {
    viewer.SetBigExtentMargin(0);
    viewer.FullExtent();
  }

  TestViewer viewer;
};

}  // namespace

TEST_F(ViewerPaint, AnUnchangedViewIsCopiedFromTheCacheWithoutDrawingALayer) {
  PaintingLayer* map = AddLayer("map", {0, 0, 100, 80}, kRed);
  Show();
  int afterPaints = 0;
  viewer.OnAfterPaint = [&](void*) { ++afterPaints; };

  viewer.PaintFull();
  EXPECT_EQ(map->paints, 1);
  EXPECT_EQ(WindowPixel(viewer, 50, 40), kRed);

  // The window lost its picture: the next paint must bring it back from the cache alone.
  viewer.WindowPicture().Pixels()->fill(Qt::white);
  viewer.PaintFull();
  // The count stays at 1 although the window is red again, so the picture came from the cache; the
  // after-paint event fires for such a paint too.
  EXPECT_EQ(map->paints, 1);
  EXPECT_EQ(afterPaints, 2);
  EXPECT_EQ(WindowPixel(viewer, 50, 40), kRed);
  EXPECT_FALSE(viewer.InPaint());
  EXPECT_EQ(viewer.Device(), gisDeviceWindow);
  EXPECT_EQ(viewer.DeviceOld(), gisDeviceUnknown);

  // A changed view draws again.
  int32_t dx = 10, dy = 0;
  // The map fits the window exactly, so restricted dragging would hold it in place. Moved by 10
  // units, the window shows X from 10 to 110, and column 95 lies at 105, past the map's edge.
  viewer.SetRestrictedDrag(false);
  viewer.MoveViewport(dx, dy);
  viewer.PaintFull();
  EXPECT_EQ(map->paints, 2);
  EXPECT_EQ(WindowPixel(viewer, 95, 40), kWhite);
}

// Nothing is worth caching in an empty viewer: its background is painted in place and the
// cache's picture is not made. The cache, not drawn into then, is not taken for the next view
// with layers, even when that view is the one last cached.
TEST_F(ViewerPaint, AnEmptyViewerPaintsItsBackgroundWithoutTheCache) {
  constexpr uint32_t kGreen = 0x00FF00;
  viewer.SetColor(kGreen);
  int afterPaints = 0;
  viewer.OnAfterPaint = [&](void*) { ++afterPaints; };
  viewer.PaintFull();
  EXPECT_EQ(WindowPixel(viewer, 50, 40), kGreen);
  EXPECT_EQ(viewer.DeviceGhost()->Width(), 0);
  EXPECT_EQ(afterPaints, 1);
  EXPECT_EQ(viewer.Device(), gisDeviceWindow);

  AddLayer("first", {0, 0, 100, 80}, kRed);
  Show();
  viewer.PaintFull();
  EXPECT_EQ(WindowPixel(viewer, 50, 40), kRed);
  EXPECT_EQ(viewer.DeviceGhost()->Width(), 100);

  viewer.Delete("first");
  viewer.PaintFull();
  EXPECT_EQ(WindowPixel(viewer, 50, 40), kGreen);
  // It has the extent of the deleted layer, so the view equals the one last cached in red. Its
  // single paint and the blue pixel show that the old picture was not reused.
  PaintingLayer* second = AddLayer("second", {0, 0, 100, 80}, kBlue);
  Show();
  viewer.PaintFull();
  EXPECT_EQ(second->paints, 1);
  EXPECT_EQ(WindowPixel(viewer, 50, 40), kBlue);
  EXPECT_EQ(afterPaints, 4);
}

TEST_F(ViewerPaint, AFailingLayerIsReportedAndTheNextLayersAreDrawn) {
  AddLayer("below", {0, 0, 100, 80}, kRed);
  PaintingLayer* failing = AddLayer("L", {0, 0, 50, 80}, kBlue);
  PaintingLayer* above = AddLayer("above", {50, 0, 100, 80}, kBlue);
  // The %s must reach the handler unchanged: text from an exception is data, not a format to be
  // filled in.
  failing->failWith = "disk gone at 50%s";
  Show();
  std::vector<std::string> messages, layers, inner;
  viewer.OnPaintException = [&](void*, const EGIS_PaintException& _e) {
    messages.push_back(_e.what());
    layers.push_back(_e.Layer());
    inner.push_back(_e.ExceptionMessage());
  };

  viewer.PaintFull();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "0180 Unexpected error upon drawing \"L\" layer. Exception message : disk gone at 50%s");
  EXPECT_EQ(layers[0], "L");
  EXPECT_EQ(inner[0], "disk gone at 50%s");
  EXPECT_EQ(above->paints, 1);
  // The failing layer left nothing on its half, so the layer below shows through.
  EXPECT_EQ(WindowPixel(viewer, 25, 40), kRed);
  EXPECT_EQ(WindowPixel(viewer, 75, 40), kBlue);

  // Without a handler the failure is silent.
  viewer.OnPaintException = nullptr;
  // The view has not changed, so without this the paint could copy the cache and the count of the
  // layer above would stay at 1.
  viewer.InvalidateExtent(viewer.VisibleExtent());
  viewer.PaintFull();
  EXPECT_EQ(above->paints, 2);
}

TEST_F(ViewerPaint, LayersOutsideTheCacheAreDrawnAnewOverTheCachedPicture) {
  PaintingLayer* base = AddLayer("base", {0, 0, 100, 80}, kRed);
  PaintingLayer* top1 = AddLayer("top1", {0, 0, 20, 80}, kBlue);
  PaintingLayer* top2 = AddLayer("top2", {80, 0, 100, 80}, kBlue);
  // Layers with cached painting off are drawn over the copied cache at each full paint. After two
  // paints of one view the base has been drawn once and these two twice.
  top1->SetCachedPaint(false);
  top2->SetCachedPaint(false);
  Show();

  viewer.PaintFull();
  viewer.PaintFull();
  EXPECT_EQ(base->paints, 1);
  EXPECT_EQ(top1->paints, 2);
  EXPECT_EQ(top2->paints, 2);
  EXPECT_EQ(WindowPixel(viewer, 10, 40), kBlue);
  EXPECT_EQ(WindowPixel(viewer, 50, 40), kRed);

  // The cache keeps only the lower part: a top layer switched off vanishes at the next paint.
  top1->SetActive(false);
  viewer.PaintFull();
  EXPECT_EQ(base->paints, 1);
  EXPECT_EQ(WindowPixel(viewer, 10, 40), kRed);
}

TEST_F(ViewerPaint, AZeroSizeWindowDrawsNothingAndFiresNothing) {
  PaintingLayer* map = AddLayer("map", {0, 0, 100, 80}, kRed);
  Show();
  // One side of zero is enough to stop the paint before its first event.
  viewer.SetWindowClientSize({0, 80});
  int events = 0;
  viewer.OnBeforePaint = [&](void*) { ++events; };
  viewer.OnZoomChange = [&](void*) { ++events; };
  viewer.OnAfterPaint = [&](void*) { ++events; };
  viewer.PaintFull();
  EXPECT_EQ(map->paints, 0);
  EXPECT_EQ(events, 0);
}

// Show sets the zoom before the handlers are attached, and still the first paint reports it: the
// events come from painting, which compares the view with the one last reported. Moving the view
// changes the extent but not the zoom, so the zoom count stays at 1.
TEST_F(ViewerPaint, ZoomAndExtentEventsFireOnlyOnChange) {
  AddLayer("map", {0, 0, 100, 80}, kRed);
  Show();
  int zooms = 0, extents = 0;
  viewer.OnZoomChange = [&](void*) { ++zooms; };
  viewer.OnVisibleExtentChange = [&](void*) { ++extents; };
  viewer.PaintFull();
  viewer.PaintFull();
  EXPECT_EQ(zooms, 1);
  EXPECT_EQ(extents, 1);

  int32_t dx = 5, dy = 0;
  viewer.SetRestrictedDrag(false);
  viewer.MoveViewport(dx, dy);
  viewer.PaintFull();
  EXPECT_EQ(zooms, 1);
  EXPECT_EQ(extents, 2);

  viewer.SetZoom(viewer.Zoom() * 2);
  viewer.PaintFull();
  EXPECT_EQ(zooms, 2);
}

TEST_F(ViewerPaint, HiddenLayersAreNotPaintedAndGoDormantUnlessTheirModeIsOff) {
  // A layer that is switched off or outside the view goes dormant in standard mode, but not when
  // its mode is off. In aggressive mode even a layer just painted goes dormant. Each case has its
  // own viewer, so its counters start afresh.
  const struct {
    bool active;
    TGIS_Extent extent;
    TGIS_LayerDormantMode mode;
    int paints, dormants;
  } cases[] = {
      {true, {0, 0, 10, 10}, gisLayerDormantStandard, 1, 0},
      {true, {0, 0, 10, 10}, gisLayerDormantAgressive, 1, 1},
      {false, {0, 0, 10, 10}, gisLayerDormantStandard, 0, 1},
      {false, {0, 0, 10, 10}, gisLayerDormantOff, 0, 0},
      {true, {500, 500, 600, 600}, gisLayerDormantStandard, 0, 1},
  };
  for (const auto& c : cases) {
    TestViewer one(100, 80);
    // Keeps the map's extent at least the size of the window, whatever the extent and state of the
    // layer under test.
    one.Add(std::make_unique<TestLayer>("frame", TGIS_Extent{0, 0, 100, 80}));
    auto* layer = static_cast<PaintingLayer*>(
        one.Add(std::make_unique<PaintingLayer>("l", c.extent, kRed)));
    layer->SetActive(c.active);
    layer->SetDormantMode(c.mode);
    one.SetVisibleExtent({0, 0, 100, 80});
    one.PaintFull();
    EXPECT_EQ(layer->paints, c.paints) << c.active << " " << c.mode;
    EXPECT_EQ(layer->dormants, c.dormants) << c.active << " " << c.mode;
  }
}

TEST_F(ViewerPaint, NestedPaintsAndDrawsStayInsideTheRunningPaint) {
  PaintingLayer* map = AddLayer("map", {0, 0, 100, 80}, kRed);
  Show();
  int handlerRuns = 0;
  // If the inner PaintFull started a real paint, it would call this handler again without end. The
  // nested Draw must also leave the paint flag and the drawn extent as the outer paint set them.
  viewer.OnPaint = [&](void*) {
    ++handlerRuns;
    viewer.PaintFull();  // nothing: a full paint never nests
    const TGIS_Extent before = viewer.FullDrawExtent();
    viewer.Draw();
    EXPECT_TRUE(viewer.InPaint());
    EXPECT_TRUE(GisExtentsEqual(before, viewer.FullDrawExtent()));
  };
  viewer.PaintFull();
  EXPECT_EQ(handlerRuns, 1);
  EXPECT_EQ(map->paints, 1);
  EXPECT_EQ(WindowPixel(viewer, 50, 40), kRed);
}

TEST_F(ViewerPaint, TransparencyAndCachesSubstituteOnlyForTheCache) {
  PaintingLayer* map = AddLayer("map", {0, 0, 100, 80}, kRed);
  Show();
  map->onPaint = [&] {
    // The checks below hold while the layer is drawn into the cache; on another device they are
    // passed over.
    if (viewer.Device() != gisDeviceGhost) return;
    EXPECT_EQ(viewer.LockTransparent(100, 0), 100);
    EXPECT_EQ(viewer.Device(), gisDeviceGhost);
    // A value of 100 left the device alone, while 50 switches drawing to a separate transparent
    // picture. The returned value must be handed to UnlockTransparent, which brings the cache back
    // as the device.
    const int32_t h = viewer.LockTransparent(50);
    EXPECT_EQ(h, 50);
    EXPECT_EQ(viewer.Device(), gisDeviceTransparent);
    viewer.UnlockTransparent(h);
    EXPECT_EQ(viewer.Device(), gisDeviceGhost);
    // Returns the device that was in use, which UnlockCache needs in order to go back to it.
    EXPECT_EQ(viewer.LockCacheLabel(), gisDeviceGhost);
    EXPECT_EQ(viewer.Device(), gisDeviceGhostLabel);
    viewer.UnlockCache(gisDeviceGhost);
    EXPECT_EQ(viewer.Device(), gisDeviceGhost);
  };
  viewer.PaintFull();
  EXPECT_EQ(map->paints, 1);

  // Straight onto the window (no cache) a layer draws opaque.
  viewer.SetCachedPaint(false);
  // The 50 asked for comes back as 100: there is no transparent picture to blend on this path.
  map->onPaint = [&] { EXPECT_EQ(viewer.LockTransparent(50), 100); };
  viewer.PaintFull();
  EXPECT_EQ(map->paints, 2);
}

TEST_F(ViewerPaint, AHalfTransparentLayerBlendsWithWhatIsBelow) {
  AddLayer("base", {0, 0, 100, 80}, kWhite);
  PaintingLayer* veil = AddLayer("veil", {0, 0, 100, 80}, kRed);
  veil->SetTransparency(50);
  Show();
  viewer.PaintFull();
  const uint32_t pixel = WindowPixel(viewer, 50, 40);
  EXPECT_EQ(pixel & 0xFF, 0xFFu);
  // Half red over white keeps red at 255 and halves green, 255 to about 128; the tolerance allows
  // for rounding in the blend.
  EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 128, 3);
}

TEST_F(ViewerPaint, AMinimalPaintDrawsOnlyIncrementalLayers) {
  PaintingLayer* still = AddLayer("still", {0, 0, 100, 80}, kRed);
  PaintingLayer* moving = AddLayer("moving", {0, 0, 50, 80}, kBlue);
  // Only this layer is marked, so the minimal paint draws it and passes the other by.
  moving->SetIncrementalPaint(true);
  Show();
  viewer.PaintMinimum();
  EXPECT_EQ(still->paints, 0);
  EXPECT_EQ(moving->paints, 1);
  // The cached extent was kept: the next full paint draws everything.
  viewer.PaintFull();
  EXPECT_EQ(still->paints, 1);
  EXPECT_EQ(moving->paints, 2);
}

TEST_F(ViewerPaint, AFailureOutsideTheLayersRestoresThePaintStateAndPassesOn) {
  AddLayer("map", {0, 0, 100, 80}, kRed);
  Show();
  const TGIS_Point viewport = viewer.Viewport();
  int notifications = 0, afterPaints = 0;
  // Counts through a reference to the test's own variable, which is declared before it and so
  // outlives it.
  struct Counter : IGIS_Subscribe {
    int& count;
    explicit Counter(int& _count) : count(_count) {}
    void SubscribedEvent(TGIS_Viewer*, int32_t, void*) override { ++count; }
  } counter(notifications);
  viewer.Subscribe(&counter);
  viewer.OnAfterPaint = [&](void*) { ++afterPaints; };
  // An exception from a handler, unlike one from a layer, is not turned into OnPaintException but
  // reaches the caller. The device, the paint flag and the viewport must still be put back, and
  // neither the after-paint event nor the subscribers are told of a finished paint.
  viewer.OnPaint = [&](void*) { throw std::runtime_error("handler failed"); };

  EXPECT_THROW(viewer.PaintFull(), std::runtime_error);
  EXPECT_FALSE(viewer.InPaint());
  EXPECT_EQ(viewer.Device(), gisDeviceWindow);
  EXPECT_EQ(viewer.DeviceOld(), gisDeviceUnknown);
  EXPECT_TRUE(GisPointsEqual(viewer.Viewport(), viewport));
  EXPECT_EQ(afterPaints, 0);
  EXPECT_EQ(notifications, 0);

  viewer.OnPaint = nullptr;
  viewer.PaintFull();
  EXPECT_EQ(afterPaints, 1);
  EXPECT_EQ(WindowPixel(viewer, 50, 40), kRed);
  // The counter is local to the test while the viewer belongs to the fixture and lives longer, so
  // it would be left with a dangling pointer.
  viewer.UnSubscribe(&counter);
}

TEST_F(ViewerPaint, CachesArePreparedOnlyForTheWindowsCache) {
  PaintingLayer* map = AddLayer("map", {0, 0, 100, 80}, kRed);
  Show();
  std::vector<int32_t> handles;
  // PrepareCache gives 1 while the cache is drawn for the window and 0 when the device behind it
  // is a printer's. PostCache takes back the handle of the first. The old device is set back to
  // the window at the end because the running paint still depends on it.
  map->onPaint = [&] {
    handles.push_back(viewer.PrepareCache());
    viewer.PostCache(handles.back());
    viewer.SetDeviceOld(gisDeviceDC);  // as when the ghost prints
    handles.push_back(viewer.PrepareCache());
    viewer.SetDeviceOld(gisDeviceWindow);
  };
  viewer.PaintFull();
  EXPECT_EQ(handles, (std::vector<int32_t>{1, 0}));
}

TEST_F(ViewerPaint, LabelsOnTopFollowAllLayersWhenNoCacheHoldsThem) {
  PaintingLayer* lower = AddLayer("lower", {0, 0, 100, 80}, kRed);
  PaintingLayer* upper = AddLayer("upper", {0, 0, 50, 80}, kBlue);
  // The two layers differ in this setting, yet both must have their labels and charts painted
  // exactly once.
  lower->SetLabelsOnTop(false);
  Show();
  std::vector<std::string> order;
  lower->onPaint = [&] { order.push_back("paint lower"); };
  upper->onPaint = [&] { order.push_back("paint upper"); };
  // Straight onto the window there are no caches: labels on top come after every layer.
  viewer.SetCachedPaint(false);
  viewer.PaintFull();
  EXPECT_EQ(order, (std::vector<std::string>{"paint lower", "paint upper"}));
  EXPECT_EQ(lower->labels, 1);
  EXPECT_EQ(lower->charts, 1);
  EXPECT_EQ(upper->labels, 1);
  EXPECT_EQ(upper->charts, 1);
}

// A project layer draws its members as the viewer draws its own layers: labels on top follow
// every member when nothing caches them, and are not painted a second time when a cache does.
TEST_F(ViewerPaint, AProjectLayersLabelsOnTopFollowItsMembersOnlyWithoutACache) {
  // Both members write to one log, so it shows the order between them. Painting is logged after
  // the fill, while PaintLabel only logs and draws nothing. Names are read at the time of the
  // call, when the project's prefix is already there: "a" is logged as "P.a".
  struct Logging : PaintingLayer {
    Logging(const std::string& _name, std::vector<std::string>& _log)
        : PaintingLayer(_name, {0, 0, 100, 80}, kRed), log(_log) {}
    void Paint() override {
      PaintingLayer::Paint();
      log.push_back("paint " + Name());
    }
    void PaintLabel() override { log.push_back("label " + Name()); }
    std::vector<std::string>& log;
  };
  RegisterProjectLayer();
  ProjectFolder folder;
  const std::string path = folder.Project("p.qzrgp", {"[Halvorix]"});
  for (const bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached" : "straight onto the window");
    TestViewer painted(100, 80);
    std::vector<std::string> log;
    auto project = std::make_unique<TGIS_LayerProject>();
    project->SetName("P");
    project->SetPath(path);
    project->Open();
    for (const char* name : {"a", "b"}) {
      // Add is given the variable itself, not a moved value, so it has to be a pointer to the base
      // type from the start.
      std::unique_ptr<TGIS_LayerAbstract> member = std::make_unique<Logging>(name, log);
      project->Add(member);
    }
    painted.Add(std::move(project));
    painted.SetBigExtentMargin(0);
    painted.FullExtent();
    painted.SetCachedPaint(cached);
    painted.PaintFull();
    if (cached) {
      // With the cache in use PaintLabel is not called for either member, so the log holds the two
      // paints alone.
      EXPECT_EQ(log, (std::vector<std::string>{"paint P.a", "paint P.b"}));
    } else {
      // The viewer's own labels-on-top pass may ask the project layer again afterwards.
      ASSERT_GE(log.size(), 4u);
      EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
                (std::vector<std::string>{"paint P.a", "paint P.b", "label P.a", "label P.b"}));
    }
  }
}

TEST_F(ViewerPaint, TheSelectionIsFilledInItsColourAndATinyPatternFillsNothing) {
  AddLayer("map", {0, 0, 100, 80}, kRed);
  Show();
  // Marks a square of the window as selected.
  struct Selecting : PaintingLayer {
    using PaintingLayer::PaintingLayer;
    void Paint() override {
      ++paints;
      // At zoom 1 this is the square from pixel 20 to 60 both ways. The fill of the base class is
      // left out, so all else in the window comes from the layer below.
      Viewer()->Canvas()->DrawSelectionRectangle({20, 20, 60, 60}, Viewer()->SelectionColor(), false);
    }
  };
  viewer.Add(std::make_unique<Selecting>("selection", TGIS_Extent{0, 0, 100, 80}, kRed));

  viewer.SetSelectionColor(0x00FF00);
  viewer.PaintFull();
  EXPECT_EQ(WindowPixel(viewer, 40, 40), 0x00FF00u);
  EXPECT_EQ(WindowPixel(viewer, 80, 70), kRed);

  // One pixel of width is too narrow for a pattern. With the selection colour set to white the
  // pattern is what would be used, so the square stays as the map drew it.
  auto pattern = std::make_unique<TBitmap>(1, 8);
  viewer.SetSelectionPattern(std::move(pattern));
  viewer.SetSelectionColor(0xFFFFFF);
  viewer.InvalidateExtent(viewer.VisibleExtent());
  viewer.PaintFull();
  EXPECT_EQ(WindowPixel(viewer, 40, 40), kRed);
}

// A new viewer fills selections with its own pattern over the map, never with solid white: the
// pattern inks part of the square and lets the map show through the rest.
TEST(ViewerSelection, ANewViewerFillsTheSelectionWithItsPatternOnBothBackEnds) {
  for (const TGIS_GdiType type : {gisGDI32, gisGDIPLUS}) {
    SCOPED_TRACE(type);
    TestViewer viewer(100, 80);
    viewer.SetGDIType(type);
    ASSERT_NE(viewer.SelectionPattern(), nullptr);
    // A pattern one pixel wide would fill nothing, as the test before this one shows.
    EXPECT_GE(viewer.SelectionPattern()->Width(), 2);
    EXPECT_GE(viewer.SelectionPattern()->Height(), 2);
    EXPECT_TRUE(viewer.SelectionPattern()->Transparent());
    struct Selecting : PaintingLayer {
      using PaintingLayer::PaintingLayer;
      void Paint() override {
        PaintingLayer::Paint();
        Viewer()->Canvas()->DrawSelectionRectangle({20, 20, 60, 60}, Viewer()->SelectionColor(),
                                                   false);
      }
    };
    viewer.Add(std::make_unique<Selecting>("selection", TGIS_Extent{0, 0, 100, 80}, kRed));
    viewer.SetBigExtentMargin(0);
    viewer.FullExtent();
    EXPECT_EQ(viewer.SelectionColor(), kWhite);
    viewer.PaintFull();
    // Sorts the pixels of the square, kept two pixels inside its edges: 36 x 36 = 1296 in all.
    // More than 324 must show the map and more than 162 the pattern's ink, and none may be white,
    // which a solid fill in the selection colour would give.
    int map = 0, white = 0, ink = 0;
    for (int y = 22; y < 58; ++y) {
      for (int x = 22; x < 58; ++x) {
        const uint32_t seen = WindowPixel(viewer, x, y);
        if (seen == kRed) ++map;
        else if (seen == kWhite) ++white;
        else ++ink;
      }
    }
    EXPECT_EQ(white, 0);
    EXPECT_GT(map, 36 * 36 / 4);
    EXPECT_GT(ink, 36 * 36 / 8);
    EXPECT_EQ(WindowPixel(viewer, 80, 70), kRed);
  }
}

// The platform canvas follows the device in use: the window's picture, the bitmap's, the print
// device's, the metafile's.
TEST(ViewerCanvas, ThePlatformCanvasFollowsTheDevice) {
  TestViewer viewer(100, 80);
  EXPECT_FALSE(viewer.OldCachedPaint());
  EXPECT_EQ(viewer.VclCanvas(), &viewer.WindowPicture().GetCanvas());
  TBitmap bitmap(30, 20);
  viewer.SetBitmap(&bitmap);
  viewer.SetDevice(gisDeviceBitmap);
  EXPECT_EQ(viewer.VclCanvas(), &bitmap.GetCanvas());
  TBitmap page(30, 20);
  // The device draws into the page, so the canvas expected from the viewer is the page's own.
  TGIS_GDIPlus print(&page);
  viewer.SetDCCanvas(&print);
  viewer.SetDevice(gisDeviceDC);
  EXPECT_EQ(viewer.VclCanvas(), &page.GetCanvas());
  TGIS_Metafile metafile;
  metafile.SetWidth(30);
  metafile.SetHeight(20);
  TGIS_Viewer recording(&metafile);
  EXPECT_NE(recording.VclCanvas(), nullptr);
  EXPECT_EQ(recording.VclCanvas(), metafile.Canvas());
  // With no device in use there is no canvas, and callers get null.
  viewer.SetDevice(gisDeviceUnknown);
  EXPECT_EQ(viewer.VclCanvas(), nullptr);
}

TEST_F(ViewerPaint, APrintThroughTheCacheLeavesTheWindowItsOwnPicture) {
  AddLayer("left", {0, 0, 50, 80}, kRed);
  AddLayer("right", {50, 0, 100, 80}, kBlue);
  Show();
  viewer.PaintFull();
  ASSERT_EQ(WindowPixel(viewer, 10, 40), kRed);

  // A page of the window's size printed in tiles fills the cache with another part of the map.
  TBitmap page(100, 80);
  TGIS_GDIPlus device(&page);
  viewer.SetPrinterModeForceBitmap(true);
  double scale = 0;
  // The printed part is the blue half, stretched over the whole page, so the cache now holds blue
  // where the window shows red.
  viewer.PrintDC(&device, TRect{0, 0, 100, 80}, TGIS_Extent{50, 0, 100, 80}, scale);
  viewer.SetPrinterModeForceBitmap(false);

  viewer.WindowPicture().Pixels()->fill(Qt::white);
  // The window's view is the same as before the print, but the cache no longer matches it. A plain
  // copy would put blue at column 10, so the layers have to be drawn again.
  viewer.PaintFull();
  EXPECT_EQ(WindowPixel(viewer, 10, 40), kRed);
  EXPECT_EQ(WindowPixel(viewer, 90, 40), kBlue);
}

TEST(ViewerPrintTiles, APageIsPrintedInTilesThroughTheCacheWhenALayerNeedsABitmap) {
  // The expected paints equal the number of tiles, as the layer is drawn once for each; 1 means
  // drawn straight onto the page. The fourth and fifth cases differ only in the selection's
  // transparency, 50 against 100, and that alone decides between two tiles and none.
  const struct {
    int ppi;
    bool draft, forceBitmap;
    int transparency;
    bool pixels;
    int selectionTransparency;
    bool selected;
    int paints;
  } cases[] = {
      // 2,900 pixels in tiles of 2,700: two tiles of 1,451
      {96, false, true, 100, false, 100, false, 2},
      // at 100 dpi (483 pixels) in tiles of 300, stretched back
      {600, true, false, 99, false, 100, false, 2},
      // a pixel layer is printed through the cache
      {96, false, false, 100, true, 100, false, 2},
      // a see-through selection is blended in the cache; an opaque one is not
      {96, false, false, 100, false, 50, true, 2},
      {96, false, false, 100, false, 100, true, 1},
      // no layer needs a bitmap: straight onto the page
      {96, false, false, 100, false, 100, false, 1},
  };
  for (const auto& c : cases) {
    TBitmap page(2900, 100);
    auto printer = std::make_unique<TGIS_GDIPlus>(&page);
    printer->Font()->SetPixelsPerInch(c.ppi);
    TestViewer viewer;
    auto* layer = static_cast<PaintingLayer*>(
        viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 2900, 100}, kRed)));
    viewer.SetPrinterModeForceBitmap(c.forceBitmap);
    layer->SetTransparency(c.transparency);
    layer->pixelLayer = c.pixels;
    layer->selectedShapes = c.selected;
    viewer.SetSelectionTransparency(c.selectionTransparency);
    viewer.SetDCCanvas(printer.get());
    viewer.SetPrintArea({2900, 100}, {0, 0});
    viewer.SetPrinterModeDraft(c.draft);
    viewer.SetDevice(gisDeviceDC);
    // Scales the map to the page's resolution: 1 at 96 dpi and 6.25 at 600. At 6.25 the page
    // covers 2900 / 6.25 = 464 units of the map's 2,900, so both sampled columns still lie on the
    // layer.
    viewer.SetZoom(c.ppi / 96.0);
    viewer.SetViewport(0, 0);
    const double zoom = viewer.Zoom();

    viewer.PaintFull();
    EXPECT_EQ(layer->paints, c.paints) << c.ppi;
    EXPECT_EQ(viewer.Device(), gisDeviceDC);
    EXPECT_DOUBLE_EQ(viewer.Zoom(), zoom);
    // Draft printing works at a lower resolution for a while; it and the zoom must be back at
    // their own values afterwards.
    EXPECT_EQ(printer->Font()->PixelsPerInch(), c.ppi);
    const QImage& pixels = *page.Pixels();

    EXPECT_EQ(qRed(pixels.pixel(10, 50)), 255) << c.ppi;
    // Columns 10 and 2890 lie in the first and the last tile. Some green is allowed, since the
    // draft picture is stretched to the page.
    EXPECT_LT(qGreen(pixels.pixel(10, 50)), 20) << c.ppi;
    EXPECT_EQ(qRed(pixels.pixel(2890, 50)), 255) << c.ppi;
    EXPECT_LT(qGreen(pixels.pixel(2890, 50)), 20) << c.ppi;
  }
}

// Zoomed so far in that the layer's extent runs past the ends of the pixel range on every side,
// the layer still fills the whole window.
TEST_F(ViewerPaint, ALayerZoomedFarInFillsTheWindow) {
  AddLayer("map", {0, 0, 100, 80}, kRed);
  Show();
  // 100 units now span 1e14 pixels, while int32_t ends near 2.1e9.
  viewer.SetZoom(1e12);
  viewer.PaintFull();
  for (const auto& [x, y] : {std::pair{0, 0}, {99, 0}, {0, 79}, {99, 79}, {50, 40}}) {
    EXPECT_EQ(WindowPixel(viewer, x, y), kRed) << x << "," << y;
  }
}
