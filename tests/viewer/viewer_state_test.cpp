/*
 * Checks the state a viewer keeps: zoom and scale, visible extent, coordinate system, paint
 * switches, rotation and the layers it owns. Each test builds its own TestViewer, changes it
 * through its setters and reads the result back, in places by converting between map and window
 * points. The window is 400 by 400 pixels, and the expected zooms follow from that. Where an
 * extent matters a layer is added first, because an empty viewer ignores a visible extent and has
 * no full extent to hold the zoom back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "foundation/exception.h"
#include "tests/viewer/test_layer.h"

TEST(ViewerState, EmptyViewer) {
  TestViewer viewer;
  EXPECT_TRUE(viewer.IsEmpty());
  EXPECT_EQ(viewer.Zoom(), TGIS_Viewer::kNoViewZoom);
  EXPECT_EQ(viewer.CS(), GisCSUnknownCoordinateSystem());
  EXPECT_EQ(viewer.Scale(), 1);
  EXPECT_EQ(viewer.ScaleAsText(), "1:1");
  EXPECT_TRUE(GisExtentsEqual(viewer.GetScreenExtent(), TGIS_Extent{}));
  viewer.SetZoom(3);
  EXPECT_EQ(viewer.Zoom(), 3);
  // With no layer there is nothing to redraw, so a new zoom is stored without asking for an
  // update.
  EXPECT_EQ(viewer.updates, 0);
  // With a layer this extent would give zoom 400 / 200 = 2; the empty viewer keeps 3.
  viewer.SetVisibleExtent({0, 0, 200, 100});
  EXPECT_EQ(viewer.Zoom(), 3);
}

TEST(ViewerState, PrintFontsStartAsTheStandardPageBands) {
  TestViewer viewer;
  const struct {
    TFont& font;
    int size;
    TFontStyles style;
  } cases[] = {
      {viewer.PrintTitleFont(), 18, FontStyleBit(fsBold)},
      {viewer.PrintSubtitleFont(), 14, FontStyleBit(fsBold)},
      {viewer.PrintFooterFont(), 10, 0},
  };
  // The size goes into the failure message because it is different in each row and so names the
  // font.
  for (const auto& c : cases) {
    EXPECT_EQ(c.font.Name, "Arial");
    EXPECT_EQ(c.font.Size, c.size);
    EXPECT_EQ(c.font.Style, c.style) << c.size;
  }
}

TEST(ViewerState, ZoomIsCappedAndRestrictedToTheFullExtent) {
  TestViewer viewer;
  // No layer is listed yet, so just the upper cap of 1e10 acts here.
  viewer.SetZoom(5e10);
  EXPECT_EQ(viewer.Zoom(), 1e10);

  viewer.AddLayer("a", {0, 0, 100, 100});
  // A margin of -10 % leaves 360 of the 400 pixels for 100 map units.
  EXPECT_DOUBLE_EQ(viewer.FullExtentZoom(), 3.6);
  // Zooming out beyond the full extent is refused: 1 is raised to 3.6.
  viewer.SetZoom(1);
  EXPECT_DOUBLE_EQ(viewer.Zoom(), 3.6);
  // The limit has a tolerance: 1 % below 3.6 is 3.564, so 3.59 is kept as given.
  viewer.SetZoom(3.59);  // within 1 % of the full-extent zoom
  EXPECT_DOUBLE_EQ(viewer.Zoom(), 3.59);

  // On this device dragging is not restricted, and the lower limit of the zoom goes with it, so 1
  // now stands.
  viewer.SetDevice(gisDeviceDC);
  EXPECT_FALSE(viewer.RestrictedDrag());
  viewer.SetZoom(1);
  EXPECT_DOUBLE_EQ(viewer.Zoom(), 1);
}

TEST(ViewerState, VisibleExtentSetsCentreAndZoom) {
  TestViewer viewer;
  viewer.AddLayer("a", {0, 0, 1000, 1000});
  // The width asks for 400 / 200 = 2 and the height for 400 / 100 = 4; the smaller wins so that
  // the whole extent fits. The full-extent zoom of 0.36 is too low to interfere.
  viewer.SetVisibleExtent({0, 0, 200, 100});
  EXPECT_DOUBLE_EQ(viewer.Zoom(), 2);
  EXPECT_TRUE(GisPointsEqual(viewer.Center(), {100, 50}));
  viewer.SetVisibleExtent({400, 450, 600, 550});
  // The window shows the centre in its middle.
  const TGIS_Point middle = viewer.ScreenToMapEx({200, 200});
  EXPECT_NEAR(middle.X, 500, 1e-9);
  EXPECT_NEAR(middle.Y, 500, 1e-9);
  // An extent without height cannot be divided by; the zoom is the one its width gives, 400 / 200
  // = 2.
  viewer.SetVisibleExtent({0, 0, 200, 0});
  EXPECT_DOUBLE_EQ(viewer.Zoom(), 2);
}

TEST(ViewerState, ScaleText) {
  TestViewer viewer;
  // The larger side of the ratio is rounded to three significant digits, so 25432.6 becomes 25400,
  // while 57.4 loses just its fraction. Scales above 1 put the number first, as in 12:1.
  const struct {
    double scale;
    const char* text;
  } cases[] = {{1 / 25432.6, "1:25400"}, {1 / 1234567.0, "1:1230000"}, {1 / 57.4, "1:57"},
               {1 / 5.4, "1:5"},         {1 / 150.0, "1:150"},         {12.0, "12:1"}};
  for (const auto& c : cases) {
    // Sets the scale directly, so the text can be tested without a layer or a zoom.
    viewer.SetTemporaryScaleInternal(c.scale);
    EXPECT_EQ(viewer.ScaleAsText(), c.text) << c.scale;
  }
}

TEST(ViewerState, ScaleTextsOfOneScaleSetTheSameZoom) {
  TestViewer viewer;
  viewer.AddLayer("a", {0, 0, 100000, 100000});
  std::vector<double> zooms;
  // A ratio with a colon, one with a slash and a decimal number with point or comma all mean 1 /
  // 50000 = 0.00002.
  for (const char* text : {"1:50000", "1/50000", "0.00002", "0,00002"}) {
    viewer.SetScaleAsText(text);
    EXPECT_NEAR(viewer.Scale() * 50000, 1, 1e-6) << text;
    zooms.push_back(viewer.Zoom());
  }
  // The zooms are compared as ratios to the first, which makes the tolerance relative whatever
  // their size.
  for (double zoom : zooms) EXPECT_NEAR(zoom / zooms.front(), 1, 1e-6);
  EXPECT_THROW(viewer.SetScaleAsText("1:x"), std::exception);
}

TEST(ViewerState, ScaleMeasuredOnTheEllipsoid) {
  TestViewer viewer;
  viewer.SetCSByEPSG(32631);
  // Near the central meridian of UTM zone 31 the grid is 0.9996 of the ground.
  viewer.AddLayer("a", {490000, 5790000, 510000, 5810000});
  // The full-extent zoom is 360 / 20000 = 0.018, so 0.05 is not raised.
  viewer.SetZoom(0.05);
  // Ten pixels are measured on both sides: 10 / 96 inch is about 0.002646 m of screen, and 10 /
  // 0.05 = 200 grid metres are about 200.08 m of ground. The scale is their quotient, roughly
  // 1:75600.
  const double screenMetres = 10 / 96.0 * 0.0254;
  const double groundMetres = 10 / 0.05 / 0.9996;
  EXPECT_NEAR(viewer.Scale() / (screenMetres / groundMetres), 1, 2e-3);
}

TEST(ViewerState, PaintSwitchesImplyEachOther) {
  TestViewer viewer;
  viewer.SetFullPaint(false);
  // Incremental painting needs full painting, so switching it on brings full painting back, and
  // switching full painting off ends both.
  viewer.SetIncrementalPaint(true);
  EXPECT_TRUE(viewer.FullPaint());
  viewer.SetFullPaint(false);
  EXPECT_FALSE(viewer.IncrementalPaint());
}

TEST(ViewerState, ColourRepaintsOnlyWhenItChanges) {
  TestViewer viewer;
  viewer.SetColor(viewer.Color());
  EXPECT_EQ(viewer.updates, 0);
  viewer.SetColor(0x00FF00);
  EXPECT_EQ(viewer.updates, 1);
}

TEST(ViewerState, SettersClamp) {
  TestViewer viewer;
  // Values out of range are moved to the nearest limit instead of being refused: -50 to 50 for the
  // margin, at most 100 for the transparency, 128 to 8192 for the tile size.
  viewer.SetBigExtentMargin(70);
  EXPECT_EQ(viewer.BigExtentMargin(), 50);
  viewer.SetBigExtentMargin(-70);
  EXPECT_EQ(viewer.BigExtentMargin(), -50);
  viewer.SetSelectionTransparency(150);
  EXPECT_EQ(viewer.SelectionTransparency(), 100);
  viewer.SetPrinterTileSize(10);
  EXPECT_EQ(viewer.PrinterTileSize(), 128);
  viewer.SetPrinterTileSize(10000);
  EXPECT_EQ(viewer.PrinterTileSize(), 8192);
}

TEST(ViewerState, CoordinateSystemChanges) {
  TestViewer viewer;
  // A null system leaves the new viewer as it was, so it does not count as a modification.
  viewer.SetCS(nullptr);
  EXPECT_FALSE(viewer.IsModified());
  viewer.AddLayer("a", {0, 0, 10, 10});
  viewer.SetCSByEPSG(4326);
  EXPECT_EQ(viewer.CS()->EPSG(), 4326);
  EXPECT_TRUE(viewer.IsModified());
  viewer.SetIsModified(false);
  // The text may also be an EPSG code. It names the system already set, so the cleared flag must
  // stay clear.
  viewer.SetCSByWKT("EPSG:4326");
  EXPECT_FALSE(viewer.IsModified());
  // Blank text means no system and brings back the unknown one.
  viewer.SetCSByWKT("  ");
  EXPECT_EQ(viewer.CS(), GisCSUnknownCoordinateSystem());
}

TEST(ViewerState, ChangingTheSystemKeepsTheVisiblePlace) {
  TestViewer viewer;
  viewer.SetCSByEPSG(4326);
  viewer.AddLayer("a", {-10, 40, 10, 60})->SetCSByEPSG(4326);
  viewer.SetVisibleExtent({2, 50, 4, 52});
  viewer.SetCSByEPSG(3857);
  // The middle of the window stays near (3 E, 51 N): the middle of the converted extent, which
  // lies a little north of the point on Mercator's growing latitude scale.
  const TGIS_Point middle = viewer.ScreenToMapEx({200, 200});
  const double degree = std::numbers::pi / 180;
  // FromWGS takes longitude and latitude in radians.
  const TGIS_Point expected = viewer.CS()->FromWGS({3 * degree, 51 * degree});
  EXPECT_NEAR(middle.X, expected.X, 100);
  // On the Mercator scale the middle between 50 and 52 degrees lies about 1900 m north of 51
  // degrees, hence the wider tolerance than for X, where the scale is even.
  EXPECT_NEAR(middle.Y, expected.Y, 3000);
}

namespace {

// Notes each event with the number of layers listed at that moment, since the viewer cannot be
// asked once it is destroyed.
struct Recorder : IGIS_Subscribe {
  void SubscribedEvent(TGIS_Viewer* _sender, int32_t _event, void*) override {
    events.push_back(_event);
    layersAtEvent.push_back(_sender->Items().size());
  }
  std::vector<int32_t> events;
  std::vector<std::size_t> layersAtEvent;
};

}  // namespace

TEST(ViewerState, DestructionNotifiesObserversBeforeFreeing) {
  // Declared outside the block so that it outlives the viewer, which calls it while being
  // destroyed.
  Recorder recorder;
  {
    TestViewer viewer;
    viewer.Subscribe(&recorder);
    // A second subscription of the same observer adds no second call, and null is ignored, so one
    // event arrives in all.
    viewer.Subscribe(&recorder);
    viewer.Subscribe(nullptr);
    viewer.AddLayer("a", {0, 0, 1, 1});
  }
  ASSERT_EQ(recorder.events, std::vector<int32_t>{0});
  // The layer is still listed during the event, so an observer can still reach it.
  EXPECT_EQ(recorder.layersAtEvent.front(), 1u);
}

TEST(ViewerState, LayerList) {
  TestViewer viewer;
  viewer.AddLayer("Roads", {0, 0, 1, 1});
  // Layer names are compared ignoring case, so this one is a duplicate.
  EXPECT_THROW(viewer.AddLayer("ROADS", {0, 0, 1, 1}), EGIS_Exception);
  EXPECT_NE(viewer.Get("roads"), nullptr);
  viewer.Delete("roads");
  EXPECT_TRUE(viewer.Items().empty());
  {
    // A layer freed by its owner leaves the list.
    auto layer = std::make_unique<TestLayer>("x", TGIS_Extent{0, 0, 1, 1});
    TGIS_LayerAbstract* listed = viewer.Add(std::move(layer));
    // The destructor must take the layer out of the list; otherwise the viewer would free it a
    // second time.
    delete listed;
  }
  EXPECT_TRUE(viewer.Items().empty());
}

// The list owns its layers: each is freed exactly once, by Delete, by a failed open or with
// the viewer (top first), and reordering moves them without freeing any.
TEST(ViewerState, TheListOwnsItsLayers) {
  std::vector<std::string> freed;
  // Writes its name to the shared vector when destroyed, which shows both the number and the order
  // of deletions. The vector must outlive the viewer, so it is declared before the inner block.
  class CountedLayer : public TestLayer {
   public:
    CountedLayer(const std::string& _name, std::vector<std::string>& _freed, bool _opens = true)
        : TestLayer(_name, {0, 0, 1, 1}), freedNames(_freed), opens(_opens) {}
    ~CountedLayer() override { freedNames.push_back(Name()); }
    void Open() override {
      if (!opens) throw EGIS_Exception("0082 cannot open", Name(), 0);
      TestLayer::Open();
    }

   private:
    std::vector<std::string>& freedNames;
    bool opens;
  };
  {
    TestViewer viewer;
    TGIS_LayerAbstract* a = viewer.Add(std::make_unique<CountedLayer>("a", freed));
    TGIS_LayerAbstract* b = viewer.Add(std::make_unique<CountedLayer>("b", freed));
    TGIS_LayerAbstract* c = viewer.Add(std::make_unique<CountedLayer>("c", freed));
    viewer.ReorderItems({c, a, b});
    EXPECT_EQ(viewer.Items(), (std::vector<TGIS_LayerAbstract*>{c, a, b}));
    viewer.ReorderItems({c, a});  // not the same layers: nothing changes
    EXPECT_EQ(viewer.Items().size(), 3u);
    viewer.Delete("a");
    EXPECT_EQ(freed, std::vector<std::string>{"a"});
    // Add opens the layer and has already taken ownership, so a failing Open frees the layer and
    // leaves the list as it was.
    EXPECT_THROW(viewer.Add(std::make_unique<CountedLayer>("broken", freed, false)), EGIS_Exception);
    EXPECT_EQ(freed, (std::vector<std::string>{"a", "broken"}));
    EXPECT_EQ(viewer.Items(), (std::vector<TGIS_LayerAbstract*>{c, b}));
  }
  // The end of the list is the top, so from {c, b} the viewer frees b before c.
  EXPECT_EQ(freed, (std::vector<std::string>{"a", "broken", "b", "c"}));
}

TEST(ViewerState, ZoomInTwips) {
  TestViewer viewer;
  viewer.AddLayer("a", {0, 0, 1000, 1000});
  viewer.SetZoom(2);
  EXPECT_DOUBLE_EQ(viewer.ZoomEx(), 30);  // 2 pixels at 96 dpi are 30 twips
  // One pixel is 1440 / 96 = 15 twips, so 45 twips give zoom 3.
  viewer.SetZoomEx(45);
  EXPECT_DOUBLE_EQ(viewer.Zoom(), 3);
}

TEST(ViewerState, NewRotationPointKeepsThePictureInPlace) {
  TestViewer viewer;
  viewer.AddLayer("a", {0, 0, 1000, 1000});
  viewer.SetVisibleExtent({400, 400, 600, 600});
  viewer.SetRotationAngle(0.3);
  // Where the centre appears in the window under the present rotation; moving the rotation point
  // must not shift it.
  const TGIS_Point before = viewer.MapToScreenEx(viewer.RotatedPoint(viewer.Center()));
  viewer.SetRotationPoint({700, 200});
  const TGIS_Point after = viewer.MapToScreenEx(viewer.RotatedPoint(viewer.Center()));
  EXPECT_NEAR(after.X, before.X, 1e-9);
  EXPECT_NEAR(after.Y, before.Y, 1e-9);
  // A call that did nothing would keep the picture too, so the point itself is checked as well.
  EXPECT_NE(viewer.RotationPoint().X, 0);
}
