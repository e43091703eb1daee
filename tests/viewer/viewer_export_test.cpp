// Exporting the map through the writer registry: the picture's size and widened extent, its
// tiles painted with the viewport moved onto them, grid tiles and their extents, unknown
// extensions, the size cap, and what a failing or aborted export leaves.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/exception.h"
#include "foundation/pixel_buffer.h"
#include "tests/viewer/painting_layer.h"
#include "viewer/paint_exception.h"
#include "viewer/raster_writers.h"

namespace {

// Runs the viewer's picture and grid exports against a writer that stores what it is given instead
// of making a file. The suite registers that writer once under two extensions, and the viewer
// creates it through the registry, so the tests never hold the object itself. Request, tiles and
// outcome therefore go into one static record, which has to be reset before each test and before
// each round whose counts matter. Most picture tests repeat their checks for both drawing back
// ends, and several compare the viewer's device, busy state and visible extent afterwards with
// those before the export.
constexpr uint32_t kGreen = 0x00FF00;

// What the recording writers of the test saw, shared by all of them.
struct Record {
  // Counts only writers built for a request; those made to list capabilities leave it alone, so
  // zero means that the export stopped before it needed a writer.
  int made = 0;
  viewer::RasterWriterRequest request;
  // Offsets in the order of writing, filled by both picture and grid tiles; entry i belongs to
  // entry i of `pictures` or `grids`.
  std::vector<std::pair<int32_t, int32_t>> tiles;
  std::vector<TGIS_PixelBuffer> pictures;
  std::vector<TGIS_GridArray> grids;
  bool finalized = false;
  bool discarded = false;
  // A text here makes the next picture write throw with it; empty lets writes succeed. Grid writes
  // ignore it.
  std::string failWrite;
};

// The static lives as long as the process and keeps its address, so a reference into it survives a
// reset but then shows the new, empty values.
Record& Seen() {
  static Record record;
  return record;
}

class RecordingWriter : public viewer::RasterWriter {
 public:
  // Used by the capability query: it leaves the shared record untouched, so asking for
  // capabilities does not count as an export.
  RecordingWriter() : capabilities(MakeCapabilities()) {}
  explicit RecordingWriter(const viewer::RasterWriterRequest& _r) : RecordingWriter() {
    ++Seen().made;
    Seen().request = _r;
  }
  // Width and height come from the shared record, not from the object, so a reset during an export
  // would change them to those of an empty request.
  int32_t Width() const override { return Seen().request.Width; }
  int32_t Height() const override { return Seen().request.Height; }
  // With 1024 a side, a picture of 2048 x 1024 arrives as two tiles and one of 2048 x 2048 as
  // four. The grid export cuts its tiles at 512 in spite of this value.
  int32_t WriteTileWidth() const override { return 1024; }
  int32_t WriteTileHeight() const override { return 1024; }
  const std::vector<std::unique_ptr<TGIS_PixelCapabilities>>& Capabilities() const override {
    return capabilities;
  }
  void SetOnBusy(TGIS_BusyEvent) override {}
  void Write(int32_t _x, int32_t _y, const TGIS_PixelBuffer& _bmp) override {
    // Throws before anything is recorded, so a failed write leaves no entry in `tiles` or
    // `pictures`.
    if (!Seen().failWrite.empty()) throw EGIS_Exception(Seen().failWrite, "", 0);
    Seen().tiles.emplace_back(_x, _y);
    Seen().pictures.push_back(_bmp);
  }
  void WriteGrid(int32_t _x, int32_t _y, const TGIS_GridArray& _grd) override {
    Seen().tiles.emplace_back(_x, _y);
    Seen().grids.push_back(_grd);
  }
  void FinalizeWrite() override { Seen().finalized = true; }
  // A discard that follows a completed export leaves the flag false; true means that the writer
  // was dropped without having been finalized.
  void Discard() override { Seen().discarded = !Seen().finalized; }

 private:
  // The order matters: the capability test expects two entries with the 8 bit grayscale one
  // second.
  static std::vector<std::unique_ptr<TGIS_PixelCapabilities>> MakeCapabilities() {
    std::vector<std::unique_ptr<TGIS_PixelCapabilities>> list;
    list.push_back(std::make_unique<TGIS_PixelCapabilities>(pf24bit, false, 0,
                                                            gisCompressionTypeNone));
    list.push_back(std::make_unique<TGIS_PixelCapabilities>(pf8bit, true, 1,
                                                            gisCompressionTypeNone));
    return list;
  }
  // Held as a member because Capabilities() hands out a reference, which must stay valid while the
  // writer lives.
  std::vector<std::unique_ptr<TGIS_PixelCapabilities>> capabilities;
};

// A raster layer that holds `value` in every cell whose centre lies within its extent.
class GridLayer : public TestLayer {
 public:
  GridLayer(const std::string& _name, TGIS_Extent _extent, float _value)
      : TestLayer(_name, _extent), value(_value) {}
  bool IsPixelLayer() const override { return true; }
  // Needs at least one row, since the first row gives the column count. Cells outside the layer
  // keep the value they came with, which lets several layers fill one grid in turn.
  bool GetGrid(const TGIS_Extent& _extent, TGIS_GridArray& _grid) override {
    const double dx = (_extent.XMax - _extent.XMin) / _grid[0].size();
    const double dy = (_extent.YMax - _extent.YMin) / _grid.size();
    for (size_t r = 0; r < _grid.size(); ++r)
      for (size_t c = 0; c < _grid[r].size(); ++c) {
        const double x = _extent.XMin + (c + 0.5) * dx;
        // Row 0 is the northernmost, so y falls as r grows. For 100 units in 4 rows the centres
        // lie at 87.5, 62.5, 37.5 and 12.5.
        const double y = _extent.YMax - (r + 0.5) * dy;
        // The comparisons are strict, so a centre exactly on the layer's edge is left unfilled.
        if (x > Extent().XMin && x < Extent().XMax && y > Extent().YMin && y < Extent().YMax)
          _grid[r][c] = value;
      }
    // True even when no cell centre fell into the layer.
    return true;
  }
  float value;
};

class ViewerExport : public ::testing::Test {
 protected:
  // Each entry has two factories: one without arguments for listing capabilities, and one taking
  // the request for a real export. The kind keeps pictures and grids apart.
  static void SetUpTestSuite() {
    for (const auto& [extension, kind] :
         {std::pair{".rec", viewer::RasterWriterKind::Picture},
          std::pair{".recg", viewer::RasterWriterKind::Grid}})
      viewer::RegisterRasterWriter(
          {extension, kind, [] { return std::make_unique<RecordingWriter>(); },
           [](const viewer::RasterWriterRequest& _r) {
             return std::make_unique<RecordingWriter>(_r);
           },
           {}});
  }
  void SetUp() override {
    // The record outlives a test, so without this reset the counts and tiles of the previous test
    // would be seen here.
    Seen() = Record();
    viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 100, 100}, kGreen));
    viewer.FullExtent();
    // Kept so that a test can check that the export put the viewport back.
    before = viewer.VisibleExtent();
  }

  // The tile index follows the order of writing, and the coordinates are relative to that tile. A
  // tile that was not written makes at() throw, which fails the test.
  uint32_t PixelOf(size_t _tile, int _x, int _y) {
    return Seen().pictures.at(_tile).Pixel(_x, _y).ToColor();
  }

  TestViewer viewer{400, 300};
  TGIS_Extent before{};
};

TEST_F(ViewerExport, SquareExtentIsWidenedToThePictureAndPaintedInTiles) {
  for (const TGIS_GdiType type : {gisGDI32, gisGDIPLUS}) {
    SCOPED_TRACE(type);
    Seen() = Record();
    viewer.SetGDIType(type);
    // The upper-case extension must find the writer registered as ".rec". A picture twice as wide
    // as high needs 200 units for its 100 of height, so 50 are added on each side.
    viewer.ExportToImage("map.REC", {0, 0, 100, 100}, 2048, 1024, 75, 1, 150);
    ASSERT_EQ(Seen().made, 1);
    const viewer::RasterWriterRequest& r = Seen().request;
    EXPECT_EQ(r.Width, 2048);
    EXPECT_EQ(r.Height, 1024);
    EXPECT_DOUBLE_EQ(r.Extent.XMin, -50);
    EXPECT_DOUBLE_EQ(r.Extent.XMax, 150);
    EXPECT_DOUBLE_EQ(r.Extent.YMin, 0);
    EXPECT_DOUBLE_EQ(r.Extent.YMax, 100);
    EXPECT_EQ(std::tie(r.Compression, r.Subformat, r.Dpi), std::make_tuple(75, 1, 150));
    using Tiles = std::vector<std::pair<int32_t, int32_t>>;
    // Both tiles are full size, as 2048 is exactly two times 1024.
    EXPECT_EQ(Seen().tiles, (Tiles{{0, 0}, {1024, 0}}));
    // The map covers the middle half of the picture: columns 512 to 1535.
    EXPECT_EQ(PixelOf(0, 500, 512), 0xFFFFFFu);
    EXPECT_EQ(PixelOf(0, 530, 512), kGreen);
    // Column 500 of the second tile is picture column 1524, still inside the map; column 530 below
    // is 1554, beyond it.
    EXPECT_EQ(PixelOf(1, 500, 10), kGreen);
    EXPECT_EQ(PixelOf(1, 530, 1000), 0xFFFFFFu);
    EXPECT_TRUE(Seen().finalized);
    // Everything the export switched is back.
    EXPECT_EQ(viewer.Device(), gisDeviceWindow);
    EXPECT_FALSE(viewer.IsBusy());
    EXPECT_FALSE(viewer.InPaint());
    EXPECT_TRUE(GisExtentsEqual(viewer.VisibleExtent(), before));
  }
}

// A handler before the export's paint gets a device bound to its canvas for the call, on both
// back ends, and the binding ends with the call.
TEST_F(ViewerExport, TheHandlerBeforeThePaintGetsABoundCanvas) {
  for (const TGIS_GdiType type : {gisGDI32, gisGDIPLUS}) {
    SCOPED_TRACE(type);
    viewer.SetGDIType(type);
    TGIS_GDI* seen = nullptr;
    bool bound = false;
    TCanvas* canvas = nullptr;
    viewer.OnBeforePaint = [&](void*) {
      seen = viewer.Canvas();
      bound = seen != nullptr && seen->AssignedCanvas();
      canvas = viewer.VclCanvas();
    };
    viewer.ExportToImage("map.rec", {0, 0, 100, 100}, 200, 100, 75, 1, 150);
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(bound);
    EXPECT_EQ(canvas, seen->Canvas());
    EXPECT_EQ(viewer.Canvas(), seen) << "the window's device after the export";
    if (type == gisGDIPLUS) {
      EXPECT_FALSE(seen->AssignedCanvas()) << "released after the call";
    }
    // The handler captures this round's locals by reference, so it must be removed before they go
    // out of scope.
    viewer.OnBeforePaint = nullptr;
  }
}

TEST_F(ViewerExport, PaintingTheWindowFirstLeavesEveryTileWhole) {
  // Like shapes that clip their rings, the layer sets the clip it read back when it is done: no
  // tile may keep the clip of the window (400 x 300) painted before, on either back end.
  auto* map = static_cast<PaintingLayer*>(viewer.Get("map"));
  map->onPaint = [&] {
    TGIS_GDI* device = viewer.Canvas();
    device->SetClip(device->ClipRect());
  };
  for (const TGIS_GdiType type : {gisGDI32, gisGDIPLUS}) {
    SCOPED_TRACE(type);
    Seen() = Record();
    viewer.SetGDIType(type);
    // The window paint has to come first: it gives the device a clip of 400 x 300 that the export
    // could otherwise carry into its tiles.
    viewer.PaintFull();
    viewer.ExportToImage("map.rec", {0, 0, 100, 100}, 2048, 2048, 75, 1, 150);
    ASSERT_EQ(Seen().pictures.size(), 4u);
    // The three points lie outside 400 x 300 in both directions, in height only, and in width
    // only, so a leftover clip on either axis would show.
    for (size_t t = 0; t < 4; ++t)
      for (const auto& [x, y] : {std::pair{1000, 1000}, std::pair{500, 1000}, std::pair{1000, 10}})
        EXPECT_EQ(PixelOf(t, x, y), kGreen) << "tile " << t << " at " << x << ", " << y;
    // A window grown after a paint is drawn whole as well.
    viewer.SetWindowClientSize({800, 600});
    viewer.FullExtent();
    viewer.PaintFull();
    EXPECT_EQ(WindowPixel(viewer, 650, 550), kGreen);
    // Back to the small window, so that the second back end starts from the same clip as the
    // first.
    viewer.SetWindowClientSize({400, 300});
    viewer.FullExtent();
  }
}

TEST_F(ViewerExport, EachTileDrawsTheShapesAsFarAsThePictureSizeAroundIt) {
  auto* map = static_cast<PaintingLayer*>(viewer.Get("map"));
  std::vector<TGIS_Extent> drawn;
  // Collects the extent the layer is asked to draw, one entry for each tile painted.
  map->onPaint = [&] { drawn.push_back(map->PaintExtent({})); };
  // 2048 x 1024 pixels over (-50, 0, 150, 100): 10.24 pixels per unit, tiles of 1024.
  viewer.ExportToImage("map.rec", {0, 0, 100, 100}, 2048, 1024, 75, 1, 150);
  ASSERT_EQ(drawn.size(), 2u);
  // The first tile (-50, 0, 50, 100) grown by 512 pixels and the picture's 2048 x 1024.
  EXPECT_NEAR(drawn[0].XMin, -50 - 2560 / 10.24, 1e-9);
  EXPECT_NEAR(drawn[0].XMax, 50 + 2560 / 10.24, 1e-9);
  EXPECT_NEAR(drawn[0].YMin, 0 - 1536 / 10.24, 1e-9);
  EXPECT_NEAR(drawn[0].YMax, 100 + 1536 / 10.24, 1e-9);
  // The second tile starts at 50, so its left side is 50 - 250 = -200.
  EXPECT_NEAR(drawn[1].XMin, 50 - 2560 / 10.24, 1e-9);
}

TEST_F(ViewerExport, ShortFormAndDerivedSides) {
  viewer.ExportToImage("a.rec", {0, 0, 100, 50});
  // The short form keeps a square of 1024 although the extent is twice as wide as high; sides are
  // derived only when zero is passed for them, as below.
  EXPECT_EQ(std::tie(Seen().request.Width, Seen().request.Height), std::make_tuple(1024, 1024));
  EXPECT_EQ(std::tie(Seen().request.Compression, Seen().request.Subformat, Seen().request.Dpi),
            std::make_tuple(90, 0, 300));
  viewer.ExportToImage("a.rec", {0, 0, 100, 50}, 0, 0, 90, 0, 300);
  EXPECT_EQ(std::tie(Seen().request.Width, Seen().request.Height), std::make_tuple(2048, 1024));
  viewer.ExportToImage("a.rec", {0, 0, 100, 50}, 300, 0, 90, 0, 300);
  // The missing height follows the extent's proportions: 300 * 50 / 100 = 150.
  EXPECT_EQ(std::tie(Seen().request.Width, Seen().request.Height), std::make_tuple(300, 150));
  // Nothing for an empty extent.
  Seen() = Record();
  viewer.ExportToImage("a.rec", GisMakeEmptyExtent());
  viewer.ExportToGrid("a.recg", GisMakeEmptyExtent());
  EXPECT_EQ(Seen().made, 0);
}

TEST_F(ViewerExport, UnknownExtensionsAreRefused) {
  // Checks the whole message, so the calls passed in must use the name "map.xyz".
  const auto expect0036 = [](auto&& _call) {
    try {
      _call();
      ADD_FAILURE() << "no error";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(std::string(e.what()), "0036 Unrecognized file extension for \"map.xyz\"");
    }
  };
  expect0036([&] { viewer.ExportToGrid("map.xyz", {0, 0, 1, 1}); });
  expect0036([&] { viewer.ExportToImageCapabilities("map.xyz"); });
  expect0036([&] { viewer.ExportToGridCapabilities("map.xyz"); });
  // A picture writer does not write grids, nor a grid writer pictures.
  EXPECT_THROW(viewer.ExportToGrid("map.rec", {0, 0, 1, 1}), EGIS_Exception);
  EXPECT_THROW(viewer.ExportToImageCapabilities("map.recg"), EGIS_Exception);
  // Without a handler the picture export raises; with one the handler hears of it.
  expect0036([&] { viewer.ExportToImage("map.xyz", {0, 0, 1, 1}); });
  std::vector<std::string> reported;
  viewer.OnPaintException = [&](void*, const EGIS_PaintException& _e) {
    reported.emplace_back(_e.what());
  };
  EXPECT_NO_THROW(viewer.ExportToImage("map.xyz", {0, 0, 1, 1}));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("0036"), std::string::npos) << reported[0];
  // The reported error must still end the busy state, as the export returns normally here.
  EXPECT_FALSE(viewer.IsBusy());

  const auto listed = viewer.ExportToImageCapabilities("x.REC");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[1]->PixelFormat(), pf8bit);
  EXPECT_TRUE(listed[1]->GrayScale());
}

TEST_F(ViewerExport, SizesBeyondTheCapAreRefusedBeforeAWriterIsMade) {
  // One side of 40000 with few pixels, 400 million pixels from shorter sides, and a negative side:
  // each must be refused for itself.
  for (const auto& [w, h] : {std::pair{40000, 10}, {20000, 20000}, {-5, 10}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    try {
      viewer.ExportToImage("a.rec", {0, 0, 1, 1}, w, h, 90, 0, 300);
      ADD_FAILURE() << "picture accepted";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, 4), "0110");
    }
    EXPECT_THROW(viewer.ExportToGrid("a.recg", {0, 0, 1, 1}, w, h, 90, 0), EGIS_Exception);
  }
  EXPECT_EQ(Seen().made, 0);
}

TEST_F(ViewerExport, FailingWriterLeavesNoFileAndRestoresTheViewer) {
  Seen().failWrite = "disk full";
  // No OnPaintException handler is set, so the writer's exception reaches the caller.
  EXPECT_THROW(viewer.ExportToImage("a.rec", {0, 0, 100, 100}, 2048, 1024, 90, 0, 300),
               EGIS_Exception);
  EXPECT_FALSE(Seen().finalized);
  EXPECT_TRUE(Seen().discarded);
  EXPECT_EQ(viewer.Device(), gisDeviceWindow);
  EXPECT_FALSE(viewer.IsBusy());
  EXPECT_FALSE(viewer.InPaint());
  EXPECT_TRUE(GisExtentsEqual(viewer.VisibleExtent(), before));
}

TEST_F(ViewerExport, GridOfAThousandCellsIsWrittenInFourTiles) {
  viewer.Add(std::make_unique<GridLayer>("left", TGIS_Extent{0, 0, 50, 100}, 7.0f));
  std::vector<std::pair<int32_t, int32_t>> busy;
  viewer.OnBusy = [&](void*, int32_t _pos, int32_t _end, bool&) { busy.emplace_back(_pos, _end); };
  viewer.ExportToGrid("a.recg", {0, 0, 100, 100}, 1000, 1000, 90, 0);
  using Tiles = std::vector<std::pair<int32_t, int32_t>>;
  // Columns of tiles, each from the north.
  EXPECT_EQ(Seen().tiles, (Tiles{{0, 0}, {0, 512}, {512, 0}, {512, 512}}));
  // The busy maximum counts whole tiles only; the start and the end are reported as ever.
  EXPECT_EQ(busy, (Tiles{{0, -1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {-1, -1}}));
  ASSERT_EQ(Seen().grids.size(), 4u);
  for (const TGIS_GridArray& g : Seen().grids) {
    // The outer tiles are full size too, though only 1000 - 512 = 488 of their rows or columns lie
    // in the grid.
    ASSERT_EQ(g.size(), 512u);
    ASSERT_EQ(g[0].size(), 512u);
  }
  // Cell 499 lies left of x = 50, cell 500 right of it; beyond the layer no value is -99999.
  EXPECT_EQ(Seen().grids[0][10][499], 7.0f);
  EXPECT_EQ(Seen().grids[0][10][500], -99999.0f);
  // Row 487 of the lower tile is row 512 + 487 = 999, the last of the grid.
  EXPECT_EQ(Seen().grids[1][487][499], 7.0f);
  EXPECT_EQ(Seen().grids[2][0][0], -99999.0f);
  EXPECT_TRUE(Seen().finalized);
  EXPECT_FALSE(viewer.IsBusy());
}

TEST_F(ViewerExport, AbortedGridLeavesNoFile) {
  // Position 2 is reported after the second tile, so two tiles are written before the abort takes
  // effect.
  viewer.OnBusy = [&](void*, int32_t _pos, int32_t, bool& _abort) { _abort = _pos == 2; };
  viewer.ExportToGrid("a.recg", {0, 0, 100, 100}, 1000, 1000, 90, 0);
  EXPECT_EQ(Seen().tiles.size(), 2u);
  EXPECT_FALSE(Seen().finalized);
  // An abort raises nothing: the call returns normally and only the discard shows it.
  EXPECT_TRUE(Seen().discarded);
  EXPECT_FALSE(viewer.IsBusy());
}

TEST_F(ViewerExport, GetGridAsksTheRasterLayersInOrder) {
  TGIS_GridArray grid(4, TGIS_SingleArray(4, -99999.0f));
  // The fixture's own map layer supplies no grid, so the answer is false until a raster layer is
  // added.
  EXPECT_FALSE(viewer.GetGrid({0, 0, 100, 100}, grid));
  viewer.Add(std::make_unique<GridLayer>("low", TGIS_Extent{0, 0, 100, 100}, 1.0f));
  viewer.Add(std::make_unique<GridLayer>("high", TGIS_Extent{0, 0, 50, 100}, 2.0f));
  EXPECT_TRUE(viewer.GetGrid({0, 0, 100, 100}, grid));
  // The later layer overwrites the earlier where it has cells: the centres 12.5 and 37.5 lie in
  // "high", while 62.5 and 87.5 keep the 1 of "low".
  EXPECT_EQ(grid[0], (TGIS_SingleArray{2, 2, 1, 1}));
}

}  // namespace
