// Drawing pixel layers on a viewer's device (offscreen): alpha thresholds and blending, the
// paint event, band counts and extents at the picture's edge, a zoom of 0, the choice between
// drawing directly and warping, and sources that deliver a band late or are interrupted.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/formats/picture_layer_fixtures.h"
#include "tests/formats/png_test_support.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/vector/drawing_viewer.h"

using picture_test::PngProbe;

namespace {

// Left half alpha 9, right half alpha 10, top rows alpha 128: all black.
uint32_t Thresholds(int32_t _x, int32_t _y) {
  const uint32_t alpha = _y < 5 ? 128 : (_x < 10 ? 9 : 10);
  return alpha << 24;
}
uint32_t Opaque(int32_t _x, int32_t _y) { return 0xFF000000u | static_cast<uint32_t>(_x << 8 | _y); }

// A PNG of `_size` pixels of one map unit with its world file, lying over (0, 0) .. (size, size),
// in a 200 x 200 viewer at zoom 1. At(column, row) reads the screen over that picture pixel.
struct Scene {
  ScratchFolder folder;
  vector_test::DrawingViewer viewer;
  PngProbe* layer = nullptr;

  Scene(int32_t _size, uint32_t (*_pixel)(int32_t, int32_t), bool _alpha,
        std::unique_ptr<PngProbe> _layer = std::make_unique<PngProbe>())
      : size(_size) {
    const std::string path = folder.File("p.png");
    png_test::WriteFile(path, png_test::Encode(png_test::Rgb(_size, _size, _alpha, _pixel)));
    picture_test::WriteWorld(folder.File("p.pgw"), 1, 0.5, _size - 0.5);
    std::unique_ptr<PngProbe> owned = std::move(_layer);
    owned->SetPath(path);
    layer = owned.get();
    viewer.Add(std::move(owned));
    viewer.SetZoom(1);
    viewer.CenterViewport({_size / 2.0, _size / 2.0});
  }
  TColor At(int _column, int _row) const {
    // The pixel whose top-left corner the picture pixel's corner maps onto.
    const TPoint p = viewer.MapToScreen({static_cast<double>(_column),
                                         static_cast<double>(size - _row)});
    const QRgb rgb = viewer.bitmap->Pixels()->pixel(p.X, p.Y);
    return static_cast<TColor>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
  }
  bool ScreenUntouched() const {
    const QImage& screen = *viewer.bitmap->Pixels();
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x)
        if (screen.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
  }
  int32_t size = 0;
};

// A source that has a band whole only after `requestsBeforeReady` area requests in all, and
// that can have the viewer interrupted at its `interruptAtRequest`-th request.
class LateSource : public PngProbe {
 public:
  void StartAreaRead(const TRect& _rect) override {
    requests.push_back(_rect);
    if (static_cast<int>(requests.size()) == interruptAtRequest) Viewer()->Interrupt();
  }
  void CheckAreaRead(bool _interrupted, bool& _ready, bool& _pending) override {
    toldInterrupted = toldInterrupted || _interrupted;
    _ready = static_cast<int>(requests.size()) >= requestsBeforeReady;
    _pending = false;
  }
  int requestsBeforeReady = 0;
  int interruptAtRequest = -1;
  std::vector<TRect> requests;
  bool toldInterrupted = false;
};

}  // namespace

TEST(PixelLayerDrawing, AlphaBelowTenIsDroppedUnlessBlended) {
  Scene scene(20, Thresholds, true);
  scene.viewer.SetCachedPaint(false);
  EXPECT_TRUE(scene.layer->DrawExtent(scene.viewer.VisibleExtent()));
  EXPECT_EQ(scene.layer->rowsNr, 1);
  EXPECT_EQ(scene.At(3, 8), 0xFFFFFFu);  // alpha 9: the screen stays white
  EXPECT_LE(scene.At(15, 8) & 0xFF, 1u);  // alpha 10: drawn
  // Blended (the viewer paints cached): 128 of black over white gives 127.
  Scene blended(20, Thresholds, true);
  blended.viewer.SetCachedPaint(true);
  EXPECT_TRUE(blended.layer->DrawExtent(blended.viewer.VisibleExtent()));
  EXPECT_EQ(blended.At(5, 2), 0x7F7F7Fu);
  EXPECT_NE(blended.At(3, 8), 0xFFFFFFu);
}

TEST(PixelLayerDrawing, PaintEventReplacesDrawing) {
  Scene scene(20, Opaque, false);
  int calls = 0;
  scene.layer->OnPaintLayer = [&](void*, TGIS_LayerAbstract*) { ++calls; };
  scene.layer->Paint();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(scene.At(5, 5), 0xFFFFFFu);
  scene.layer->OnPaintLayer = nullptr;
  scene.layer->Paint();
  EXPECT_NE(scene.At(5, 5), 0xFFFFFFu);
}

TEST(PixelLayerDrawing, BandCountsAndEdges) {
  Scene small(20, Opaque, false);
  EXPECT_TRUE(small.layer->DrawExtent(small.viewer.VisibleExtent()));
  EXPECT_EQ(small.layer->rowsNr, 1);  // fewer than 32 rows
  Scene large(120, Opaque, false);
  EXPECT_TRUE(large.layer->DrawExtent(large.viewer.VisibleExtent()));
  EXPECT_EQ(large.layer->rowsNr, 8);
  // Every band lands: rows of the picture hold their colours (red 0 lifted to 1, green the
  // column, blue the row).
  for (const int row : {1, 17, 60, 99})
    EXPECT_EQ(large.At(7, row), static_cast<TColor>(1 | 7 << 8 | row << 16)) << row;
  large.layer->SetAntialias(true);
  EXPECT_TRUE(large.layer->DrawExtent(large.viewer.VisibleExtent()));
  EXPECT_EQ(large.layer->rowsNr, 1);
  // An extent that only touches the picture's right edge draws the two-pixel widening only; one
  // beyond it draws nothing.
  Scene edge(120, Opaque, false);
  EXPECT_FALSE(edge.layer->DrawExtent({120.5, 0, 180, 120}));
  EXPECT_TRUE(edge.layer->DrawExtent({120, 0, 180, 120}));
  EXPECT_EQ(edge.At(119, 50), static_cast<TColor>(1 | 119 << 8 | 50 << 16));
  EXPECT_EQ(edge.At(116, 50), 0xFFFFFFu);
}

TEST(PixelLayerDrawing, ZoomZeroDrawsNothing) {
  Scene scene(20, Opaque, false);
  int calls = 0;
  scene.layer->OnPaintLayer = [&](void*, TGIS_LayerAbstract*) { ++calls; };
  scene.viewer.SetZoom(0);
  scene.layer->Paint();
  EXPECT_EQ(calls, 0);
  scene.layer->OnPaintLayer = nullptr;
  EXPECT_FALSE(scene.layer->DrawExtent({0, 0, 20, 20}));
  scene.layer->Paint();
  EXPECT_TRUE(scene.ScreenUntouched());
}

// A picture of one-degree pixels: another coordinate system that places it within a tenth of a
// pixel of its own is drawn directly (in bands); one that moves it, or a rotated viewer, warps
// (one band).
TEST(PixelLayerDrawing, WarpsOnlyWhereThePictureMoves) {
  const struct {
    int32_t layer, viewer;
    double rotation;
    bool warps;
  } cases[] = {
      {4326, 4326, 0, false},
      {4230, 4326, 0, false},  // ED50: a hundred metres, far below a tenth of a pixel
      {4326, 4326, 0.3, true},
      {4230, 4326, 0.3, true},
      {4326, 3857, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layer << " on " << c.viewer << ", rotated " << c.rotation);
    Scene scene(40, Opaque, false);
    scene.layer->SetCSByEPSG(c.layer);
    scene.viewer.SetCSByEPSG(c.viewer);
    const TGIS_Extent pe = scene.layer->ProjectedExtent();
    scene.viewer.SetZoom(150 / (pe.XMax - pe.XMin));
    scene.viewer.CenterViewport(GisExtentCenter(pe));
    scene.viewer.SetRotationAngle(c.rotation);
    EXPECT_EQ(scene.layer->NeedsWarping(), c.warps);
    EXPECT_TRUE(scene.layer->DrawExtent(scene.viewer.VisibleExtent()));
    EXPECT_EQ(scene.layer->rowsNr, c.warps ? 1 : 8);
    EXPECT_FALSE(scene.ScreenUntouched());
  }
}

TEST(PixelLayerDrawing, LateBandIsRedrawnUntilWhole) {
  auto owned = std::make_unique<LateSource>();
  LateSource* source = owned.get();
  source->requestsBeforeReady = 3;
  Scene scene(120, Opaque, false, std::move(owned));
  EXPECT_TRUE(scene.layer->DrawExtent(scene.viewer.VisibleExtent()));
  const int bands = scene.layer->rowsNr;
  EXPECT_EQ(bands, 8);
  // The first band is asked for three times (drawn after each answer), every other band once.
  ASSERT_EQ(static_cast<int>(source->requests.size()), bands + 2);
  for (int i : {1, 2}) EXPECT_TRUE(source->requests[i] == source->requests[0]) << i;
  EXPECT_FALSE(source->requests[3] == source->requests[0]);
  EXPECT_FALSE(source->toldInterrupted);
  for (const int row : {1, 60, 99})
    EXPECT_EQ(scene.At(7, row), static_cast<TColor>(1 | 7 << 8 | row << 16)) << row;
}

// Interrupted before any band reached the device the drawing reports nothing drawn; interrupted
// while a late band waits, it reports the pass already drawn. Either way the source is told.
TEST(PixelLayerDrawing, InterruptionStopsTheBandsAndTellsTheSource) {
  const struct {
    int interruptAtRequest;  // 0: before the drawing starts
    bool drawn;
    int requests;
  } cases[] = {{0, false, 1}, {2, true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interruptAtRequest);
    auto owned = std::make_unique<LateSource>();
    LateSource* source = owned.get();
    source->requestsBeforeReady = 3;
    source->interruptAtRequest = c.interruptAtRequest;
    Scene scene(120, Opaque, false, std::move(owned));
    scene.viewer.HourglassPrepare();
    if (c.interruptAtRequest == 0) scene.viewer.Interrupt();
    EXPECT_EQ(scene.layer->DrawExtent(scene.viewer.VisibleExtent()), c.drawn);
    scene.viewer.HourglassRelease();
    EXPECT_TRUE(source->toldInterrupted);
    EXPECT_EQ(static_cast<int>(source->requests.size()), c.requests);
    EXPECT_EQ(scene.ScreenUntouched(), !c.drawn);
  }
}
