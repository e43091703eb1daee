// Placements and systems a raster file gives that cannot be used: each is reported as the layer's
// data fault with its reason, and the next placement that can be used is kept.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/formats/tiff_layer_builder.h"
#include "tests/foundation/scratch_folder.h"

using namespace tiff_layer_test;

namespace {

void Write(const std::string& _path, const std::string& _text) {
  std::ofstream(_path, std::ios::binary) << _text;
}

// A 4 x 4 GeoTIFF placed by its tags at (500000, 4100000) with 30 m pixels, with the keys.
std::vector<uint8_t> GeoTiff(const std::vector<uint64_t>& _keys = {1024, 0, 1, 1, 3072, 0, 1, 32633},
                             const std::vector<double>& _doubles = {},
                             const std::string& _ascii = {}) {
  std::vector<uint64_t> dir = {1, 1, 0, _keys.size() / 4};
  dir.insert(dir.end(), _keys.begin(), _keys.end());
  std::vector<Entry> extra = {{33550, 12, {}, {30, 30, 0}, {}},
                              {33922, 12, {}, {0, 0, 0, 500000, 4100000, 0}, {}},
                              {34735, 3, dir, {}, {}}};
  if (!_doubles.empty()) extra.push_back({34736, 12, {}, _doubles, {}});
  if (!_ascii.empty()) extra.push_back({34737, 2, {}, {}, _ascii});
  return BuildTiff({PlainPage(4, 4, 1, 8, extra)});
}

std::unique_ptr<TGIS_LayerTIFF> OpenTiff(const std::string& _path) {
  auto layer = std::make_unique<TGIS_LayerTIFF>();
  layer->SetPath(_path);
  layer->Open();
  return layer;
}

constexpr TGIS_Extent kTagPlacement{500000, 4099880, 500120, 4100000};

void ExpectExtent(const TGIS_Extent& _actual, const TGIS_Extent& _expected) {
  EXPECT_DOUBLE_EQ(_actual.XMin, _expected.XMin);
  EXPECT_DOUBLE_EQ(_actual.YMin, _expected.YMin);
  EXPECT_DOUBLE_EQ(_actual.XMax, _expected.XMax);
  EXPECT_DOUBLE_EQ(_actual.YMax, _expected.YMax);
}

}  // namespace

// World files that place nothing give way to the GeoTIFF's own tags (as GDAL keeps them), and
// the layer says why.
TEST(RasterPlacementFaults, UnusableWorldFilesGiveWayToTheTagsAndAreReported) {
  struct Case {
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"0\n0\n0\n-2\n100\n200\n", "a pixel size is 0"},
      {"2\n0\n0\n0\n100\n200\n", "a pixel size is 0"},
      {"NAN\n0\n0\n-2\n100\n200\n", "line 1 is no finite number"},
      {"2\n0\n0\n-INF\n100\n200\n", "line 4 is no finite number"},
      {"0x10\n0\n0\n-2\n100\n200\n", "line 1 is no finite number"},
      {"1e400\n0\n0\n-2\n100\n200\n", "line 1 is beyond the range of numbers"},
      {"1e308\n0\n0\n-1e308\n100\n200\n", "beyond the range of numbers"},
      {"2\n0\n0\n-2\n100\n", "line 6 is no finite number"},
      {"2\n0\nzero\n-2\n100\n200\n", "line 3 is no finite number"},
      {std::string("2\n0\n0\0\n-2\n100\n200\n", 17), "no finite number"},
      {"2\n1\n4\n2\n100\n200\n", "along one line"},
  };
  ScratchFolder folder;
  const std::string tif = folder.File("g.tif");
  WriteBytes(tif, GeoTiff());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Write(folder.File("g.tfw"), c.text);
    auto layer = OpenTiff(tif);
    ExpectExtent(layer->Extent(), kTagPlacement);
    EXPECT_EQ(layer->CS()->EPSG(), 32633);
    EXPECT_NE(layer->DataFault().find("the world file g.tfw places nothing"), std::string::npos)
        << layer->DataFault();
    EXPECT_NE(layer->DataFault().find(c.reason), std::string::npos) << layer->DataFault();
  }
  // A usable world file wins over the tags and is no fault.
  Write(folder.File("g.tfw"), "2\n0\n0\n-2\n100\n200\n");
  auto placed = OpenTiff(tif);
  ExpectExtent(placed->Extent(), {99, 193, 107, 201});
  EXPECT_EQ(placed->DataFault(), "");
}

// Registrations that place nothing or lose their system: a picture without tags falls to pixel
// units, and the layer says why.
TEST(RasterPlacementFaults, UnusableRegistrationsAreReported) {
  struct Case {
    const char* points;
    const char* coordSys;
    const char* reason;
  };
  const char* const kGood = " (100,200) (0,0)\n (120,200) (10,0)\n (100,190) (0,5)\n";
  const Case cases[] = {
      {" (100,200) (0,0)\n (120,200) (10,0)\n", "", "fewer than three control points"},
      {" (100,200) (0,0)\n (100,200) (0,0)\n (100,200) (0,0)\n", "", "fewer than three"},
      {" (100,200) (0,0)\n (110,200) (5,0)\n (120,200) (10,0)\n", "", "fewer than three"},
      {" (100,200) (0,0)\n (NAN,200) (10,0)\n (100,190) (0,5)\n", "", "not a finite number"},
      {kGood, " CoordSys Earth Projection 8, 104, \"m\", nan, 0, 0.9996, 500000, 0\n", "0090"},
      {kGood, " CoordSys Earth Projection 8, 104, \"m\", 1e400, 0, 0.9996, 500000, 0\n", "0090"},
      {kGood, " CoordSys Earth Projection 8, 104, \"m\", 15, 0, 0, 500000, 0\n", "0090"},
      {kGood, " CoordSys Earth Projection 8, 9999, \"m\", 15, 0, 0.9996, 500000, 0\n",
       "CoordSys clause"},
      {kGood, " CoordSys Earth Projection 8, 5555, \"m\", 15, 0, 0.9996, 500000, 0\n", "0090"},
      {kGood, " CoordSys Earth Projection 777, 104\n", "no table holds"},
      {kGood, " CoordSys Earth Projection 8, 104, \"furlong\", 15, 0, 0.9996, 500000, 0\n",
       "CoordSys clause"},
  };
  ScratchFolder folder;
  const std::string raw = pixel_test::WriteGreyEnvi(folder.Path(), "a", 10, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.points) + c.coordSys);
    Write(folder.File("a.tab"), std::string("Definition Table\n File \"a.raw\"\n Type \"RASTER\"\n") +
                                    c.points + c.coordSys);
    pixel_test::EnviLayer layer;
    layer.SetPath(raw);
    ASSERT_NO_THROW(layer.Open());
    ExpectExtent(layer.Extent(), {-0.5, -4.5, 9.5, 0.5});
    EXPECT_EQ(layer.CS()->EPSG(), 0);
    EXPECT_NE(layer.DataFault().find("the registration a.tab places nothing"), std::string::npos)
        << layer.DataFault();
    EXPECT_NE(layer.DataFault().find(c.reason), std::string::npos) << layer.DataFault();
  }
  // A sound registration, and one whose system is not on the earth, are no fault.
  for (const char* coordSys : {" CoordSys Earth Projection 1, 104\n", " CoordSys NonEarth Units \"m\"\n"}) {
    Write(folder.File("a.tab"),
          std::string("Definition Table\n File \"a.raw\"\n Type \"RASTER\"\n") + kGood + coordSys);
    pixel_test::EnviLayer layer;
    layer.SetPath(raw);
    layer.Open();
    // The table's pixel (0, 0) is the picture's corner.
    ExpectExtent(layer.Extent(), {100, 190, 120, 200});
    EXPECT_EQ(layer.DataFault(), "") << coordSys;
  }
}

// GeoTIFF keys that define no usable system leave the picture placed by its tags, without a
// system, and say why.
TEST(RasterPlacementFaults, GeoKeysDefiningNoUsableSystemAreReported) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    std::vector<uint64_t> keys;
    std::vector<double> doubles;
    const char* reason;
    std::string ascii = {};
  };
  // A transverse Mercator of its own on WGS 84; the doubles are its origin, false origin, scale.
  const std::vector<uint64_t> tm = {1024, 0,     1, 1, 2048, 0,     1, 4326, 3072, 0,     1, 32767,
                                    3075, 0,     1, 1, 3080, 34736, 1, 0,    3081, 34736, 1, 1,
                                    3082, 34736, 1, 2, 3083, 34736, 1, 3,    3092, 34736, 1, 4};
  const Case cases[] = {
      {"NaN central meridian", tm, {nan, 0, 500000, 0, 0.9996}, "ProjNatOriginLongGeoKey"},
      {"NaN scale", tm, {15, 0, 500000, 0, nan}, "ProjScaleAtNatOriginGeoKey"},
      {"infinite false easting", tm, {15, 0, HUGE_VAL, 0, 0.9996}, "ProjFalseEastingGeoKey"},
      {"zero scale", tm, {15, 0, 500000, 0, 0}, "scale"},
      {"user-defined transformation",
       {1024, 0, 1, 1, 3075, 0, 1, 32767, 3072, 0, 1, 32767}, {}, "user-defined"},
      {"unknown projected code", {1024, 0, 1, 1, 3072, 0, 1, 9}, {}, "ProjectedCSTypeGeoKey 9"},
      {"unknown geographic code", {1024, 0, 1, 2, 2048, 0, 1, 9}, {}, "GeographicTypeGeoKey 9"},
      {"unknown datum", {1024, 0, 1, 2, 2048, 0, 1, 32767, 2050, 0, 1, 9}, {},
       "GeogGeodeticDatumGeoKey 9"},
      {"unknown transformation",
       {1024, 0, 1, 1, 2048, 0, 1, 4326, 3072, 0, 1, 32767, 3075, 0, 1, 99}, {},
       "ProjCoordTransGeoKey 99"},
      {"unknown linear unit",
       {1024, 0, 1, 1, 2048, 0, 1, 4326, 3072, 0, 1, 32767, 3075, 0, 1, 1, 3076, 0, 1, 9}, {},
       "ProjLinearUnitsGeoKey 9"},
      // Keys whose values lie past their parameters, or that a definition cannot do without: read
      // at a default, each would move the picture (a whole central meridian, a sphere for an
      // ellipsoid).
      {"Double key past its parameters",
       {1024, 0,     1, 1, 2048, 0,     1, 4326, 3072, 0,     1, 32767,
        3075, 0,     1, 1, 3080, 34736, 1, 9,    3081, 34736, 1, 1,
        3082, 34736, 1, 2, 3083, 34736, 1, 3,    3092, 34736, 1, 4},
       {15, 0, 500000, 0, 0.9996}, "ProjNatOriginLongGeoKey points at value 9 of GeoDoubleParams"},
      {"ESRI text past the text", {1024, 0, 1, 32767, 3073, 34737, 40, 3, 3076, 0, 1, 9001}, {},
       "PCSCitationGeoKey points at characters 3 to 43", "ESRI PE String = |"},
      {"two-parallel conic without its second parallel",
       {1024, 0,     1, 1, 2048, 0,     1, 4326, 3072, 0,     1, 32767, 3075, 0,     1, 8,
        3076, 0,     1, 9001, 3078, 34736, 1, 0, 3084, 34736, 1, 1,    3085, 34736, 1, 2,
        3086, 34736, 1, 3, 3087, 34736, 1, 4},
       {49, 3, 46.5, 700000, 6600000}, "ProjStdParallel2GeoKey is missing"},
      {"semi-major axis alone",
       {1024, 0, 1, 2, 2048, 0, 1, 32767, 2050, 0, 1, 32767, 2054, 0, 1, 9102, 2056, 0, 1, 32767,
        2057, 34736, 1, 0},
       {6378137}, "without its semi-minor axis or inverse flattening"},
  };
  ScratchFolder folder;
  const std::string tif = folder.File("k.tif");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(tif, GeoTiff(c.keys, c.doubles, c.ascii));
    auto layer = OpenTiff(tif);
    ExpectExtent(layer->Extent(), kTagPlacement);
    EXPECT_EQ(layer->CS()->EPSG(), 0);
    EXPECT_NE(layer->DataFault().find("the GeoTIFF keys define no usable coordinate system"),
              std::string::npos)
        << layer->DataFault();
    EXPECT_NE(layer->DataFault().find(c.reason), std::string::npos) << layer->DataFault();
  }
  // The same transverse Mercator with finite numbers is taken, and keys naming nothing are no
  // fault.
  WriteBytes(tif, GeoTiff(tm, {15, 0, 500000, 0, 0.9996}));
  auto sound = OpenTiff(tif);
  EXPECT_NE(sound->CS()->EPSG(), 0);
  EXPECT_EQ(sound->DataFault(), "");
  WriteBytes(tif, GeoTiff({}));
  EXPECT_EQ(OpenTiff(tif)->DataFault(), "");
}

// Keys read otherwise than some of them say, each said as the layer's data fault: a projected
// code beside a whole definition that places otherwise (the definition is meant, as GDAL takes
// it), a model type missing or damaged (the system the other keys name), an unknown datum whose
// ellipsoid the keys give (placed on it, its shift unknown). A code agreeing with its
// definition, a user-defined model beside a code, and this engine's earlier files (a code beside
// keys counting in metres, and the system's own text in the citation) are read without a word.
TEST(RasterPlacementFaults, GeoKeysReadOtherwiseThanTheySayAreReported) {
  struct Case {
    const char* what;
    std::vector<uint64_t> keys;
    std::vector<double> doubles;
    int placedAs;  // the EPSG system the picture must be placed in
    TGIS_Point plane;
    const char* fault;  // empty for none
    std::string ascii = {};
  };
  const std::string citation2263 = TGIS_CSFactory::ByEPSG(2263)->FullWKT() + "|";
  // UTM zone 12 north defined by its keys on WGS 84, beside a projected code.
  const auto utm12 = [](uint64_t _code) {
    return std::vector<uint64_t>{1024, 0,     1, 1,    2048, 0,     1, 4326, 3072, 0,     1, _code,
                                 3075, 0,     1, 1,    3076, 0,     1, 9001, 3080, 34736, 1, 0,
                                 3081, 34736, 1, 1,    3082, 34736, 1, 2,    3083, 34736, 1, 3,
                                 3092, 34736, 1, 4};
  };
  const std::vector<double> utm12Values = {-111, 0, 500000, 0, 0.9996};
  const Case cases[] = {
      {"code of the southern zone beside the northern zone's keys", utm12(32512), utm12Values,
       32612, {500000, 4100000}, "ProjectedCSTypeGeoKey 32512 names another system"},
      {"code agreeing with its keys", utm12(32612), utm12Values, 32612, {500000, 4100000}, ""},
      {"model type missing", {3072, 0, 1, 5514, 3076, 0, 1, 9001}, {}, 5514,
       {-700000, -1100000}, "no GTModelTypeGeoKey"},
      {"model type damaged", {1024, 0, 1, 7, 3072, 0, 1, 5514}, {}, 5514, {-700000, -1100000},
       "GTModelTypeGeoKey 7 names no model type"},
      {"geographic model of a projected system alone", {1024, 0, 1, 2, 3072, 0, 1, 32633}, {},
       32633, {500000, 4100000}, "GTModelTypeGeoKey 2 names a geographic system"},
      {"user-defined model beside a code", {1024, 0, 1, 32767, 3072, 0, 1, 32633}, {}, 32633,
       {500000, 4100000}, ""},
      {"unknown datum with its ellipsoid",
       {1024, 0,     1, 1,    2048, 0,     1, 32767, 2050, 0,     1, 1305,  2054, 0,     1, 9102,
        2057, 34736, 1, 0,    2059, 34736, 1, 1,     3072, 0,     1, 32767, 3075, 0,     1, 1,
        3076, 0,     1, 9001, 3080, 34736, 1, 2,     3081, 34736, 1, 3,     3082, 34736, 1, 4,
        3083, 34736, 1, 5,    3092, 34736, 1, 6},
       {6378137, 298.257222101, 19, 0, 500000, -5300000, 0.9993}, 2180, {500000, 300000},
       "unknown datum (GeogGeodeticDatumGeoKey 1305)"},
      {"this engine's earlier file of a system in feet",
       {1024, 0,     1, 1,     1025, 0,     1, 1,    2048, 0,     1, 4269, 2050, 0,     1, 6269,
        2054, 0,     1, 9102,  2056, 0,     1, 7019, 3072, 0,     1, 2263, 3073, 34737,
        citation2263.size(), 0,
        3074, 0,     1, 32767, 3075, 0,     1, 8,    3076, 0,     1, 9003, 3078, 34736, 1, 0,
        3079, 34736, 1, 1,     3080, 34736, 1, 2,    3081, 34736, 1, 3,    3082, 34736, 1, 4,
        3084, 34736, 1, 5,     3085, 34736, 1, 6},
       {41.0333333333333, 40.6666666666667, -74, 40.1666666666667, 300000, -74, 40.1666666666667},
       2263, {1000000, 200000}, "", citation2263},
  };
  ScratchFolder folder;
  const std::string tif = folder.File("k.tif");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(tif, GeoTiff(c.keys, c.doubles, c.ascii));
    auto layer = OpenTiff(tif);
    ASSERT_NE(layer->CS(), nullptr);
    ASSERT_NE(layer->CS()->EPSG(), 0) << layer->DataFault();
    const TGIS_Point expected = TGIS_CSFactory::ByEPSG(c.placedAs)->ToWGS(c.plane);
    const TGIS_Point got = layer->CS()->ToWGS(c.plane);
    EXPECT_NEAR(got.X, expected.X, 1e-9);
    EXPECT_NEAR(got.Y, expected.Y, 1e-9);
    if (*c.fault == '\0')
      EXPECT_EQ(layer->DataFault(), "");
    else
      EXPECT_NE(layer->DataFault().find(c.fault), std::string::npos) << layer->DataFault();
  }
}
