// The warping object: the request it prepares (work raster, mesh, zoom), the source area under
// a projection with a central meridian, the triangle maps, the warped fills with no-data and a
// cutting polygon, and the projected extent's cell grid.

#include "formats/raster/trans_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/formats/trans_test_support.h"
#include "tests/viewer/test_layer.h"
#include "viewer/layers/layer_transform.h"

using pixel_test::PixelProbe;
using trans_test::Polygon;
using trans_test::Ramp;
using trans_test::ShiftTransform;

namespace {

constexpr float kNoData = -99999.0f;

bool Blank(const TGIS_PixelBuffer& _bitmap) {
  for (int32_t y = 0; y < _bitmap.Height(); ++y)
    for (int32_t x = 0; x < _bitmap.Width(); ++x)
      if (!(_bitmap.Pixel(x, y) == TGIS_PixelBGR{})) return false;
  return true;
}

}  // namespace

TEST(TransClass, WorkRasterZoomAndMeshFollowTheRequest) {
  auto layer = Ramp(1000, 1000, {0, 0, 1000, 1000});
  T_TransClass trans(*layer);
  // 1,000 source pixels drawn 300 wide and 100 high.
  trans.PrepareRequest({0, 0, 1000, 1000}, 300, 100);
  const T_TransRequest& r = trans.Request();
  EXPECT_DOUBLE_EQ(r.zoomX, 0.3);
  EXPECT_EQ(r.iowidth, 300);
  EXPECT_EQ(r.ioheight, 100);
  EXPECT_EQ(r.pcols_max, 30);
  EXPECT_EQ(r.prows_max, 33);
  // Halves go to the even neighbour.
  for (const auto& [width, cols] : {std::pair{25, 2}, std::pair{35, 4}}) {
    trans.PrepareRequest({0, 0, 1000, 1000}, width, 100);
    EXPECT_EQ(trans.Request().iowidth, width);
    EXPECT_EQ(trans.Request().pcols_max, cols) << width;
  }
}

TEST(TransClass, EmptyOrHostileRequestsGiveNothing) {
  auto layer = Ramp(20, 20, {0, 0, 20, 20});
  T_TransClass trans(*layer);
  const double nan = std::nan("");
  const TGIS_Extent requests[] = {
      {nan, 0, 10, 10}, {0, 0, 1e300, 1e300}, {30, 0, 40, 10}, {0, 0, 0, 10}};
  for (const TGIS_Extent& e : requests) {
    trans.PrepareRequest(e, 10, 10);
    EXPECT_EQ(trans.Request().iowidth, 0);
  }
  trans.PrepareRequest({0, 0, 10, 10}, 0, 10);
  EXPECT_EQ(trans.Request().iowidth, 0);

  // The same through the public entries and with hostile cutting polygons.
  TGIS_PixelBuffer bitmap(8, 8);
  TGIS_GridArray grid(8, TGIS_SingleArray(8, 1));
  layer->SetCuttingPolygon(Polygon("POLYGON((0 0,1e300 0,1e300 1e300,0 0))"));
  EXPECT_FALSE(layer->GetBitmap({nan, nan, nan, nan}, bitmap));
  EXPECT_TRUE(layer->GetBitmap({0, 0, 20, 20}, bitmap));
  std::string many = "MULTIPOLYGON(";
  for (int i = 0; i < 500; ++i) many += (i ? "," : "") + std::string("((0 0,20 0,20 20,0 0))");
  layer->SetCuttingPolygon(Polygon((many + ")").c_str()));
  EXPECT_TRUE(layer->GetGrid({0, 0, 20, 20}, grid));
  TGIS_GridArray empty;
  EXPECT_FALSE(layer->GetGrid({0, 0, 20, 20}, empty));
  layer->WarpToGrid(grid, {0, 0, 20, 20}, 100, 100);
}

TEST(TransClass, TrianglesReproduceAnAffineMappingAtCellCorners) {
  // A picture turned by its world file: an affine placement.
  auto layer = Ramp(60, 30, {0, 0, 60, 30});
  layer->SetWorld(0.8, 0.6, 0.6, -0.8, 100.5, 200.5);
  layer->SetUp();
  layer->RecalcProjectedExtent();
  ASSERT_TRUE(layer->BaseRotation());
  T_TransClass trans(*layer);
  trans.PrepareRequest(layer->ProjectedExtent(), 30, 60);
  const T_TransRequest& r = trans.Request();
  ASSERT_GT(r.iowidth, 0);
  int cells = 0;
  for (int32_t i = 0; i <= r.prows_max; ++i)
    for (int32_t k = 0; k <= r.pcols_max; ++k) {
      const T_TransClass::Corners corners = trans.CellCorners(i, k);
      if (trans.PrepareCell(corners) != T_TransClass::CellUse::Usable) continue;
      ++cells;
      // Every output pixel of the window lands where the inverse placement puts it.
      for (int64_t row = trans.RowStart(); row <= trans.RowStop(); ++row)
        for (int64_t col = trans.ColStart(); col <= trans.ColStop(); ++col) {
          TGIS_Point s;
          if (!trans.CellToSource({double(col - trans.ColStart()), double(row - trans.RowStart())},
                                  s))
            continue;
          // Output pixel -> output space -> image plane -> work raster.
          double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
          for (const TGIS_Point& c : corners) {
            const TGIS_Point m = trans.ProjectPoint(c);
            minX = std::min(minX, m.X), maxX = std::max(maxX, m.X);
            minY = std::min(minY, m.Y), maxY = std::max(maxY, m.Y);
          }
          const double lpw = (maxX - minX) / (trans.ColStop() - trans.ColStart() + 1);
          const double lph = (maxY - minY) / (trans.RowStop() - trans.RowStart() + 1);
          const TGIS_Point out{minX + (col - trans.ColStart()) * lpw,
                               minY + (row - trans.RowStart()) * lph};
          const TGIS_Point plane = layer->MapToPlane(out);
          EXPECT_NEAR(s.X, (plane.X - r.ur_up_extent.XMin) / r.w - 0.5, 1e-6);
          EXPECT_NEAR(s.Y, (plane.Y - r.ur_up_extent.YMin) / r.h - 0.5, 1e-6);
        }
    }
  EXPECT_GT(cells, 0);
}

TEST(TransClass, CellsAcrossASeamArePulledBackOrLeftToTheirQuarters) {
  // A rectification that throws part of the plane west of x = 0 (below y = 0 too, with
  // `lowOnly`) a hundred units east, as a map throws a place across its seam.
  class Seam : public TGIS_Transform {
   public:
    explicit Seam(bool _lowOnly) : lowOnly(_lowOnly) {}
    bool MustSave() const override { return false; }
    void Transform3D_Ref(TGIS_Point3D& _ptg) override {
      if (_ptg.X < 0 && (!lowOnly || _ptg.Y < 0)) _ptg.X += 100;
    }
    void Untransform3D_Ref(TGIS_Point3D& _ptg) override {
      if (_ptg.X > 50) _ptg.X -= 100;
    }
    void SaveToFile(const std::string&) override {}

   private:
    bool lowOnly;
  };
  const T_TransClass::Corners across{TGIS_Point{-1, -1}, TGIS_Point{-1, 2}, TGIS_Point{1, 2},
                                     TGIS_Point{1, -1}};
  struct Case {
    bool lowOnly;
    T_TransClass::CellUse use;
  };
  // One corner thrown: the cell folds, and that corner is pulled along the bottom side towards
  // the lower right, a twentieth at a time, until its place comes back to its side of x = 0 (at
  // x = 0): the cell then spans two units of the output, not a hundred. Both western corners
  // thrown: the cell turns against the rest of the mapping, which is no mirror but a jump, and
  // is left to its quarters.
  for (const Case c : {Case{true, T_TransClass::CellUse::Usable},
                       Case{false, T_TransClass::CellUse::Unmapped}}) {
    SCOPED_TRACE(c.lowOnly);
    auto layer = Ramp(40, 40, {-20, -20, 20, 20});
    layer->SetTransform(std::make_unique<Seam>(c.lowOnly));
    layer->Transform()->SetActive(true);
    T_TransClass trans(*layer);
    trans.PrepareRequest({-20, -20, 20, 20}, 40, 40);
    ASSERT_GT(trans.Request().iowidth, 0);
    ASSERT_EQ(trans.Request().orientation, 1);
    ASSERT_EQ(trans.PrepareCell(across), c.use);
    if (c.use == T_TransClass::CellUse::Usable) EXPECT_LE(trans.ColStop() - trans.ColStart(), 3);
  }
}

TEST(TransClass, GridFillWeighsThePixelsWithDataAsGdalwarpDoes) {
  // 3 x 3 pixels (rows from the north), three without data; ten cells a pixel, warped (the
  // cutting polygon takes the grid through the warping object).
  auto layer = std::make_unique<PixelProbe>();
  layer->Build("", {0, 0, 3, 3}, 3, 3, true, 0);
  layer->impGrid = {{kNoData, kNoData, 30}, {kNoData, 50, 60}, {70, 80, 90}};
  layer->SetCuttingPolygon(Polygon("POLYGON((-1 -1,4 -1,4 4,-1 4,-1 -1))"));
  TGIS_GridArray grid(30, TGIS_SingleArray(30, kNoData));
  ASSERT_TRUE(layer->GetGrid({0, 0, 3, 3}, grid));
  // gdalwarp -r bilinear's cells (column, row from the north): each weighs the four pixels about
  // its centre that hold data, their weights normalised, and has none only where the pixel under
  // its centre has none, however much weight the others lose.
  struct Cell {
    int column, row;
    float value;
  };
  const Cell cells[] = {
      // On the 50 with three of its four neighbours (0.70 and 0.58 of the weight) without data.
      {10, 10, 50}, {11, 11, 50}, {14, 14, 50},
      // On pixels without data, with 0.70, 0.48 and 0.19 of the weight on pixels with data.
      {19, 9, kNoData}, {15, 9, kNoData}, {7, 12, kNoData},
      // The 0.19 of a neighbour without data shared out.
      {12, 17, 58.46154022216797f},
      // Along the edges and in a corner.
      {5, 25, 70.5f}, {25, 5, 31.5f}, {29, 29, 90}};
  for (const Cell& c : cells)
    EXPECT_NEAR(grid[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)], c.value, 1e-4)
        << c.column << " " << c.row;
}

TEST(TransClass, CuttingPolygonHoleIsSkippedAndItsOutlineWritten) {
  auto layer = Ramp(40, 40, {0, 0, 40, 40});
  layer->SetCuttingPolygon(
      Polygon("POLYGON((5 5,35 5,35 35,5 35,5 5),(15 15,25 15,25 25,15 25,15 15))"));
  T_TransClass trans(*layer);
  trans.BuildCutMask({0, 0, 40, 40}, 40, 40);
  const foundation::ByteGrid* mask = trans.CutMask();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->Cell(10, 10), 0);  // inside
  EXPECT_NE(mask->Cell(20, 20), 0);  // the hole
  EXPECT_NE(mask->Cell(2, 2), 0);    // outside
  EXPECT_EQ(mask->Cell(5, 20), 0);   // on the outer outline
  EXPECT_EQ(mask->Cell(15, 20), 0);  // on the hole's outline

  TGIS_PixelBuffer bitmap(40, 40);
  const TGIS_PixelBGR marker{7, 8, 9};
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) bitmap.SetPixel(x, y, marker);
  ASSERT_TRUE(layer->GetBitmap({0, 0, 40, 40}, bitmap));
  // Bitmap rows count from the north.
  EXPECT_EQ(bitmap.Pixel(20, 19), marker);
  EXPECT_EQ(bitmap.Pixel(2, 37), marker);
  EXPECT_NE(bitmap.Pixel(10, 29), marker);

  // An inactive rectification uses no cutting polygon.
  layer->SetTransform(std::make_unique<ShiftTransform>());
  layer->Transform()->SetActive(false);
  EXPECT_EQ(T_TransClass(*layer).CuttingPolygon(), nullptr);
  layer->Transform()->SetActive(true);
  EXPECT_NE(T_TransClass(*layer).CuttingPolygon(), nullptr);
}

TEST(TransClass, ProjectedCellGridKeepsTheCellCount) {
  TestViewer viewer;
  auto owned = Ramp(1000, 1000, {0, 0, 1000, 1000});
  PixelProbe* layer = owned.get();
  viewer.Add(std::move(owned));
  // A rotation by a quarter turns a square into a square: 1000 x 1000 again.
  viewer.SetRotationAngle(std::numbers::pi / 2);
  layer->RecalcProjectedExtent();
  EXPECT_EQ(layer->CellWidth(), 1000);
  EXPECT_EQ(layer->CellHeight(), 1000);
  // A plane twice as wide as high, turned upright: twice as high as wide on the viewer.
  layer->SetWorld(2, 0, 0, -1, 1, 999.5);
  layer->SetUp();
  layer->RecalcProjectedExtent();
  EXPECT_EQ(layer->CellWidth(), 707);
  EXPECT_EQ(layer->CellHeight(), 1414);
  const double sx = layer->ScaleX();
  layer->RecalcProjectedExtent();
  EXPECT_EQ(layer->CellHeight(), 1414);
  EXPECT_EQ(layer->ScaleX(), sx);
  // The angle alone changes: a full computation (at 45 degrees the cells follow the box).
  viewer.SetRotationAngle(std::numbers::pi / 4);
  layer->RecalcProjectedExtent();
  EXPECT_NE(layer->CellWidth(), 707);
}

TEST(TransClass, GeographicSourceIsSplitWhereTheViewersMapIsCutAndReadWhole) {
  // A world in tenths of a degree; the request spans 341 degrees of a Mercator around its
  // meridian, so that the widened source area reaches round the world.
  const auto mercator = [](int _meridian) {
    return "PROJCS[\"Mercator\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\","
           "6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],"
           "PROJECTION[\"Mercator_1SP\"],PARAMETER[\"central_meridian\"," +
           std::to_string(_meridian) +
           "],PARAMETER[\"scale_factor\",1],PARAMETER[\"false_easting\",0],"
           "PARAMETER[\"false_northing\",0],UNIT[\"metre\",1]]";
  };
  struct Case {
    int meridian;
    // Where the map is cut inside the picture, or none.
    std::vector<double> cuts;
  };
  for (const Case& c : {Case{20, {-160}}, Case{-100, {80}}, Case{0, {}}}) {
    SCOPED_TRACE(c.meridian);
    TestViewer viewer;
    viewer.SetCSByWKT(mercator(c.meridian));
    auto owned = Ramp(3600, 10, {-180, -60, 180, 60});
    PixelProbe* layer = owned.get();
    layer->SetCSByEPSG(4326);
    viewer.Add(std::move(owned));
    layer->RecalcProjectedExtent();
    ASSERT_GT(viewer.CS()->EPSG(), 0);
    T_TransClass trans(*layer);
    trans.PrepareRequest({-1.9e7, -5e6, 1.9e7, 5e6}, 400, 300);
    ASSERT_EQ(trans.PieceCount(), static_cast<int32_t>(c.cuts.size()) + 1);
    // The meshes of the pieces meet at the cuts, a hair apart, and cover the picture between.
    double covered = 0;
    for (int32_t k = 0; k < trans.PieceCount(); ++k) {
      trans.PreparePiece(k);
      const T_TransRequest& r = trans.Request();
      ASSERT_GT(r.iowidth, 0) << k;
      covered += r.mesh.XMax - r.mesh.XMin;
      for (const double cut : c.cuts) {
        EXPECT_FALSE(r.mesh.XMin < cut && cut < r.mesh.XMax) << k;
        // The work raster reaches past a cut, for the lookups beside it.
        if (std::abs(r.mesh.XMin - cut) < 1e-6) EXPECT_LT(r.ur_up_extent.XMin, cut - 0.4) << k;
        if (std::abs(r.mesh.XMax - cut) < 1e-6) EXPECT_GT(r.ur_up_extent.XMax, cut + 0.4) << k;
      }
    }
    EXPECT_NEAR(covered, 360, 1e-6);
  }
}

TEST(TransClass, CellGridOfAWiderProjectedExtentKeepsTheCellCount) {
  // A rectification doubling the width: 1000 x 1000 cells become 1414 x 707.
  class Widening : public TGIS_Transform {
   public:
    bool MustSave() const override { return false; }
    void Transform3D_Ref(TGIS_Point3D& _ptg) override { _ptg.X *= 2; }
    void Untransform3D_Ref(TGIS_Point3D& _ptg) override { _ptg.X /= 2; }
    void SaveToFile(const std::string&) override {}
  };
  TestViewer viewer;
  auto owned = Ramp(1000, 1000, {0, 0, 1000, 1000});
  PixelProbe* layer = owned.get();
  viewer.Add(std::move(owned));
  layer->SetTransform(std::make_unique<Widening>());
  layer->Transform()->SetActive(true);
  layer->RecalcProjectedExtent();
  EXPECT_EQ(layer->CellWidth(), 1414);
  EXPECT_EQ(layer->CellHeight(), 707);
  EXPECT_DOUBLE_EQ(layer->ScaleX(), 2000.0 / 1414);
}

TEST(TransClass, HostileViewersAndPolygonsGiveNoCrash) {
  const double nan = std::nan("");
  // A viewer turned by no number or by a huge one.
  for (const double angle : {nan, 1e300}) {
    TestViewer viewer;
    auto owned = Ramp(20, 20, {0, 0, 20, 20});
    PixelProbe* layer = owned.get();
    viewer.Add(std::move(owned));
    viewer.SetRotationAngle(angle);
    layer->RecalcProjectedExtent();
    TGIS_PixelBuffer bitmap(16, 16);
    TGIS_GridArray grid(16, TGIS_SingleArray(16, 1));
    layer->GetBitmap({0, 0, 20, 20}, bitmap);
    layer->GetGrid({0, 0, 20, 20}, grid);
    // An angle that is no number places nothing.
    if (std::isnan(angle)) {
      EXPECT_TRUE(Blank(bitmap));
      for (const TGIS_SingleArray& row : grid) EXPECT_EQ(row, TGIS_SingleArray(16, 1));
    }
  }
  // A geographic picture up to the poles in a Mercator: the polar rows cannot be placed.
  TestViewer viewer;
  viewer.SetCSByEPSG(3395);
  auto owned = Ramp(36, 18, {-180, -90, 180, 90});
  PixelProbe* layer = owned.get();
  layer->SetCSByEPSG(4326);
  viewer.Add(std::move(owned));
  layer->RecalcProjectedExtent();
  TGIS_PixelBuffer bitmap(64, 64);
  layer->GetBitmap({-2e7, -2e7, 2e7, 2e7}, bitmap);
  layer->GetBitmap({-1e300, -1e300, 1e300, 1e300}, bitmap);
  TGIS_PixelBuffer untouched(64, 64);
  layer->GetBitmap({2e7, 2e7, -2e7, -2e7}, untouched);
  EXPECT_TRUE(Blank(untouched));
  // Cutting polygons with points that are no numbers or beyond every range.
  for (const char* wkt : {"POLYGON((0 0,nan 0,0 nan,0 0))",
                          "POLYGON((-1e308 -1e308,1e308 -1e308,0 1e308,-1e308 -1e308))"}) {
    std::unique_ptr<TGIS_ShapePolygon> polygon = Polygon(wkt);
    if (!polygon) continue;
    layer->SetCuttingPolygon(std::move(polygon));
    layer->GetBitmap({-2e7, -2e7, 2e7, 2e7}, bitmap);
  }
}
