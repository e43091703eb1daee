// MapInfo raster registrations (".tab").

#include "formats/raster/file_tab.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "crs/coordinate_system.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/exception.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/support/c_numeric_locale.h"
#include "tests/foundation/scratch_folder.h"

using pixel_test::EnviLayer;

namespace {

// Every call overwrites the same a.tab, so a loop can use one folder, but a reader must be done
// with its table before the next is written. The temporary stream closes at the end of its
// statement, so the text is on disk when the path is returned.
std::string WriteTab(const ScratchFolder& _folder, const std::string& _text) {
  const std::string path = _folder.File("a.tab");
  std::ofstream(path, std::ios::binary) << _text;
  return path;
}

// A layer of 10 by 5 pixels placed by the table.
void PlaceBy(TGIS_FileTAB& _tab, EnviLayer& _layer) {
  // The size has to be set before ReadRaster, which gives a picture of no size no placement. A
  // failed ASSERT_EQ leaves only this helper, and the calling test goes on with an unplaced layer.
  _layer.FBitWidth = 10;
  _layer.FBitHeight = 5;
  ASSERT_EQ(_tab.Prerecognize(), TGIS_FileTAB::kTypeRaster);
  _tab.ReadRaster(_layer);
}

}  // namespace

// Checks what Prerecognize leaves in the reader for each kind: type 3 for a raster, 1 for native,
// 2 for DBF, 4 for Access and 0 for a kind it does not know.
TEST(FileTab, ReadsTheHeaderOfEachKindOfTable) {
  struct Case {
    const char* text;
    int type;
    int codePage;
    const char* file;
    const char* tableName;
    // Control points for a raster, field lines for a table. The Access case declares one field but
    // lists none, so it expects 0.
    size_t extracted;
  };
  // The code page of a reader that has read nothing stands for "no charset taken from the table",
  // which keeps the expectations independent of the machine. The first case expects it despite its
  // !charset line: here only a Charset on the Type line changes the code page.
  const int system = TGIS_FileTAB("", false).CodePage();
  // The cases also fix the treatment of case and quotes: keywords match in lower case, the type
  // may stand with or without quotes, the picture's name keeps its case, and the table name Roads
  // comes back as ROADS.
  const Case cases[] = {
      {"!table\n!version 300\n!charset WindowsLatin1\n\nDefinition Table\n  File \"Pic.JPG\"\n"
       "  Type \"RASTER\"\n  (1,2) (0,0) Label \"Pt 1\",\n  (3,4) (1,0) Label \"Pt 2\"\n"
       "  CoordSys Earth Projection 1, 104\n  Units \"degree\"\n",
       3, system, "Pic.JPG", "", 2},
      {"definition table\n  type NATIVE Charset \"WindowsLatin2\"\n  Fields 2\n    A Char (10) ;\n"
       "    B Integer ;\n",
       1, 1250, "", "", 2},
      {"Definition Table\n  Type DBF Charset \"WindowsLatin1\"\n  Fields 1\n    A Char (10) ;\n", 2,
       1252, "", "", 1},
      {"Definition Table\n  Type ACCESS TABLE Roads Charset \"WindowsLatin2\"\n  Fields 1\n", 4,
       1250, "", "ROADS", 0},
      {"!table\n!version 300\nno definition\n", 1, system, "", "", 0},
      {"Definition Table\n  Type \"SEAMLESS\"\n", 0, system, "", "", 0},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    TGIS_FileTAB tab(WriteTab(folder, c.text), false);
    EXPECT_EQ(tab.Prerecognize(), c.type) << c.text;
    EXPECT_EQ(tab.CodePage(), c.codePage) << c.text;
    EXPECT_EQ(tab.FilePath(), c.file) << c.text;
    EXPECT_EQ(tab.TableName(), c.tableName) << c.text;
    EXPECT_EQ(tab.Extracted().size(), c.extracted) << c.text;
  }
  // A file that does not exist gives type 0 and raises nothing.
  EXPECT_EQ(TGIS_FileTAB(folder.File("missing.tab"), false).Prerecognize(), 0);
}

TEST(FileTab, ControlPointsRoundPixelsToEvenAndCountLines) {
  ScratchFolder folder;
  // The spaces inside the parentheses and the comma inside the label "Pt, 2" must not upset the
  // parsing. The line labelled "short" has one world coordinate instead of two: it gives no point,
  // yet it still counts as a line.
  TGIS_FileTAB tab(
      WriteTab(folder,
               "!table\nDefinition Table\n  File \"a.raw\"\n  Type \"RASTER\"\n"
               "  (512000,6100000) (0,0) Label \"Pt 1\",\n"
               "  ( 512010.5 , 6100000 ) ( 10.5 , 0 ) Label \"Pt, 2\",\n"
               "  (512000) (0,0) Label \"short\",\n"
               "  (512000,6099988.5) (0,11.5) Label \"Pt 3\"\n"
               "  CoordSys Earth Projection 8, 104, \"m\", 15, 0, 0.9996, 500000, 0\n"),
      false);
  ASSERT_EQ(tab.Prerecognize(), 3);
  const std::vector<T_pointGCP> points = tab.ControlPoints();
  // Four point lines, of which the short one is dropped. Src holds the pixel, Dst the world
  // position.
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].Src.X, 0);
  EXPECT_EQ(points[0].Dst.X, 512000);
  EXPECT_EQ(points[0].Dst.Y, 6100000);
  EXPECT_EQ(points[1].Src.X, 10);  // 10.5 to the even neighbour
  EXPECT_EQ(points[1].Dst.X, 512010.5);
  EXPECT_EQ(points[2].Src.Y, 12);  // 11.5 likewise
  // The uid is the line's number, counted from the Type line (line 4).
  EXPECT_EQ(points[0].Uid, 5);
  EXPECT_EQ(points[1].Uid, 6);
  // The dropped line was number 7, so the third point has 8.
  EXPECT_EQ(points[2].Uid, 8);
  // PlaceBy calls Prerecognize on this reader a second time, so a repeated call must still report
  // a raster, and the three remaining points must be enough for a placement.
  EnviLayer layer;
  PlaceBy(tab, layer);
}

TEST(FileTab, PlacesTheLayerByTheAffineFitAndSetsItsSystem) {
  ScratchFolder folder;
  {
    TGIS_FileTAB tab(WriteTab(folder,
                              "Definition Table\n File \"a.raw\"\n Type \"RASTER\"\n"
                              " (100,200) (0,0)\n (120,200) (10,0)\n (100,190) (0,5)\n"
                              " (120,190) (10,5)\n CoordSys Earth Projection 1, 104\n"),
                     false);
    EnviLayer layer;
    PlaceBy(tab, layer);
    // From (0,0) to (10,0) the world x grows by 20, giving 20 / 10 = 2; five rows down the world y
    // falls by 10, giving -10 / 5 = -2.
    EXPECT_EQ(layer.ScaleX(), 2);
    EXPECT_EQ(layer.ScaleY(), -2);
    EXPECT_FALSE(layer.BaseRotation());
    // Pixel (0, 0) of a control point is the picture's corner: the world position, of the
    // upper-left pixel's centre, is half a pixel in.
    EXPECT_TRUE(GisExtentsEqual(layer.Extent(), {101, 199, 101, 199}));
    EXPECT_EQ(layer.CS()->EPSG(), 4326);
  }
  {
    // Rotated control points give rotation terms.
    TGIS_FileTAB tab(WriteTab(folder,
                              "Definition Table\n File \"a.raw\"\n Type \"RASTER\"\n"
                              " (100,200) (0,0)\n (120,205) (10,0)\n (97,190) (0,5)\n"),
                     false);
    EnviLayer layer;
    PlaceBy(tab, layer);
    EXPECT_TRUE(layer.BaseRotation());
    // Ten pixels to the right raise the world y by 5, which is 0.5 a pixel. The layer stores this
    // term divided by the x scale of 2, hence 0.25.
    EXPECT_DOUBLE_EQ(layer.yRotDivSc, 0.5 / 2);
  }
  {
    // No CoordSys line: the unknown system.
    TGIS_FileTAB tab(WriteTab(folder,
                              "Definition Table\n File \"a.raw\"\n Type \"RASTER\"\n"
                              " (100,200) (0,0)\n (120,200) (10,0)\n (100,190) (0,5)\n"),
                     false);
    EnviLayer layer;
    PlaceBy(tab, layer);
    EXPECT_EQ(layer.ScaleX(), 2);
    // The layer still has a coordinate system object, with code 0.
    EXPECT_EQ(layer.CS()->EPSG(), 0);
  }
}

// Each table must raise an EGIS_Exception whose RefCode is the expected line and whose message
// holds 0090.
TEST(FileTab, MalformedTablesRaiseAStructureErrorWithTheLine) {
  struct Case {
    const char* text;
    int line;
    bool inReadRaster;
  };
  // NAN and INF are refused although C's number parsing would accept them. When the points fit no
  // placement, the line reported is that of the last point: 5 for two points, 6 for the three in a
  // row. The unreadable CoordSys, which follows the only point, is reported with that point's
  // line, 4.
  const Case cases[] = {
      {"Definition Table\n Type ACCESS TABLE\n", 2, false},
      {"Definition Table\n Type ACCESS TABLE a Charset\n", 2, false},
      {"Definition Table\n File \"a.raw\"\n Type RASTER\n (1,2) (0,0)\n (x,2) (1,0)\n", 5, true},
      {"Definition Table\n File \"a.raw\"\n Type RASTER\n (1,2) (0,0)\n (NAN,2) (1,0)\n", 5, true},
      {"Definition Table\n File \"a.raw\"\n Type RASTER\n (1,2) (0,0)\n (3,2) (1,INF)\n", 5, true},
      {"Definition Table\n File \"a.raw\"\n Type RASTER\n (1,2) (0,0)\n"
       " CoordSys Earth Projection x, 104\n",
       4, true},
      // Fewer than three points, or three on one line, fit no placement.
      {"Definition Table\n File \"a.raw\"\n Type RASTER\n (1,2) (0,0)\n (3,2) (1,0)\n", 5, true},
      {"Definition Table\n File \"a.raw\"\n Type RASTER\n (1,2) (0,0)\n (3,2) (1,0)\n"
       " (5,2) (2,0)\n",
       6, true},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    TGIS_FileTAB tab(WriteTab(folder, c.text), false);
    EnviLayer layer;
    layer.FBitWidth = 10;
    layer.FBitHeight = 5;
    try {
      // The Access cases are not of type 3, so their error has to come from Prerecognize itself.
      if (tab.Prerecognize() == 3) tab.ReadRaster(layer);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.RefCode(), c.line) << c.text;
      EXPECT_NE(std::string(e.what()).find("0090"), std::string::npos) << e.what();
    }
  }
}

// There is no expected result for these texts: a reader may return or raise an EGIS_Exception.
TEST(FileTab, HostileTablesNeverCrash) {
  ScratchFolder folder;
  const std::string huge(300000, '(');
  // Among them are a line of 300000 open parentheses, a field count too large for 32 bits, a
  // negative one, points without numbers, and a point followed by 5000 spaces.
  const std::string texts[] = {
      "",
      "\xff\xfe\x00",
      std::string("Definition Table\n Type RASTER\n") + huge + "\n",
      "Definition Table\n Type NATIVE\n Fields 99999999999\n a\n",
      "Definition Table\n Type NATIVE\n Fields -5\n a\n",
      "Definition Table\n Type RASTER\n (\n (,,,)\n",
      std::string("Definition Table\n Type RASTER\n (1,2) (3,4)") + std::string(5000, ' ') + "x\n",
      "FIELDS: 3\n a\n b\n"};
  for (const std::string& text : texts) {
    TGIS_FileTAB tab(WriteTab(folder, text), false);
    EnviLayer layer;
    layer.FBitWidth = 10;
    layer.FBitHeight = 5;
    // Only EGIS_Exception is accepted; an exception of another type leaves the loop and fails the
    // test.
    try {
      if (tab.Prerecognize() == 3) tab.ReadRaster(layer);
    } catch (const EGIS_Exception&) {
    }
  }
  // A picture of no size gets no placement from a table (its scales would divide by zero).
  TGIS_FileTAB tab(WriteTab(folder,
                            "Definition Table\n File \"a.raw\"\n Type RASTER\n"
                            " (100,200) (0,0)\n (120,200) (10,0)\n (100,190) (0,5)\n"),
                   false);
  // The size is left unset on purpose: the three points would otherwise give an x scale of 2, as
  // in the test of the affine fit.
  EnviLayer empty;
  ASSERT_EQ(tab.Prerecognize(), 3);
  tab.ReadRaster(empty);
  EXPECT_EQ(empty.ScaleX(), 0);
}

// gdalinfo turns the control points of the registration beside a GeoTIFF into a least-squares
// affine GeoTransform: the placement the table gives a layer must be the same.
TEST(FileTab, PlacementMatchesTheGeoTransformGdalinfoDerives) {
  if (!pixel_test::HaveTool("gdal_translate") || !pixel_test::HaveTool("gdalinfo"))
    GTEST_SKIP() << "gdal_translate or gdalinfo is missing";
  ScratchFolder folder;
  const std::string pgm = pixel_test::WriteNetpbm(folder.File("p.pgm"), 40, 30, false);
  // The PGM carries no placement, so the GeoTransform reported for the GeoTIFF comes from the
  // table written beside it.
  ASSERT_TRUE(pixel_test::Run("gdal_translate -q -of GTiff " + pixel_test::Quoted(pgm) + " " +
                              pixel_test::Quoted(folder.File("p.tif"))));
  const std::string tabPath = folder.File("p.tab");
  // No affine passes through all four points: the upper edge runs by (79.75, 10.5), the lower by
  // (80, 10.75). The two sides therefore agree only if both spread the error by least squares; an
  // exact fit of three points would differ.
  std::ofstream(tabPath) << "!table\n!version 300\n!charset WindowsLatin1\n\nDefinition Table\n"
                            "  File \"p.tif\"\n  Type \"RASTER\"\n"
                            "  (512000.25,6100000) (0,0) Label \"Pt 1\",\n"
                            "  (512080,6100010.5) (40,0) Label \"Pt 2\",\n"
                            "  (511990,6099940) (0,30) Label \"Pt 3\",\n"
                            "  (512070,6099950.75) (40,30) Label \"Pt 4\"\n"
                            "  CoordSys Earth Projection 8, 104, \"m\", 15, 0, 0.9996, 500000, 0\n"
                            "  Units \"m\"\n";
  const std::string info =
      pixel_test::Output("gdalinfo " + pixel_test::Quoted(folder.File("p.tif")));
  // "GeoTransform =" and two lines of three numbers.
  const size_t at = info.find("GeoTransform =");
  ASSERT_NE(at, std::string::npos) << info;
  double c = 0, a = 0, b = 0, f = 0, d = 0, e = 0;
  // The %lf of sscanf expects the decimal sign of the current numeric locale, while gdalinfo
  // prints points, so this object must live through the sscanf below.
  const test_support::CNumericLocale cNumbers;
  // The six numbers in GDAL's order: x = c + a * column + b * row and y = f + d * column + e *
  // row.
  ASSERT_EQ(std::sscanf(info.c_str() + at, "GeoTransform = %lf, %lf, %lf %lf, %lf, %lf", &c, &a, &b,
                        &f, &d, &e),
            6)
      << info;

  TGIS_FileTAB tab(tabPath, false);
  EnviLayer layer;
  layer.FBitWidth = 40;
  layer.FBitHeight = 30;
  ASSERT_EQ(tab.Prerecognize(), 3);
  tab.ReadRaster(layer);
  // The tolerance is relative, with a floor of 1e-9 for small values: about 2e-9 for a scale near
  // 2, and about 0.006 for a northing of 6100000.
  const auto near = [](double _ours, double _gdal) {
    EXPECT_NEAR(_ours, _gdal, std::max(1.0, std::abs(_gdal)) * 1e-9);
  };
  near(layer.ScaleX(), a);
  near(layer.ScaleY(), e);
  // The rotation terms are stored divided by a scale, so each is multiplied back before it is
  // compared with GDAL's.
  near(layer.xRotDivSc * layer.ScaleY(), b);
  near(layer.yRotDivSc * layer.ScaleX(), d);
  // The layer holds the world values: the centre of the upper-left pixel, where GDAL's
  // GeoTransform puts pixel (0.5, 0.5).
  near(layer.Extent().XMin, c + a / 2 + b / 2);
  near(layer.Extent().YMax, f + d / 2 + e / 2);
  EXPECT_EQ(layer.CS()->EPSG(), 32633);
}

// A registration written by GDAL (its Northwood grid driver writes one beside each grid) for a
// known placement puts a picture where GDAL puts it: corner on corner, not half a pixel off.
TEST(FileTab, RegistrationWrittenByGdalPlacesThePictureWhereGdalDoes) {
  if (!pixel_test::HaveTool("gdal_translate") || !pixel_test::HaveTool("gdalinfo"))
    GTEST_SKIP() << "gdal_translate or gdalinfo is missing";
  ScratchFolder folder;
  const std::string pgm = pixel_test::WriteNetpbm(folder.File("p.pgm"), 40, 30, false);
  // Square pixels of 2.5 m (the grid driver writes no others), upper-left corner at
  // (512000, 6100300).
  ASSERT_TRUE(pixel_test::Run(
      "gdal_translate -q -of NWT_GRD -ot Float32 -a_srs EPSG:32633 "
      "-a_ullr 512000 6100300 512100 6100225 " +
      pixel_test::Quoted(pgm) + " " + pixel_test::Quoted(folder.File("g.grd"))));
  ASSERT_TRUE(pixel_test::Run("gdal_translate -q -of GTiff " + pixel_test::Quoted(pgm) + " " +
                              pixel_test::Quoted(folder.File("p.tif"))));
  // GDAL's table, naming the picture instead of the grid.
  std::ifstream in(folder.File("g.tab"));
  std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t named = table.find("\"g.grd\"");
  ASSERT_NE(named, std::string::npos) << table;
  // The 7 is the length of the quoted name, quotes included.
  table.replace(named, 7, "\"p.tif\"");
  std::ofstream(folder.File("p.tab")) << table;
  const std::string info =
      pixel_test::Output("gdalinfo " + pixel_test::Quoted(folder.File("p.tif")));
  double left = 0, top = 0, right = 0, bottom = 0;
  const test_support::CNumericLocale cNumbers;
  const size_t upper = info.find("Upper Left  (");
  const size_t lower = info.find("Lower Right (");
  // Without these checks a missing label would leave npos as the offset into the text below.
  ASSERT_NE(upper, std::string::npos) << info;
  ASSERT_NE(lower, std::string::npos) << info;
  ASSERT_EQ(std::sscanf(info.c_str() + upper, "Upper Left  ( %lf, %lf", &left, &top), 2);
  ASSERT_EQ(std::sscanf(info.c_str() + lower, "Lower Right ( %lf, %lf", &right, &bottom), 2);
  // Confirms first that GDAL reads its own table back to the corner given above, so that the
  // comparison with the layer has a sound reference.
  EXPECT_NEAR(left, 512000, 1e-3);
  EXPECT_NEAR(top, 6100300, 1e-3);

  // Here the layer is opened as a program would do it and finds p.tab beside the picture on its
  // own. Once it is open, its extent runs along the outer edges of the picture, so it is compared
  // with GDAL's corners without the half pixel of the tests above.
  TGIS_LayerTIFF layer;
  layer.SetPath(folder.File("p.tif"));
  layer.Open();
  // The table's numbers have six decimals.
  EXPECT_NEAR(layer.Extent().XMin, left, 1e-5);
  EXPECT_NEAR(layer.Extent().YMax, top, 1e-5);
  EXPECT_NEAR(layer.Extent().XMax, right, 1e-5);
  EXPECT_NEAR(layer.Extent().YMin, bottom, 1e-5);
  ASSERT_NE(layer.CS(), nullptr);
  EXPECT_EQ(layer.CS()->EPSG(), 32633);
}
