// The viewer's picture and grid exports through the engine's own writers and GDAL's, read back
// with GDAL's tools: pictures widened to their proportions, the sample elevations as float and
// Surfer grids, and failures that leave no file under the target's name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/raster/raster_layers.h"
#include "formats/vector/vector_layers.h"
#include "foundation/exception.h"
#include "foundation/file_save.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/c_numeric_locale.h"
#include "tests/support/shared_testdata.h"
#include "tests/viewer/painting_layer.h"
#include "viewer/layers/layer_registry.h"

using pixel_test::HaveTool;
using pixel_test::Quoted;

namespace {

constexpr uint32_t kGreen = 0x00FF00;

// What a command writes to standard output.
std::string Output(const std::string& _command) {
  std::string out;
  if (FILE* pipe = ::popen(_command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

std::vector<double> Numbers(const std::string& _text) {
  std::istringstream in(_text);
  std::vector<double> values;
  // Read whatever the locale: the tests run under a comma-decimal one too.
  for (std::string word; in >> word;) {
    double value = 0;
    std::from_chars(word.data(), word.data() + word.size(), value);
    values.push_back(value);
  }
  return values;
}

// The files in the folder, by name.
std::vector<std::string> FilesIn(const std::string& _folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(_folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class MapExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { formats::RegisterRasterLayers(); }
  void SetUp() override {
    viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 100, 100}, kGreen));
    viewer.FullExtent();
  }
  void TearDown() override { foundation::SetFileSaveWriteFault({}); }

  ScratchFolder folder;
  TestViewer viewer{400, 300};
};

TEST_F(MapExport, PicturesAreWidenedAroundTheirCentreAndReadBackInGdal) {
  // ".img" has no writer of the engine's own: GDAL's writes it.
  for (const char* extension : {".PNG", ".bmp", ".tif", ".jpg", ".img"}) {
    SCOPED_TRACE(extension);
    const std::string path = folder.File(std::string("map") + extension);
    viewer.ExportToImage(path, {0, 0, 100, 100}, 2048, 1024, 90, 0, 300);
    ASSERT_TRUE(std::filesystem::exists(path));
    if (!HaveTool("gdalinfo")) continue;
    const std::string info = Output("gdalinfo " + Quoted(path));
    EXPECT_NE(info.find("Size is 2048, 1024"), std::string::npos) << info;
    double ox = 0, oy = 0, px = 0, py = 0;
    const size_t origin = info.find("Origin = (");
    const size_t size = info.find("Pixel Size = (");
    ASSERT_NE(origin, std::string::npos) << info;
    ASSERT_NE(size, std::string::npos) << info;
    {
      const test_support::CNumericLocale c;
      std::sscanf(info.c_str() + origin, "Origin = (%lf,%lf)", &ox, &oy);
      std::sscanf(info.c_str() + size, "Pixel Size = (%lf,%lf)", &px, &py);
    }
    // Twice as wide as the square asked for, centred on it.
    EXPECT_NEAR(ox, -50, 1e-9);
    EXPECT_NEAR(oy, 100, 1e-9);
    EXPECT_NEAR(px * 2048, 200, 1e-9);
    EXPECT_NEAR(py * 1024, -100, 1e-9);
    if (!HaveTool("gdallocationinfo")) continue;
    // The map fills the middle half; both tiles were written.
    const auto colour = [&](int _x, int _y) {
      return Numbers(Output("gdallocationinfo -valonly " + Quoted(path) + " " +
                            std::to_string(_x) + " " + std::to_string(_y)));
    };
    const std::vector<double> white = colour(200, 512), green = colour(1000, 512),
                              greenToo = colour(1200, 100), whiteToo = colour(1900, 900);
    ASSERT_EQ(white.size(), 3u);
    for (const auto& [seen, expected] :
         {std::pair{white, 255.0}, {whiteToo, 255.0}}) {
      for (double v : seen) EXPECT_NEAR(v, expected, 6);
    }
    for (const auto& seen : {green, greenToo}) {
      ASSERT_EQ(seen.size(), 3u);
      EXPECT_NEAR(seen[0], 0, 6);
      EXPECT_NEAR(seen[1], 255, 6);
      EXPECT_NEAR(seen[2], 0, 6);
    }
  }
}

// The picture of a map is the same whether or not the window was painted before: every tile of a
// picture larger than the writer's tile holds its whole share of the map, on both back ends.
TEST_F(MapExport, PaintingTheWindowFirstChangesNoPixelOfThePicture) {
  const std::filesystem::path shp = SharedTestDataFolder("gis/shp");
  CORVAXA_NEED_SAMPLES(shp, "gis/shp");
  if (!HaveTool("gdalinfo")) GTEST_SKIP() << "gdalinfo is not installed";
  formats::RegisterVectorLayers();
  // The band checksums GDAL reads from a picture of the counties.
  const auto picture = [&](TGIS_GdiType _type, bool _paintFirst, const std::string& _name) {
    TestViewer counties{800, 600};
    counties.SetGDIType(_type);
    counties.Add(GisCreateLayerOrRaise("nc", (shp / "nc.shp").string()));
    counties.FullExtent();
    if (_paintFirst) counties.PaintFull();
    const std::string path = folder.File(_name);
    counties.ExportToImage(path, counties.Extent(), 3000, 2000, 90, 0, 96);
    std::string sums;
    std::istringstream info(Output("gdalinfo -checksum " + Quoted(path)));
    for (std::string line; std::getline(info, line);)
      if (line.find("Checksum=") != std::string::npos) sums += line + "\n";
    return sums;
  };
  for (const TGIS_GdiType type : {gisGDIPLUS, gisGDI32}) {
    SCOPED_TRACE(type);
    const std::string fresh = picture(type, false, "fresh.png");
    ASSERT_EQ(std::count(fresh.begin(), fresh.end(), '\n'), 3) << fresh;
    EXPECT_EQ(picture(type, true, "painted.png"), fresh);
  }
}

TEST_F(MapExport, FailedPicturesLeaveNoFileUnderTheirName) {
  // The disk fills up once the picture's own file passes its header (the JPEG file is written
  // whole, from its start).
  std::string target;
  std::int64_t full = 0;
  foundation::SetFileSaveWriteFault([&](const std::string& _path, std::int64_t _position) {
    return _path == target && _position >= full ? ENOSPC : 0;
  });
  for (const auto& [extension, position] :
       {std::pair{".png", 64}, {".bmp", 64}, {".tif", 64}, {".jpg", 0}}) {
    SCOPED_TRACE(extension);
    const std::string path = folder.File(std::string("full") + extension);
    target = path;
    full = position;
    EXPECT_THROW(viewer.ExportToImage(path, {0, 0, 100, 100}, 300, 200, 90, 0, 300),
                 EGIS_Exception);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(viewer.Device(), gisDeviceWindow);
    EXPECT_FALSE(viewer.IsBusy());
  }
  // Neither the temporary files nor the side files that would place the picture (world file,
  // table, ".prj") stay behind.
  for (const std::string& name : FilesIn(folder.Path())) {
    EXPECT_EQ(name.find("~tmp"), std::string::npos) << name;
    EXPECT_NE(name.rfind("full", 0), 0u) << name;
  }
  // A folder that does not exist.
  const std::string missing = folder.File("no/such/map.png");
  EXPECT_THROW(viewer.ExportToImage(missing, {0, 0, 100, 100}), EGIS_Exception);
  EXPECT_FALSE(std::filesystem::exists(folder.File("no")));
}

// Drivers whose files cannot hold the export are refused before anything is written: a virtual
// raster points at a data set that is gone, netCDF cannot write through memory files, GIF and
// XYZ keep one band, too few for a picture.
TEST_F(MapExport, DriversThatCannotHoldTheExportAreRefusedUpFront) {
  const auto refused = [&](const std::string& _name, bool _grid) {
    const std::string path = folder.File(_name);
    try {
      if (_grid)
        viewer.ExportToGrid(path, {0, 0, 100, 100}, 30, 20, 0, 0);
      else
        viewer.ExportToImage(path, {0, 0, 100, 100}, 30, 20, 90, 0, 96);
      ADD_FAILURE() << _name << " was written";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, 4), "0036") << _name << ": " << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << _name;
  };
  for (const char* name : {"map.vrt", "map.nc", "map.gif", "map.xyz"}) refused(name, false);
  for (const char* name : {"grid.vrt", "grid.nc"}) refused(name, true);
}

TEST_F(MapExport, GridsArePlacedWithCellsOfEitherShape) {
  // No raster layer: every cell is without a value.
  // ".asc" and ".xyz" have no writer of the engine's own: GDAL's writes them.
  for (const char* name : {"cells.flt", "cells.grd", "cells.asc", "cells.xyz"}) {
    for (const auto& [width, height] : {std::pair{200, 50}, {100, 50}}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(width));
      const std::string path = folder.File(name);
      viewer.ExportToGrid(path, {10, 0, 110, 50}, width, height, 90, 0);
      if (!HaveTool("gdalinfo")) continue;
      const std::string info = Output("gdalinfo " + Quoted(path));
      double ox = 0, oy = 0, px = 0, py = 0;
      {
        const test_support::CNumericLocale c;
        ASSERT_EQ(std::sscanf(info.c_str() + info.find("Origin = ("), "Origin = (%lf,%lf)", &ox,
                              &oy), 2) << info;
        ASSERT_EQ(std::sscanf(info.c_str() + info.find("Pixel Size = ("),
                              "Pixel Size = (%lf,%lf)", &px, &py), 2) << info;
      }
      EXPECT_NEAR(ox, 10, 1e-9);
      EXPECT_NEAR(oy, 50, 1e-9);
      EXPECT_NEAR(px, 100.0 / width, 1e-12);
      EXPECT_NEAR(py, -50.0 / height, 1e-12);
      EXPECT_NE(info.find("NoData Value="), std::string::npos) << info;
    }
  }
}

TEST_F(MapExport, SampleElevationsExportAsFloatAndSurferGrids) {
  const std::filesystem::path samples = SharedTestDataFolder("gis/tif");
  CORVAXA_NEED_SAMPLES(samples, "shared/testdata/gis/tif");
  const std::string source = (samples / "elev.tif").string();
  TestViewer grids(400, 300);
  TGIS_LayerAbstract* layer = grids.Add(GisCreateLayerOrRaise("elev", source));
  const TGIS_Extent extent = layer->Extent();
  // XYZ cannot say which cells hold no value: GDAL reads it from its side file.
  for (const char* name : {"elev.flt", "elev.grd", "elev.xyz"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.File(name);
    grids.ExportToGrid(path, extent, 95, 90, 90, 0);
    ASSERT_TRUE(std::filesystem::exists(path));
    if (!HaveTool("gdallocationinfo")) continue;
    const double noData = std::string(name).ends_with(".grd") ? 1.70141e38 : -99999.0;
    const std::string info = Output("gdalinfo " + Quoted(path));
    EXPECT_NE(info.find("Size is 95, 90"), std::string::npos) << info;
    if (!std::string(name).ends_with(".grd")) {
      EXPECT_NE(info.find("NoData Value=-99999\n"), std::string::npos) << info;
    }
    // Every cell, as pixel and line, through both files.
    std::string cells;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 95; ++x) cells += std::to_string(x) + " " + std::to_string(y) + "\n";
    const std::string list = folder.Write("cells.txt", cells);
    const std::vector<double> expected =
        Numbers(Output("gdallocationinfo -valonly " + Quoted(source) + " < " + Quoted(list)));
    const std::vector<double> got =
        Numbers(Output("gdallocationinfo -valonly " + Quoted(path) + " < " + Quoted(list)));
    ASSERT_EQ(expected.size(), 95u * 90u);
    ASSERT_EQ(got.size(), expected.size());
    int differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      const double want = expected[i] == -32768 ? noData : expected[i];
      if (std::abs(got[i] - want) > 1e-6 * std::max(1.0, std::abs(want)) && ++differing <= 5)
        ADD_FAILURE() << "cell " << i % 95 << ", " << i / 95 << ": " << got[i] << " for " << want;
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
