// The TIFF layer against independent readers: the public GeoTIFF samples and variants of them
// made with libtiff's and GDAL's tools (other byte order, BigTIFF, tiles, several pages,
// pyramids) agree with gdalinfo on size, samples, pages and placement, with listgeo on EPSG
// codes, and with cs2cs on the user-defined systems.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "crs/coordinate_system.h"
#include "formats/raster/raster_layers.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/support/shared_testdata.h"
#include "viewer/layers/layer_registry.h"

using pixel_test::HaveTool;
using pixel_test::Output;
using pixel_test::Quoted;


namespace {

// The using-declarations republish these two members as public, so the comparisons can read them
// from an opened layer without the layer class changing for the tests.
class TiffLayer : public TGIS_LayerTIFF {
 public:
  using TGIS_LayerTIFF::samplesPerPixel;
  using TGIS_LayerTIFF::subViewsCount;
};

std::filesystem::path Samples() { return SharedTestDataFolder("gis/tif"); }

// The process id in the name keeps test programs that run at the same time from writing over each
// other's files. An existing folder is accepted, so repeated calls in one process return the same
// path.
std::string Scratch() {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("corvaxa_tiff_samples_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// The integer that follows `_after` in `_text`; -1 when there is none.
int IntAfter(const std::string& _text, const std::string& _after, size_t& _from) {
  // Only the first run of digits after the label counts, whatever stands between them, and a minus
  // sign is skipped. On success _from ends just behind the number, so calls can be chained: in
  // "size":[120, 80] the first call returns 120 and stops at the comma, and a search for "," from
  // there returns 80. On failure _from is unchanged.
  const size_t at = _text.find(_after, _from);
  if (at == std::string::npos) return -1;
  const size_t digits = _text.find_first_of("0123456789", at + _after.size());
  if (digits == std::string::npos) return -1;
  _from = _text.find_first_not_of("0123456789", digits);
  return std::stoi(_text.substr(digits, _from - digits));
}

// What gdalinfo reports for one file. The defaults double as "not reported": zero overviews or
// subdatasets select the plain page check in ExpectLikeGdal, and placed stays false when there is
// no transform, so the zeros in gt are not used.
struct GdalView {
  int width = 0;
  int height = 0;
  int bands = 0;
  int overviews = 0;
  int subdatasets = 0;
  bool placed = false;
  double gt[6] = {};
};

// Picks the values out of gdalinfo's text by searching for labels, without a JSON parser. If the
// tool prints nothing, width and height become -1, which the first assertion in ExpectLikeGdal
// turns into a failure.
GdalView ReadGdal(const std::string& _path) {
  GdalView v;
  const std::string json = Output("gdalinfo -json " + Quoted(_path) + " 2>/dev/null");
  size_t from = 0;
  v.width = IntAfter(json, "\"size\"", from);
  v.height = IntAfter(json, ",", from);
  for (size_t at = 0; (at = json.find("\"band\":", at)) != std::string::npos; ++at) ++v.bands;
  // The plain listing names the overviews of the first band on one line.
  const std::string plain = Output("gdalinfo " + Quoted(_path) + " 2>/dev/null");
  const size_t ov = plain.find("Overviews: ");
  // The overview sizes are separated by commas, so there is one more than there are commas:
  // "Overviews: 52x58, 26x29" has one comma and gives 2. Cutting the line at its end keeps commas
  // further down out of the count.
  if (ov != std::string::npos) {
    const std::string line = plain.substr(ov, plain.find('\n', ov) - ov);
    v.overviews = 1 + static_cast<int>(std::count(line.begin(), line.end(), ','));
  }
  // Each subdataset, GDAL's name for a further page, has a NAME and a DESC key; counting only the
  // NAME ones counts it once. A file of one page lists none, so the count is then 0, not 1.
  for (size_t at = 0; (at = json.find("_NAME\"", at)) != std::string::npos; ++at) ++v.subdatasets;
  const size_t gt = json.find("\"geoTransform\"");
  if (gt != std::string::npos) {
    v.placed = true;
    std::string list = json.substr(json.find('[', gt) + 1);
    // What remains is the six numbers between the brackets, separated by commas. The stream skips
    // white space by itself, but a comma would stop the next read, so it is dropped after each
    // number.
    list = list.substr(0, list.find(']'));
    std::stringstream in(list);
    for (double& g : v.gt) {
      in >> g;
      in.ignore(8, ',');
    }
  }
  return v;
}

// Opens the file with the layer and holds it against gdalinfo's view of the same file. The ASSERT
// leaves only this function, so a caller's loop goes on to its next file; the trace names the file
// in each failure.
void ExpectLikeGdal(const std::string& _path) {
  SCOPED_TRACE(_path);
  const GdalView g = ReadGdal(_path);
  ASSERT_GT(g.width, 0) << "gdalinfo gave nothing";
  TiffLayer layer;
  layer.SetPath(_path);
  layer.Open();
  EXPECT_EQ(layer.BitWidth(), g.width);
  EXPECT_EQ(layer.BitHeight(), g.height);
  EXPECT_EQ(layer.samplesPerPixel, g.bands);
  // The layer counts the full-size picture among its sub-views while GDAL lists only the reduced
  // ones, so two overviews must give 3. Without overviews the directories are separate pages, and
  // no subdatasets still means one page.
  if (g.overviews > 0) {
    EXPECT_TRUE(layer.IsOverviewPyramid());
    EXPECT_EQ(layer.subViewsCount, g.overviews + 1);
  } else {
    EXPECT_EQ(layer.PagesCount(), std::max(g.subdatasets, 1));
  }
  if (!g.placed) return;
  // Corners of the picture: gdal's transform against the layer's plane carried onto the map
  // (rotated pictures, such as one placed by a transformation matrix, included).
  const double pixel = std::hypot(g.gt[1], g.gt[4]);
  const TGIS_Extent e = layer.Extent();
  const double w = g.width;
  const double h = g.height;
  // Rows count downwards and the plane's Y upwards, so row 0 pairs with YMax. The far corners use
  // w and h, not w - 1 and h - 1, because the transform maps the outer edges of pixels, not their
  // centres.
  const struct {
    double col, row;
    TGIS_Point plane;
  } corners[] = {{0, 0, {e.XMin, e.YMax}},
                 {w, 0, {e.XMax, e.YMax}},
                 {0, h, {e.XMin, e.YMin}},
                 {w, h, {e.XMax, e.YMin}}};
  for (const auto& c : corners) {
    const TGIS_Point ours = layer.PlaneToMap(c.plane);
    const double x = g.gt[0] + c.col * g.gt[1] + c.row * g.gt[2];
    const double y = g.gt[3] + c.col * g.gt[4] + c.row * g.gt[5];
    // The tolerance is a millionth of a pixel's width on the map, so the same check suits degrees
    // and metres: 30 m pixels allow 0.00003 m. The width is taken from both column terms, as in a
    // rotated picture either one alone would be too short.
    EXPECT_NEAR(ours.X, x, 1e-6 * pixel) << "column " << c.col << ", row " << c.row;
    EXPECT_NEAR(ours.Y, y, 1e-6 * pixel) << "column " << c.col << ", row " << c.row;
  }
}

// The EPSG code listgeo names for the file's system (the projected one for projected models);
// 0 when it names none or a user-defined one.
int ListgeoCode(const std::string& _path) {
  const std::string text = Output("listgeo " + Quoted(_path) + " 2>/dev/null");
  size_t from = 0;
  // The model type decides which code is wanted, since a projected file may list its geographic
  // system as well. The leading line break ties the label to the start of a line, and max turns
  // IntAfter's -1 into 0.
  if (text.find("ModelTypeProjected") != std::string::npos)
    return std::max(IntAfter(text, "\nPCS = ", from), 0);
  return std::max(IntAfter(text, "\nGCS: ", from), 0);
}

bool HaveOracles() {
  return HaveTool("gdalinfo") && HaveTool("tiffcp") && HaveTool("geotifcp") &&
         HaveTool("gdal_translate");
}

// The labels of the information text that differ from listgeo's names of the keys.
std::string OurLabel(const std::string& _listgeoName) {
  // These strings are searched for letter by letter in the layer's own text, so they must keep its
  // spelling; tidying them here would make GeoTiffLinesListWhatListgeoLists fail.
  if (_listgeoName == "GeogInvFlatteningGeoKey") return "GeogInvFlatteringGeoKey";
  if (_listgeoName == "ProjectionGeoKey") return "ProjectedGeoKey";
  return _listgeoName;
}

}  // namespace

// Takes whatever .tif files the folder holds, so a new sample is checked without a change here.
// The extension is compared with its case.
TEST(TiffLayerSamples, PublicSamplesAgreeWithGdal) {
  CORVAXA_NEED_SAMPLES(Samples(), "shared/testdata/gis/tif");
  if (!HaveTool("gdalinfo")) GTEST_SKIP() << "gdalinfo is not installed";
  // Only the pictures: GDAL may leave side files (statistics in name.tif.aux.xml) beside them.
  for (const auto& entry : std::filesystem::directory_iterator(Samples()))
    if (entry.path().extension() == ".tif") ExpectLikeGdal(entry.path().string());
}

// Each variant is compared with what gdalinfo says of that variant, not of its source, so a tool
// that drops the placement or other tags does not cause a failure.
TEST(TiffLayerSamples, VariantsAgreeWithGdal) {
  CORVAXA_NEED_SAMPLES(Samples(), "shared/testdata/gis/tif");
  if (!HaveOracles() || !HaveTool("gdaladdo")) GTEST_SKIP() << "libtiff or GDAL tools missing";
  const std::string dir = Scratch();
  const std::string meuse = (Samples() / "meuse.tif").string();
  const std::string lc = (Samples() / "lc.tif").string();
  const std::string l7 = (Samples() / "L7_ETMs.tif").string();
  // The commands lack their last argument: the loop below appends the quoted output path, so
  // options and inputs must all come before it.
  const struct {
    std::string command;
    std::string out;
  } variants[] = {
      // geotifcp is tiffcp that keeps the GeoTIFF tags.
      {"geotifcp -B " + Quoted(lc), "lc_big_endian.tif"},
      {"geotifcp -8 " + Quoted(meuse), "meuse_bigtiff.tif"},
      {"geotifcp -t -w 32 -l 32 " + Quoted(lc), "lc_tiled.tif"},
      {"geotifcp -B -8 " + Quoted(lc), "lc_big_endian_bigtiff.tif"},
      {"tiffcp -B -t -w 16 -l 16 " + Quoted(l7), "l7_big_endian_tiled.tif"},
      {"tiffcp " + Quoted(lc) + " " + Quoted(meuse) + " " + Quoted((Samples() / "grain.tif").string()),
       "three_pages.tif"},
      {"gdal_translate -q -co TILED=YES -co BIGTIFF=YES -co BLOCKXSIZE=32 -co BLOCKYSIZE=32 "
       "-a_srs EPSG:32633 " + Quoted(l7),
       "l7_tiled_bigtiff.tif"},
      {"gdal_translate -q -co ENDIANNESS=BIG -co BIGTIFF=YES " + Quoted(meuse), "meuse_mm_bigtiff.tif"},
  };
  for (const auto& v : variants) {
    const std::string out = dir + "/" + v.out;
    ASSERT_TRUE(pixel_test::Run(v.command + " " + Quoted(out))) << v.command;
    ExpectLikeGdal(out);
  }
  // gdaladdo writes into the file it is given, hence the copy, which leaves the shared sample
  // untouched. Levels 2 and 4 add two reduced pictures, so the layer must report three sub-views.
  const std::string pyramid = dir + "/meuse_pyramid.tif";
  ASSERT_TRUE(pixel_test::Run("gdal_translate -q " + Quoted(meuse) + " " + Quoted(pyramid)));
  ASSERT_TRUE(pixel_test::Run("gdaladdo -q -r nearest " + Quoted(pyramid) + " 2 4"));
  ExpectLikeGdal(pyramid);
  std::filesystem::remove_all(dir);
}

TEST(TiffLayerSamples, TransformationMatrixPlacesCornersAsTheAffineTransform) {
  CORVAXA_NEED_SAMPLES(Samples(), "shared/testdata/gis/tif");
  TiffLayer layer;
  layer.SetPath((Samples() / "geomatrix.tif").string());
  layer.Open();
  ASSERT_TRUE(layer.BaseRotation());
  const TGIS_Extent e = layer.Extent();
  // The corners gdalinfo lists for the file (a rotated and mirrored point raster).
  const struct {
    // From the first corner, going down the picture adds (-100, -30) and going right adds (30,
    // -100). The lower right corner is therefore 1841001.75 - 100 + 30 = 1840931.75 by 1144003.25
    // - 30 - 100 = 1143873.25.
    TGIS_Point plane, map;
  } corners[] = {{{e.XMin, e.YMax}, {1841001.75, 1144003.25}},
                 {{e.XMin, e.YMin}, {1840901.75, 1143973.25}},
                 {{e.XMax, e.YMax}, {1841031.75, 1143903.25}},
                 {{e.XMax, e.YMin}, {1840931.75, 1143873.25}}};
  for (const auto& c : corners) {
    const TGIS_Point ours = layer.PlaneToMap(c.plane);
    EXPECT_NEAR(ours.X, c.map.X, 1e-6) << c.map.X << " " << c.map.Y;
    EXPECT_NEAR(ours.Y, c.map.Y, 1e-6) << c.map.X << " " << c.map.Y;
    // The way back starts from the listed corner, not from the point just computed, so errors in
    // the two directions cannot cancel out.
    const TGIS_Point back = layer.MapToPlane(c.map);
    EXPECT_NEAR(back.X, c.plane.X, 1e-6);
    EXPECT_NEAR(back.Y, c.plane.Y, 1e-6);
  }
}

// The levels of a pyramid are not pages: five directories must still count as a single page.
TEST(TiffLayerSamples, LandsatOpensAsPyramidOfFiveDirectories) {
  CORVAXA_NEED_SAMPLES(Samples(), "shared/testdata/gis/tif");
  TiffLayer layer;
  layer.SetPath((Samples() / "L7_ETMs.tif").string());
  layer.Open();
  EXPECT_TRUE(layer.IsOverviewPyramid());
  EXPECT_EQ(layer.subViewsCount, 5);
  EXPECT_EQ(layer.PagesCount(), 1);
  EXPECT_EQ(layer.BandsCount(), 6);
}

TEST(TiffLayerSamples, EpsgCodesAgreeWithListgeo) {
  CORVAXA_NEED_SAMPLES(Samples(), "shared/testdata/gis/tif");
  if (!HaveTool("listgeo")) GTEST_SKIP() << "listgeo is not installed";
  for (const auto& entry : std::filesystem::directory_iterator(Samples())) {
    const int expected = ListgeoCode(entry.path().string());
    // 0 means listgeo named no code, and 32767 is GeoTIFF's value for a user-defined system;
    // neither gives a code to compare.
    if (expected == 0 || expected == 32767) continue;
    TiffLayer layer;
    layer.SetPath(entry.path().string());
    layer.Open();
    EXPECT_EQ(layer.CS()->EPSG(), expected) << entry.path();
  }
}

TEST(TiffLayerSamples, GeoTiffLinesListWhatListgeoLists) {
  CORVAXA_NEED_SAMPLES(Samples(), "shared/testdata/gis/tif");
  if (!HaveTool("listgeo")) GTEST_SKIP() << "listgeo is not installed";
  for (const char* name : {"elev.tif", "lc.tif", "meuse.tif", "geomatrix.tif", "grain.tif"}) {
    const std::string path = (Samples() / name).string();
    const std::string listed = Output("listgeo " + Quoted(path) + " 2>/dev/null");
    TiffLayer layer;
    layer.SetPath(path);
    layer.Open();
    const std::string& ours = layer.FileInfoGeoTIFF();
    // listgeo lists a key as "      Name (Type,count): value".
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);) {
      // For "   GTModelTypeGeoKey (Short,1): ModelTypeProjected" this cuts out GTModelTypeGeoKey.
      // Tags are listed in the same shape, so names without "Key" are passed over below.
      const size_t open = line.find(" (");
      if (open == std::string::npos || line.find("):") == std::string::npos) continue;
      const size_t first = line.find_first_not_of(' ');
      const std::string key = line.substr(first, open - first);
      if (key.find("Key") == std::string::npos) continue;
      // The line break before and " = " after make the whole label match, not the end of a longer
      // one. Only the key's presence is checked, not its value, and keys that only the layer lists
      // go unnoticed.
      EXPECT_NE(ours.find("\r\n" + OurLabel(key) + " = "), std::string::npos) << name << ": " << key;
    }
  }
}

TEST(TiffLayerSamples, UserDefinedSystemsConvertLikeCs2cs) {
  CORVAXA_NEED_SAMPLES(Samples(), "shared/testdata/gis/tif");
  if (!HaveTool("cs2cs") || !HaveTool("gdalsrsinfo")) GTEST_SKIP() << "PROJ or GDAL tools missing";
  const struct {
    const char* name;
    double lon, lat;
  } cases[] = {{"meuse.tif", 5.74, 50.96}, {"lc.tif", -80.5, 31.2}};
  for (const auto& c : cases) {
    const std::string path = (Samples() / c.name).string();
    std::string proj4 = Output("gdalsrsinfo -o proj4 " + Quoted(path));
    // A line break inside the definition would end the shell command early. The definition is also
    // left unquoted there, so that the shell splits it into separate arguments.
    proj4.erase(std::remove(proj4.begin(), proj4.end(), '\n'), proj4.end());
    std::ostringstream command;
    command.precision(12);
    command << "echo '" << c.lon << " " << c.lat << "' | cs2cs -f %.6f +proj=longlat +datum=WGS84 +to "
            << proj4;
    std::istringstream out(Output(command.str()));
    // If cs2cs prints no usable numbers, y at least stays NAN, and a comparison with NAN fails, so
    // missing output cannot pass as agreement.
    double x = NAN, y = NAN;
    out >> x >> y;
    TiffLayer layer;
    layer.SetPath(path);
    layer.Open();
    // FromWGS takes longitude and latitude in radians, while cs2cs was given degrees: 5.74 degrees
    // becomes about 0.1002.
    const TGIS_Point ours = layer.CS()->FromWGS(
        {c.lon * std::numbers::pi / 180, c.lat * std::numbers::pi / 180});
    EXPECT_NEAR(ours.X, x, 1e-3) << c.name;
    EXPECT_NEAR(ours.Y, y, 1e-3) << c.name;
  }
}

// The layers are created but not opened here. The second name covers the longer, upper-case
// extension, and the cast also fails the test if no layer is returned.
TEST(TiffLayerSamples, RegistryOpensTiffFiles) {
  CORVAXA_NEED_SAMPLES(Samples(), "shared/testdata/gis/tif");
  formats::RegisterRasterLayers();
  for (const char* name : {"grain.tif", "x.TIFF"}) {
    auto layer = GisCreateLayer("", (Samples() / name).string());
    EXPECT_NE(dynamic_cast<TGIS_LayerTIFF*>(layer.get()), nullptr) << name;
  }
}
