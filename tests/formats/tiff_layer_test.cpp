// The TIFF layer on files built here: structure in both byte orders and both file kinds, pages
// and overview pyramids, page interpretation, information text, placement and GeoTIFF systems.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/exception.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "tests/formats/tiff_layer_builder.h"
#include "tests/support/shared_testdata.h"

using namespace tiff_layer_test;

namespace {

// Inside views for the tests.
class TiffLayer : public TGIS_LayerTIFF {
 public:
  using TGIS_LayerTIFF::actualZoom;
  using TGIS_LayerTIFF::bitPalette;
  using TGIS_LayerTIFF::componentsJpeg;
  using TGIS_LayerTIFF::compressionType;
  using TGIS_LayerTIFF::extraSamples;
  using TGIS_LayerTIFF::hDifferencing;
  using TGIS_LayerTIFF::floatDifferencing;
  using TGIS_LayerTIFF::isCMYK;
  using TGIS_LayerTIFF::jpegTables;
  using TGIS_LayerTIFF::jpegZoom;
  using TGIS_LayerTIFF::mustPrepareMinMaxZ;
  using TGIS_LayerTIFF::ReadShadedLine;
  using TGIS_LayerTIFF::pagesScales;
  using TGIS_LayerTIFF::subViewsCount;
  using TGIS_LayerTIFF::wordDivider;
};

std::string Scratch(const std::string& _name) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("corvaxa_tiff_layer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return (dir / _name).string();
}

std::unique_ptr<TiffLayer> OpenTiff(const std::string& _name, const std::vector<uint8_t>& _bytes) {
  const std::string path = Scratch(_name);
  WriteBytes(path, _bytes);
  auto layer = std::make_unique<TiffLayer>();
  layer->SetPath(path);
  layer->Open();
  return layer;
}

bool Refused(const std::string& _name, const std::vector<uint8_t>& _bytes) {
  try {
    OpenTiff(_name, _bytes);
  } catch (const EGIS_Exception& e) {
    return std::string(e.what()).find(GIS_TIFF_UNSUPPORTED) != std::string::npos;
  }
  return false;
}

const Layout kLayouts[] = {{false, false}, {true, false}, {false, true}, {true, true}};

std::string LayoutName(Layout _l) {
  return std::string(_l.bigEndian ? "MM" : "II") + (_l.bigTiff ? " BigTIFF" : " TIFF");
}

std::vector<Page> Widths(std::initializer_list<uint32_t> _widths) {
  std::vector<Page> pages;
  for (uint32_t w : _widths) pages.push_back(PlainPage(w, 2));
  return pages;
}

}  // namespace

TEST(TiffLayer, OverviewPyramidChoosesTheLevelByDisplayedScale) {
  for (Layout layout : kLayouts) {
    SCOPED_TRACE(LayoutName(layout));
    auto layer = OpenTiff("pyramid.tif", BuildTiff(Widths({1000, 500, 250}), layout));
    EXPECT_TRUE(layer->IsOverviewPyramid());
    EXPECT_EQ(layer->PagesCount(), 1);
    EXPECT_EQ(layer->pagesScales, (std::vector<double>{1, 0.5, 0.25}));
    EXPECT_EQ(layer->BitWidth(), 1000);
    EXPECT_DOUBLE_EQ(layer->SetFileScale(300, 1000), 0.5);
    EXPECT_EQ(layer->CurrentPage(), 2);
    EXPECT_DOUBLE_EQ(layer->SetFileScale(200, 1000), 0.25);
    EXPECT_EQ(layer->CurrentPage(), 3);
    EXPECT_DOUBLE_EQ(layer->SetFileScale(1500, 1000), 1);
    EXPECT_EQ(layer->CurrentPage(), 1);
  }
}

TEST(TiffLayer, DirectoriesThatAreNoPyramidArePages) {
  struct Case {
    std::vector<Page> pages;
    int32_t pagesCount;
    int32_t baseWidth;
  };
  std::vector<Page> masked = Widths({1000, 1000});
  SetEntry(masked[1], {262, 3, {4}, {}, {}});
  const Case cases[] = {{Widths({1000, 900, 400}), 3, 1000}, {masked, 1, 1000}};
  for (const Case& c : cases) {
    auto layer = OpenTiff("pages.tif", BuildTiff(c.pages));
    EXPECT_FALSE(layer->IsOverviewPyramid());
    EXPECT_EQ(layer->PagesCount(), c.pagesCount);
    EXPECT_EQ(layer->CurrentPage(), 1);
    EXPECT_EQ(layer->BitWidth(), c.baseWidth);
  }
  auto layer = OpenTiff("pages.tif", BuildTiff(Widths({1000, 900, 400})));
  layer->SetCurrentPage(3);
  EXPECT_EQ(layer->BitWidth(), 400);
  EXPECT_NE(layer->FileInfo().find("; 3/3 Page"), std::string::npos);
  layer->SetCurrentPage(0);
  layer->SetCurrentPage(3);
  EXPECT_EQ(layer->CurrentPage(), 3);
  // A level that cannot be read makes no pyramid; asked for as a page it is refused and the
  // page shown before stays.
  std::vector<Page> odd = Widths({1000, 500});
  SetEntry(odd[1], {259, 3, {34712}, {}, {}});
  auto mixed = OpenTiff("odd.tif", BuildTiff(odd));
  EXPECT_FALSE(mixed->IsOverviewPyramid());
  EXPECT_EQ(mixed->PagesCount(), 2);
  EXPECT_THROW(mixed->SetCurrentPage(2), EGIS_Exception);
  EXPECT_EQ(mixed->CurrentPage(), 1);
  EXPECT_EQ(mixed->BitWidth(), 1000);
}

TEST(TiffLayer, LargerLaterPageBecomesTheBaseOfThePyramid) {
  auto layer = OpenTiff("sorted.tif", BuildTiff(Widths({250, 1000, 500})));
  ASSERT_TRUE(layer->IsOverviewPyramid());
  EXPECT_EQ(layer->pagesScales, (std::vector<double>{1, 0.5, 0.25}));
  EXPECT_EQ(layer->BitWidth(), 1000);
  // Back at full resolution the 1000-pixel directory is decoded, not the first one.
  layer->SetFileScale(200, 1000);
  layer->SetFileScale(2000, 1000);
  EXPECT_EQ(layer->CurrentPage(), 2);
}

TEST(TiffLayer, CompressionCodesAndTheirNames) {
  struct Case {
    uint64_t code;
    TGIS_CompressionType type;
    const char* name;
  };
  const Case cases[] = {{1, gisCompressionTypeNone, "None"},
                        {5, gisCompressionTypeLZW, "LZW"},
                        {6, gisCompressionTypeJPEG, "JPEG"},
                        {7, gisCompressionTypeJPEG, "JPEG"},
                        {8, gisCompressionTypeZLIB, "Unknown"},
                        {32946, gisCompressionTypeZLIB, "Unknown"},
                        {32773, gisCompressionTypePackBits, "Packbits"}};
  for (Layout layout : {kLayouts[0], kLayouts[1]}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(LayoutName(layout) + " compression " + std::to_string(c.code));
      auto layer = OpenTiff(
          "c.tif", BuildTiff({PlainPage(8, 4, 3, 8, {{259, 3, {c.code}, {}, {}}})}, layout));
      EXPECT_EQ(layer->compressionType, c.type);
      EXPECT_NE(layer->FileInfo().find(std::string("; Compression: ") + c.name + ";"),
                std::string::npos);
    }
  }
  EXPECT_TRUE(Refused("c.tif", BuildTiff({PlainPage(8, 4, 1, 8, {{259, 3, {34712}, {}, {}}})})));
  EXPECT_TRUE(Refused(
      "c.tif", BuildTiff({PlainPage(8, 4, 3, 8, {{259, 3, {5}, {}, {}}, {262, 3, {6}, {}, {}}})})));
}

TEST(TiffLayer, PredictorFollowsTheTag) {
  for (uint64_t code : {5u, 8u}) {
    auto plain = OpenTiff("p.tif", BuildTiff({PlainPage(8, 4, 3, 16, {{259, 3, {code}, {}, {}}})}));
    EXPECT_FALSE(plain->hDifferencing);
    auto predicted = OpenTiff(
        "p.tif",
        BuildTiff({PlainPage(8, 4, 3, 8, {{259, 3, {code}, {}, {}}, {317, 3, {2}, {}, {}}})}));
    EXPECT_TRUE(predicted->hDifferencing);
    EXPECT_FALSE(predicted->floatDifferencing);
    // The floating-point predictor over whole samples of 16 to 64 bits; over bytes it means
    // nothing.
    auto floating = OpenTiff(
        "p.tif",
        BuildTiff({PlainPage(8, 4, 1, 32, {{259, 3, {code}, {}, {}}, {317, 3, {3}, {}, {}}})}));
    EXPECT_TRUE(floating->floatDifferencing);
    EXPECT_FALSE(floating->hDifferencing);
    EXPECT_TRUE(Refused(
        "p.tif",
        BuildTiff({PlainPage(8, 4, 1, 8, {{259, 3, {code}, {}, {}}, {317, 3, {3}, {}, {}}})})));
  }
}

// The largest 16-bit colour sample, which brings the samples down to 8 bits, is found in every
// layout of the page: tiles of separate planes as well as strips of whole pixels.
TEST(TiffLayer, LargestColourSampleInEveryLayout) {
  constexpr uint32_t kSide = 16;
  constexpr uint16_t kPlaneValues[3] = {40000, 1000, 100};
  std::vector<uint8_t> planes;  // each plane one tile
  for (const uint16_t v : kPlaneValues)
    for (uint32_t i = 0; i < kSide * kSide; ++i) {
      planes.push_back(static_cast<uint8_t>(v));
      planes.push_back(static_cast<uint8_t>(v >> 8));
    }
  const uint64_t tileBytes = planes.size() / 3;
  Page tiled = PlainPage(kSide, kSide, 3, 16,
                         {{284, 3, {2}, {}, {}},
                          {322, 3, {kSide}, {}, {}},
                          {323, 3, {kSide}, {}, {}},
                          {324, 4, {8, 8 + tileBytes, 8 + 2 * tileBytes}, {}, {}},
                          {325, 4, {tileBytes, tileBytes, tileBytes}, {}, {}}});
  tiled.strip = planes;
  Page pixels = PlainPage(kSide, kSide, 3, 16);
  pixels.strip.clear();
  for (uint32_t i = 0; i < kSide * kSide; ++i)
    for (const uint16_t v : kPlaneValues) {
      pixels.strip.push_back(static_cast<uint8_t>(v));
      pixels.strip.push_back(static_cast<uint8_t>(v >> 8));
    }
  for (const auto& [name, page] : {std::pair{"tiles of planes", tiled}, {"strip of pixels", pixels}}) {
    SCOPED_TRACE(name);
    auto layer = OpenTiff("l.tif", BuildTiff({page}));
    EXPECT_DOUBLE_EQ(layer->wordDivider, 40000 / 255.0);
  }
}

TEST(TiffLayer, SampleLayouts) {
  // 16-bit colour with its largest sample given.
  auto deep = OpenTiff("s.tif",
                       BuildTiff({PlainPage(4, 2, 3, 16, {{281, 3, {4095, 4095, 4095}, {}, {}}})}));
  EXPECT_DOUBLE_EQ(deep->wordDivider, 17);
  EXPECT_NE(deep->FileInfo().find("4 x 2; 48 bit; 3 byte(s) Alpha Associated"), std::string::npos);
  // Without it the samples are scanned: all zero gives the least divisor, 255 / 255.
  auto scanned = OpenTiff("s.tif", BuildTiff({PlainPage(4, 2, 3, 16)}));
  EXPECT_DOUBLE_EQ(scanned->wordDivider, 1);
  // Extra samples follow the samples per pixel.
  auto six = OpenTiff("s.tif", BuildTiff({PlainPage(4, 2, 6, 8, {{262, 3, {1}, {}, {}}})}));
  EXPECT_EQ(six->extraSamples, 3);
  EXPECT_EQ(six->BandsCount(), 6);
  auto rgba = OpenTiff("s.tif", BuildTiff({PlainPage(4, 2, 4, 8)}));
  EXPECT_EQ(rgba->extraSamples, 1);
  EXPECT_EQ(rgba->BandsCount(), 4);
  auto cmyk = OpenTiff("s.tif", BuildTiff({PlainPage(4, 2, 4, 8, {{262, 3, {5}, {}, {}}})}));
  EXPECT_TRUE(cmyk->isCMYK);
  // Grids.
  auto grid = OpenTiff("s.tif", BuildTiff({PlainPage(4, 2, 1, 16, {{339, 3, {2}, {}, {}}})}));
  EXPECT_TRUE(grid->IsGridImage());
  EXPECT_TRUE(grid->IsNativeGridImage());
  EXPECT_EQ(grid->BandsCount(), 1);
  EXPECT_NE(grid->FileInfo().find("; 16 bit;"), std::string::npos);
  // A palette of 8-bit values is read from the low bytes, one of 16-bit values from the high.
  EXPECT_FALSE(Refused(
      "s.tif", BuildTiff({PlainPage(
                   4, 2, 1, 4,
                   {{262, 3, {3}, {}, {}}, {320, 3, std::vector<uint64_t>(48, 200), {}, {}}})})));
  EXPECT_TRUE(Refused(
      "s.tif", BuildTiff({PlainPage(4, 2, 1, 8,
                                    {{262, 3, {3}, {}, {}},
                                     {320, 3, std::vector<uint64_t>(3 * 257, 1), {}, {}}})})));
}

TEST(TiffLayer, InformationText) {
  for (Layout layout : kLayouts) {
    SCOPED_TRACE(LayoutName(layout));
    for (const char* software : {"corvaxa test", "abc"}) {
      auto layer = OpenTiff(
          "info.tif", BuildTiff({PlainPage(4, 2, 1, 8, {{305, 2, {}, {}, software}})}, layout));
      EXPECT_EQ(layer->FileInfo(),
                std::string("TIFF - Tag Image File Format (TIF)\r\n4 x 2; 8 bit; Grayscale; "
                            "Compression: None; 1/1 Page; Software: ") +
                    software);
    }
  }
  auto geo = OpenTiff(
      "info.tif",
      BuildTiff({PlainPage(4, 2, 3, 8,
                           {{33550, 12, {}, {30, 30, 0}, {}},
                            {33922, 12, {}, {0, 0, 0, 500000, 4100000, 0}, {}},
                            {34735, 3, {1, 1, 0, 2, 1024, 0, 1, 1, 3072, 0, 1, 32633}, {}, {}}})}));
  EXPECT_EQ(geo->FileInfo(),
            "GeoTIFF - Tag Image File Format (TIF)\r\n4 x 2; 24 bit ; Compression: None; 1/1 Page"
            "\r\n\r\nGEOTIFF:\r\nModelTiePointTag = 0 0 0 500000 4100000 0"
            "\r\nModelPixelScaleTag = 30 30 0\r\nGTModelTypeGeoKey = 1"
            "\r\nProjectedCSTypeGeoKey = 32633");
}

TEST(TiffLayer, TiePointPlacement) {
  for (Layout layout : kLayouts) {
    SCOPED_TRACE(LayoutName(layout));
    auto layer = OpenTiff(
        "tie.tif", BuildTiff({PlainPage(100, 200, 1, 8,
                                        {{33550, 12, {}, {30, 30, 0}, {}},
                                         {33922, 12, {}, {0, 0, 0, 500000, 4100000, 0}, {}}})},
                             layout));
    const TGIS_Extent e = layer->Extent();
    EXPECT_DOUBLE_EQ(e.XMin, 500000);
    EXPECT_DOUBLE_EQ(e.YMin, 4094000);
    EXPECT_DOUBLE_EQ(e.XMax, 503000);
    EXPECT_DOUBLE_EQ(e.YMax, 4100000);
    EXPECT_DOUBLE_EQ(layer->ScaleX(), 30);
    EXPECT_DOUBLE_EQ(layer->ScaleY(), -30);
  }
}

TEST(TiffLayer, ModelTagsThatFoldThePictureAreNoPlacement) {
  // Scales that vanish against the tie point, or overflow across the picture, leave the
  // picture in pixel units as a zero scale does.
  const std::vector<std::vector<double>> scales = {{0.0083, 3e-306, 0}, {3e-306, 30, 0},
                                                   {1e307, 30, 0}, {30, -1e307, 0}};
  for (const auto& scale : scales) {
    SCOPED_TRACE(scale[0]);
    auto layer = OpenTiff(
        "fold.tif", BuildTiff({PlainPage(100, 200, 1, 8,
                                         {{33550, 12, {}, scale, {}},
                                          {33922, 12, {}, {0, 0, 0, 500000, 5.8e-275, 0}, {}}})}));
    const TGIS_Extent e = layer->Extent();
    EXPECT_TRUE(std::isfinite(e.XMin) && std::isfinite(e.XMax) && std::isfinite(e.YMin) &&
                std::isfinite(e.YMax));
    EXPECT_DOUBLE_EQ(e.XMax - e.XMin, 100);
    EXPECT_DOUBLE_EQ(e.YMax - e.YMin, 200);
  }
}

TEST(TiffLayer, WorldFileWinsOverModelTags) {
  const std::string path = Scratch("world.tif");
  WriteBytes(path, BuildTiff({PlainPage(10, 10, 1, 8,
                                        {{33550, 12, {}, {30, 30, 0}, {}},
                                         {33922, 12, {}, {0, 0, 0, 500000, 4100000, 0}, {}}})}));
  std::ofstream(Scratch("world.TFW")) << "2\n0\n0\n-2\n101\n199\n";
  TiffLayer layer;
  layer.SetPath(path);
  layer.Open();
  EXPECT_EQ(layer.FileInfo().rfind("TIFF - Tag Image File Format (TIF)", 0), 0u);
  EXPECT_DOUBLE_EQ(layer.Extent().XMin, 100);
  EXPECT_DOUBLE_EQ(layer.Extent().YMax, 200);
  std::filesystem::remove(Scratch("world.TFW"));
}

namespace {

std::unique_ptr<TiffLayer> WithKeys(std::vector<uint64_t> _keys, std::vector<double> _doubles = {},
                                    std::string _ascii = {}) {
  std::vector<uint64_t> dir = {1, 1, 0, _keys.size() / 4};
  dir.insert(dir.end(), _keys.begin(), _keys.end());
  std::vector<Entry> extra = {{34735, 3, dir, {}, {}}};
  if (!_doubles.empty()) extra.push_back({34736, 12, {}, _doubles, {}});
  if (!_ascii.empty()) extra.push_back({34737, 2, {}, {}, _ascii});
  return OpenTiff("keys.tif", BuildTiff({PlainPage(4, 4, 1, 8, extra)}));
}

}  // namespace

TEST(TiffLayer, GeoKeysNameSystemsByCode) {
  EXPECT_EQ(WithKeys({1024, 0, 1, 1, 3072, 0, 1, 32633, 3076, 0, 1, 9001})->CS()->EPSG(), 32633);
  EXPECT_EQ(WithKeys({1024, 0, 1, 2, 2048, 0, 1, 4326})->CS()->EPSG(), 4326);
  // Only the four header values: no system.
  EXPECT_EQ(WithKeys({})->CS()->EPSG(), 0);
}

TEST(TiffLayer, GeoKeysDefineSystems) {
  // A transverse Mercator of its own on WGS 84.
  auto tm = WithKeys({1024, 0,     1, 1, 2048, 0,     1, 4326, 3072, 0,     1, 32767,
                      3075, 0,     1, 1, 3080, 34736, 1, 0,    3081, 34736, 1, 1,
                      3082, 34736, 1, 2, 3083, 34736, 1, 3,    3092, 34736, 1, 4},
                     {14.5, 0, 400000, 0, 0.9995});
  auto* pcs = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(tm->CS());
  ASSERT_NE(pcs, nullptr);
  EXPECT_EQ(pcs->ProjectionEPSG(), 9807);
  EXPECT_EQ(pcs->Geocs()->EPSG(), 4326);
  EXPECT_EQ(pcs->WKT().rfind("CT_Transverse_Mercator_", 0), 0u) << pcs->WKT();
  // A projection code without a transformation: the method and parameters of EPSG 32633.
  auto utm = WithKeys({1024, 0, 1, 1, 2048, 0, 1, 4326, 3072, 0, 1, 32767, 3074, 0, 1, 16033});
  auto* byCode = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(utm->CS());
  ASSERT_NE(byCode, nullptr);
  EXPECT_EQ(byCode->ProjectionEPSG(), 9807);
  EXPECT_NEAR(byCode->ProjectionParams().Get(gppCentralMeridian), 15 * M_PI / 180, 1e-12);
  EXPECT_EQ(byCode->Geocs()->EPSG(), 4326);
  // A user-defined transformation ends the reading: no system.
  EXPECT_EQ(WithKeys({1024, 0, 1, 1, 3075, 0, 1, 32767, 3072, 0, 1, 32633})->CS()->EPSG(), 0);
}

namespace {

// Keys as GDAL writes them for a system without codes: (key, value) pairs, the Double keys
// through the parameter tag.
std::unique_ptr<TiffLayer> WithKeyValues(std::vector<std::pair<int, double>> _keys,
                                         std::string _ascii = {}) {
  const auto isDouble = [](int _key) {
    return _key == 2053 || _key == 2055 || (_key >= 2057 && _key <= 2061) ||
           (_key >= 3077 && _key <= 3096);
  };
  std::vector<uint64_t> keys;
  std::vector<double> doubles;
  for (const auto& [key, value] : _keys) {
    if (key == 3073) {
      keys.insert(keys.end(), {3073, 34737, _ascii.size(), 0});
    } else if (isDouble(key)) {
      keys.insert(keys.end(), {static_cast<uint64_t>(key), 34736, 1, doubles.size()});
      doubles.push_back(value);
    } else {
      keys.insert(keys.end(), {static_cast<uint64_t>(key), 0, 1, static_cast<uint64_t>(value)});
    }
  }
  return WithKeys(keys, doubles, _ascii);
}

}  // namespace

TEST(TiffLayer, UserDefinedKeysPlaceAsTheSystemTheyDefine) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> keys;
    int epsg;  // the coded system the keys define
    TGIS_Point plane;
  };
  const std::vector<Case> cases = {
      {"Lambert conic 2SP, false origin keys",
       {{1024, 1}, {2048, 32767}, {2050, 6171}, {2054, 9102}, {2057, 6378137},
        {2059, 298.257222101}, {2061, 0}, {3072, 32767}, {3075, 8}, {3076, 9001}, {3078, 49},
        {3079, 44}, {3084, 3}, {3085, 46.5}, {3086, 700000}, {3087, 6600000}},
       2154, {489908.6, 6587897.2}},
      {"Lambert conic 2SP in US survey feet",
       {{1024, 1}, {2048, 4269}, {3072, 32767}, {3075, 8}, {3076, 9003},
        {3078, 41.0333333333333}, {3079, 40.6666666666667}, {3084, -74},
        {3085, 40.1666666666667}, {3086, 984250}, {3087, 0}},
       2263, {1000000, 200000}},
      {"transverse Mercator in US survey feet",
       {{1024, 1}, {2048, 4267}, {3072, 32767}, {3075, 1}, {3076, 9003}, {3080, -154},
        {3081, 54}, {3082, 500000}, {3083, 0}, {3092, 0.9999}},
       26735, {588068.3, 4187597.0}},
      {"prime meridian by longitude only",
       {{1024, 1}, {2048, 32767}, {2050, 6903}, {2054, 9102}, {2057, 6378298.3},
        {2059, 294.73}, {2061, -3.687375}, {3072, 32767}, {3075, 9}, {3076, 9001}, {3080, 0},
        {3081, 40}, {3082, 600000}, {3083, 600000}, {3092, 0.9988085293}},
       2062, {1031506.1, 432534.0}},
      {"Hotine A",
       {{1024, 1}, {2048, 4742}, {3072, 32767}, {3075, 3}, {3076, 9001}, {3082, 804671},
        {3083, 0}, {3088, 102.25}, {3089, 4}, {3093, 0.99984}, {3094, 323.025796466667},
        {3096, 323.130102361111}},
       3375, {471557.1, 537375.5}},
      {"Hotine B",
       {{1024, 1}, {2048, 32767}, {2050, 6150}, {2054, 9102}, {2057, 6377397.155},
        {2059, 299.1528128}, {3072, 32767}, {3075, 9815}, {3076, 9001}, {3082, 2600000},
        {3083, 1200000}, {3088, 7.43958333333333}, {3089, 46.9524055555556}, {3093, 1},
        {3094, 90}, {3096, 90}},
       2056, {2695168.0, 1243743.6}},
      {"two-parallel Mercator beside a zero latitude of origin",
       {{1024, 1}, {2048, 4326}, {3072, 32767}, {3075, 7}, {3076, 9001}, {3078, -41},
        {3080, 100}, {3081, 0}, {3082, 0}, {3083, 0}},
       3994, {6365756.1, -3358340.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto layer = WithKeyValues(c.keys);
    auto* own = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(layer->CS());
    ASSERT_NE(own, nullptr) << layer->DataFault();
    TGIS_CSCoordinateSystem* coded = TGIS_CSFactory::ByEPSG(c.epsg);
    ASSERT_NE(coded, nullptr);
    const TGIS_Point expected = coded->ToWGS(c.plane);
    const TGIS_Point got = own->ToWGS(c.plane);
    EXPECT_NEAR(got.X, expected.X, 1e-9);
    EXPECT_NEAR(got.Y, expected.Y, 1e-9);
  }
}

TEST(TiffLayer, EsriTextInTheCitationDefinesWhatTheKeysCannot) {
  // Krovak east-north as GDAL writes it: a user-defined model type, the system in the citation.
  const std::string wkt =
      "ESRI PE String = PROJCS[\"S-JTSK_Krovak_East_North\",GEOGCS[\"GCS_S_JTSK\","
      "DATUM[\"D_S_JTSK\",SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Krovak\"],"
      "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
      "PARAMETER[\"Pseudo_Standard_Parallel_1\",78.5],PARAMETER[\"Scale_Factor\",0.9999],"
      "PARAMETER[\"Azimuth\",30.28813975277778],PARAMETER[\"Longitude_Of_Center\",24.83333333333333],"
      "PARAMETER[\"Latitude_Of_Center\",49.5],PARAMETER[\"X_Scale\",-1.0],"
      "PARAMETER[\"Y_Scale\",1.0],PARAMETER[\"XY_Plane_Rotation\",90.0],UNIT[\"Meter\",1.0]]|";
  auto layer = WithKeyValues({{1024, 32767}, {2048, 32767}, {2050, 6156}, {2054, 9102},
                              {2057, 6377397.155}, {2059, 299.1528128}, {2061, 0}, {3073, 0},
                              {3076, 9001}},
                             wkt);
  auto* own = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(layer->CS());
  ASSERT_NE(own, nullptr) << layer->DataFault();
  const TGIS_Point plane{-479759.3, -1136481.1};
  const TGIS_Point expected = TGIS_CSFactory::ByEPSG(5514)->ToWGS(plane);
  const TGIS_Point got = own->ToWGS(plane);
  EXPECT_NEAR(got.X, expected.X, 1e-9);
  EXPECT_NEAR(got.Y, expected.Y, 1e-9);
}

TEST(TiffLayer, DamagedGeoKeysAreSkipped) {
  // A double key pointing past the parameters, a text past the text, a trailing half entry:
  // the damaged keys are not listed, and the system they belong to is refused, as one read
  // with those keys at their defaults could lie anywhere.
  auto layer =
      WithKeys({1024, 0, 1, 2, 2057, 34736, 1, 7, 2049, 34737, 50, 0, 2048, 0, 1, 4326, 3072},
               {6378137}, "WGS 84|");
  EXPECT_EQ(layer->CS()->EPSG(), 0);
  EXPECT_NE(layer->DataFault().find("GeogSemiMajorAxisGeoKey points at value 7"),
            std::string::npos)
      << layer->DataFault();
  EXPECT_EQ(layer->FileInfoGeoTIFF().find("GeogSemiMajorAxisGeoKey"), std::string::npos);
  EXPECT_EQ(layer->FileInfoGeoTIFF().find("GeogCitationGeoKey"), std::string::npos);
  // Equal axes are a sphere, not a division by zero.
  auto sphere = WithKeys({1024, 0, 1, 2, 2057, 34736, 1, 0, 2058, 34736, 1, 0}, {6371000});
  EXPECT_NE(sphere->FileInfoGeoTIFF().find("GeogSemiMinorAxisGeoKey = 6371000"), std::string::npos);
}

TEST(TiffLayer, RefusedStructures) {
  Page tiled = PlainPage(16, 16);
  tiled.entries.erase(std::remove_if(tiled.entries.begin(), tiled.entries.end(),
                                     [](const Entry& e) { return e.tag == 278; }),
                      tiled.entries.end());
  SetEntry(tiled, {322, 3, {0}, {}, {}});
  SetEntry(tiled, {323, 3, {16}, {}, {}});
  SetEntry(tiled, {324, 4, {8}, {}, {}});
  SetEntry(tiled, {325, 4, {256}, {}, {}});
  EXPECT_TRUE(Refused("r.tif", BuildTiff({tiled})));  // zero tile width
  SetEntry(tiled, {322, 3, {16}, {}, {}});
  EXPECT_FALSE(Refused("r.tif", BuildTiff({tiled})));
  SetEntry(tiled, {259, 3, {4}, {}, {}});
  EXPECT_TRUE(Refused("r.tif", BuildTiff({tiled})));  // tiled fax
  EXPECT_TRUE(Refused(
      "r.tif", BuildTiff({PlainPage(8, 8, 1, 1, {{259, 3, {3}, {}, {}}, {292, 4, {1}, {}, {}}})})));
  EXPECT_FALSE(Refused("r.tif", BuildTiff({PlainPage(8, 8, 1, 1, {{259, 3, {3}, {}, {}}})})));
  Page noWidth = PlainPage(8, 8);
  noWidth.entries.erase(noWidth.entries.begin());
  EXPECT_TRUE(Refused("r.tif", BuildTiff({noWidth})));
  // Rows no decoder may hold in memory.
  for (uint64_t code : {4u, 5u}) {
    Page wide = PlainPage(4, 1, code == 4 ? 1 : 3, code == 4 ? 1 : 8, {{259, 3, {code}, {}, {}}});
    SetEntry(wide, {256, 4, {(1u << 28) - 1}, {}, {}});
    EXPECT_TRUE(Refused("r.tif", BuildTiff({wide})));
  }
  EXPECT_TRUE(Refused("r.tif", {'I', 'I', 43, 0, 8, 0, 0, 0}));
  EXPECT_TRUE(Refused("r.tif", {'X', 'X', 42, 0, 8, 0, 0, 0}));
}

// A header declares any size in a few bytes: a page past the picture caps (64 Mi pixels, or
// 256 MB of stored rows) opens only when its strips hold a byte for every 64 pixels and stored
// bytes. Sparse strips hold none; strips sharing their bytes hold no more than the file.
TEST(TiffLayer, PagesPastThePictureCapsNeedTheBytesToBackThem) {
  struct Case {
    const char* what;
    uint32_t width, height, rowsPerStrip, tile;
    uint16_t samples;
    size_t stripBytes;  // bytes of the one strip (or tile) stored
    uint64_t declaredBytes;  // what every strip's byte count claims; 0: the stored bytes
    bool refused;
  };
  const Case cases[] = {
      {"81 Mi pixels, bytes enough", 9000, 9000, 9000, 0, 1, 1'300'000, 0, false},
      {"81 Mi pixels, bytes too few", 9000, 9000, 9000, 0, 1, 1'200'000, 0, true},
      {"within the caps, sparse", 8192, 8192, 8192, 0, 3, 0, 0, false},
      {"past the caps, sparse", 9000, 9000, 9000, 0, 1, 0, 0, true},
      {"past the caps, strips sharing their bytes", 9000, 9000, 1, 0, 1, 1000, 1'300'000, true},
      {"a tile larger than its page", 3, 3, 0, 16384, 3, 400'000, 0, true},
      {"rows past 256 MB within the pixel cap", 8192, 8192, 8192, 0, 6, 1'000'000, 0, true},
  };
  for (const Case& c : cases) {
    Page page = PlainPage(4, 4, c.samples, 8, {{259, 3, {8}, {}, {}}});
    SetEntry(page, {256, 4, {c.width}, {}, {}});
    SetEntry(page, {257, 4, {c.height}, {}, {}});
    page.strip.assign(c.stripBytes, 0x5A);
    const uint64_t claimed = c.declaredBytes ? c.declaredBytes : c.stripBytes;
    if (c.tile) {
      page.entries.erase(std::remove_if(page.entries.begin(), page.entries.end(),
                                        [](const Entry& e) { return e.tag == 278; }),
                         page.entries.end());
      SetEntry(page, {322, 4, {c.tile}, {}, {}});
      SetEntry(page, {323, 4, {c.tile}, {}, {}});
      SetEntry(page, {324, 4, {8}, {}, {}});
      SetEntry(page, {325, 4, {claimed}, {}, {}});
    } else {
      SetEntry(page, {278, 4, {c.rowsPerStrip}, {}, {}});
      const size_t strips = (c.height + c.rowsPerStrip - 1) / c.rowsPerStrip;
      // The page's bytes follow the header; every strip points at them.
      SetEntry(page, {273, 4, std::vector<uint64_t>(strips, c.stripBytes ? 8 : 0), {}, {}});
      SetEntry(page, {279, 4, std::vector<uint64_t>(strips, claimed), {}, {}});
    }
    std::vector<uint8_t> bytes = BuildTiff({page});
    EXPECT_EQ(Refused("caps.tif", bytes), c.refused) << c.what;
  }
}

TEST(TiffLayer, HostileFilesNeverCrash) {
  const std::vector<uint8_t> good =
      BuildTiff({PlainPage(16, 8, 3, 8,
                           {{33550, 12, {}, {30, 30, 0}, {}},
                            {34735, 3, {1, 1, 0, 1, 1024, 0, 1, 1}, {}, {}}}),
                 PlainPage(8, 4, 3, 8)});
  const auto tryOpen = [](const std::vector<uint8_t>& _bytes) {
    try {
      auto layer = OpenTiff("hostile.tif", _bytes);
      layer->SetFileScale(1, 16);
      layer->SetCurrentPage(2);
    } catch (const EGIS_Exception& e) {
      EXPECT_NE(std::string(e.what()).find(GIS_TIFF_UNSUPPORTED), std::string::npos) << e.what();
    }
  };
  for (size_t cut = 0; cut < good.size(); cut += 7)
    tryOpen(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
  // The pixel bytes are zero and tell nothing: flips go to the header and the directories.
  for (size_t at = 0; at < good.size(); ++at) {
    if (at >= 8 && good[at] == 0 && (at % 5) != 0) continue;
    std::vector<uint8_t> bytes = good;
    bytes[at] ^= 0xFF;
    tryOpen(bytes);
  }
  // A chain that loops back to its first directory.
  std::vector<uint8_t> loop = BuildTiff({PlainPage(4, 4)});
  const uint32_t first = loop[4] | loop[5] << 8 | loop[6] << 16 | loop[7] << 24;
  const size_t count = loop[first] | loop[first + 1] << 8;
  const size_t link = first + 2 + count * 12;
  std::copy(loop.begin() + 4, loop.begin() + 8, loop.begin() + static_cast<std::ptrdiff_t>(link));
  auto looped = OpenTiff("loop.tif", loop);
  EXPECT_EQ(looped->PagesCount(), 1);
}

// Without a SamplesPerPixel entry the samples are counted from BitsPerSample: a count there past
// the 65,535 samples a pixel can have is refused (2^32 - 1 made the rows' size negative and their
// buffers 4 GB).
TEST(TiffLayer, AnAbsurdBitsPerSampleCountIsRefused) {
  Page page = PlainPage(16, 12, 4, 16);
  std::erase_if(page.entries, [](const Entry& _e) { return _e.tag == 277; });
  SetEntry(page, {259, 3, {32773}, {}, {}});  // PackBits
  SetEntry(page, {262, 3, {1}, {}, {}});      // grey
  const std::vector<uint8_t> good = BuildTiff({page});
  const uint32_t first = good[4] | good[5] << 8 | good[6] << 16 | good[7] << 24;
  const size_t entries = good[first] | good[first + 1] << 8;
  for (const uint32_t count : {65536u, 70000u, 0xFFFFFFFFu}) {
    std::vector<uint8_t> bytes = good;
    bool patched = false;
    for (size_t e = 0; e < entries; ++e) {
      const size_t at = first + 2 + 12 * e;
      if ((bytes[at] | bytes[at + 1] << 8) != 258) continue;
      for (int i = 0; i < 4; ++i) bytes[at + 4 + i] = static_cast<uint8_t>(count >> (8 * i));
      patched = true;
    }
    ASSERT_TRUE(patched);
    EXPECT_TRUE(Refused("bits_count.tif", bytes)) << count;
  }
}

TEST(TiffLayer, JpegPages) {
  // Shared tables are cut right after their first end of image.
  const std::vector<uint64_t> tables = {0xFF, 0xD8, 0xFF, 0xD9, 0x12, 0x34};
  for (uint64_t photometric : {2u, 6u}) {
    auto layer = OpenTiff(
        "j.tif",
        BuildTiff({PlainPage(
            8, 8, 3, 8,
            {{259, 3, {7}, {}, {}}, {262, 3, {photometric}, {}, {}}, {347, 7, tables, {}, {}}})}));
    EXPECT_EQ(layer->jpegTables, (TGIS_JPEGTable{0xFF, 0xD8, 0xFF, 0xD9}));
    EXPECT_EQ(layer->componentsJpeg, photometric == 2 ? 2 : 0);
  }
  // Old-style tables from their tags: a quantisation table and one Huffman table of each class,
  // stored in the strip (which starts at byte 8).
  Page page = PlainPage(8, 8, 3, 8, {{259, 3, {6}, {}, {}}, {512, 3, {1}, {}, {}}});
  page.strip.assign(200, 0);
  for (int i = 0; i < 64; ++i) page.strip[i] = static_cast<uint8_t>(i + 1);
  page.strip[64 + 1] = 2;  // two codes of length 2
  page.strip[64 + 16] = 7;
  page.strip[64 + 17] = 9;
  page.strip[100] = 1;  // one code of length 1
  page.strip[116] = 5;
  SetEntry(page, {519, 4, {8}, {}, {}});
  SetEntry(page, {521, 4, {8 + 64}, {}, {}});
  SetEntry(page, {520, 4, {8 + 100}, {}, {}});
  auto old = OpenTiff("j.tif", BuildTiff({page}));
  TGIS_JPEGTable want = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
  for (int i = 0; i < 64; ++i) want.push_back(static_cast<uint8_t>(i + 1));
  want.insert(want.end(), {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x03, 0x01, 0x22,
                           0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x02});
  want.insert(want.end(),
              {0xFF, 0xC4, 0x00, 21, 0x10, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 9});
  want.insert(want.end(),
              {0xFF, 0xC4, 0x00, 20, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5});
  want.insert(want.end(), {0xFF, 0xDA, 0x00, 0x08, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00,
                           0x3F, 0, 0, 0, 0, 0});
  EXPECT_EQ(old->jpegTables, want);
  // More than four table offsets in one tag.
  SetEntry(page, {519, 4, {8, 8, 8, 8, 8}, {}, {}});
  EXPECT_TRUE(Refused("j.tif", BuildTiff({page})));
}

TEST(TiffLayer, JpegScaleFollowsTheDisplayedWidth) {
  const std::string path =
      std::string(CORVAXA_SOURCE_DIR) + "/tests/fuzz/corpus/tiff_layer/jpeg_ycbcr.tif";
  TiffLayer layer;
  layer.SetPath(path);
  layer.Open();
  // Drawn at exactly a half, a quarter or an eighth of its width, the page is decoded at that
  // size; between them at the next finer size; never finer than the ratio needs.
  struct Case {
    double shown;
    int32_t scale;
  };
  const Case cases[] = {{16, 1},  {9, 1}, {8, 2}, {5, 2}, {4, 4}, {3, 4},
                        {2.5, 4}, {2, 8}, {1, 8}, {0, 1}, {-4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_DOUBLE_EQ(layer.SetFileScale(c.shown, 16), 1.0 / c.scale);
    EXPECT_EQ(layer.jpegZoom, c.scale);
  }
}

TEST(TiffLayer, PalettesGridsAndStrips) {
  // A colour map of 8-bit values is taken from the low bytes, one of 16-bit values from the high.
  std::vector<uint64_t> low(48, 0), high(48, 0);
  for (int i = 0; i < 16; ++i) {
    low[i] = 10 + i;
    low[16 + i] = 20;
    low[32 + i] = 30;
    high[i] = (10u + i) << 8;
    high[16 + i] = 20u << 8;
    high[32 + i] = 300u << 8 & 0xFFFF;
  }
  for (const auto& map : {low, high}) {
    auto layer = OpenTiff(
        "pal.tif",
        BuildTiff({PlainPage(4, 2, 1, 4, {{262, 3, {3}, {}, {}}, {320, 3, map, {}, {}}})}));
    EXPECT_EQ(layer->bitPalette[5].Red, 15);
    EXPECT_EQ(layer->bitPalette[5].Green, 20);
  }
  // A float grid without its range finds it later.
  auto grid = OpenTiff("g.tif", BuildTiff({PlainPage(4, 2, 1, 32, {{339, 3, {3}, {}, {}}})}));
  EXPECT_TRUE(grid->mustPrepareMinMaxZ);
  // Without byte counts the offsets stand in for them.
  Page noCounts = PlainPage(4, 2);
  SetEntry(noCounts, {273, 4, {8}, {}, {}});
  EXPECT_FALSE(Refused("s.tif", BuildTiff({noCounts})));
}

// A directory without BitsPerSample has the format's default of one bit a sample. Plain strips
// sized for deeper samples (the tag lost from an 8-bit picture) are read as the directory says
// and the doubt is reported; a strip sized for one bit says nothing. Three 1-bit samples make no
// picture this layer reads: such a page is refused.
TEST(TiffLayer, MissingBitsPerSampleIsOneBitAndOtherStripSizesAreSaid) {
  const struct {
    const char* name;
    uint16_t samples, bits;
    uint32_t stripBytes;  // 0: as the page's depth gives
    const char* fault;
  } cases[] = {
      {"grey 8-bit", 1, 8, 0,
       "the directory gives no BitsPerSample, so samples are read as 1 bit, but strip 0 holds 8 "
       "bytes where 1-bit rows take 2"},
      {"grey 16-bit", 1, 16, 0,
       "the directory gives no BitsPerSample, so samples are read as 1 bit, but strip 0 holds 16 "
       "bytes where 1-bit rows take 2"},
      {"bilevel", 1, 1, 2, ""},
      {"rgb 8-bit", 3, 8, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Page page = PlainPage(4, 2, c.samples, c.bits);
    std::erase_if(page.entries, [](const Entry& _e) { return _e.tag == 258; });
    if (c.stripBytes) page.strip.resize(c.stripBytes);
    if (!c.fault) {
      EXPECT_TRUE(Refused("nobits.tif", BuildTiff({page})));
      continue;
    }
    auto layer = OpenTiff("nobits.tif", BuildTiff({page}));
    EXPECT_EQ(layer->DataFault(), c.fault);
  }
}

// The no-data value a grid names in GDAL's text tag is kept as written, for integer and float
// grids alike; a text that is not one finite number leaves the usual -32767.
TEST(TiffLayer, NoDataOfTheFileIsKeptAsWritten) {
  const struct {
    const char* text;  // null: no tag
    uint16_t bits;
    uint16_t sampleFormat;
    double noData;
  } cases[] = {{"-32768", 16, 2, -32768},  {"0", 32, 3, 0},          {" -9999.5 ", 32, 3, -9999.5},
               {"17", 32, 1, 17},          {nullptr, 16, 2, -32767}, {"nan", 32, 3, -32767},
               {"-32768x", 16, 2, -32767}, {"", 16, 2, -32767},      {"1e39", 32, 3, -32767}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text ? c.text : "(none)") + ", " + std::to_string(c.bits) + " bits");
    std::vector<Entry> extra{{339, 3, {c.sampleFormat}, {}, {}}};
    if (c.text) extra.push_back({42113, 2, {}, {}, c.text});
    auto layer = OpenTiff("nodata.tif", BuildTiff({PlainPage(4, 2, 1, c.bits, extra)}));
    EXPECT_EQ(layer->NoDataValue(), static_cast<float>(c.noData));
    EXPECT_EQ(layer->GetParams().Pixel().GridNoValue(), c.noData);
  }
}

// A public elevation grid (heights 141-547 m, no-data -32768 around the data): no-data is the
// file's, so its cells are neither shaded nor counted in the height range.
TEST(TiffLayer, ElevationGridKeepsItsNoData) {
  const std::filesystem::path folder = SharedTestDataFolder("gis/tif");
  CORVAXA_NEED_SAMPLES(folder, "shared/testdata/gis/tif");
  TiffLayer layer;
  layer.SetPath((folder / "elev.tif").string());
  layer.Open();
  EXPECT_EQ(layer.NoDataValue(), -32768.0f);
  EXPECT_EQ(layer.GetParams().Pixel().GridNoValue(), -32768.0);
  // Shaded rows: the range is the heights', and no height cell is drawn black, as one beside a
  // no-data cell was when the slope from -32768 was shaded.
  layer.GetParams().Pixel().SetGridShadow(true);
  const int32_t width = layer.BitWidth();
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  int32_t heights = 0, noData = 0;
  for (int32_t y = 0; y < layer.BitHeight(); ++y) {
    ASSERT_EQ(layer.ReadShadedLine(row.data(), y, 0, width * 3), width * 3);
    for (int32_t x = 0; x < width; ++x) {
      TGIS_DoubleArray value(1);
      if (!layer.GetPixelValues(TPoint{x, y}, value)) {
        ++noData;
        continue;
      }
      ++heights;
      const uint8_t* p = &row[static_cast<size_t>(x) * 3];
      EXPECT_GT(p[0] + p[1] + p[2], 0) << "height cell " << x << "," << y << " drawn black";
    }
  }
  EXPECT_EQ(layer.MinHeight(), 141.0f);
  EXPECT_EQ(layer.MaxHeight(), 547.0f);
  EXPECT_GT(heights, 0);
  EXPECT_GT(noData, 0);
}

TEST(TiffLayer, PageChosenInThePixelParameters) {
  const std::string path = Scratch("chosen.tif");
  WriteBytes(path, BuildTiff(Widths({1000, 900, 400})));
  TiffLayer layer;
  layer.SetPath(path);
  layer.GetParams().Pixel().SetPage(3);
  layer.Open();
  EXPECT_EQ(layer.CurrentPage(), 3);
  EXPECT_EQ(layer.BitWidth(), 400);
}

TEST(TiffLayer, DormantAndAliveAgain) {
  auto layer = OpenTiff("d.tif", BuildTiff({PlainPage(8, 4, 3, 8, {{259, 3, {32773}, {}, {}}})}));
  layer->Dormant();
  layer->Alive();
  layer->Dormant();
  EXPECT_EQ(layer->BitWidth(), 8);
}
