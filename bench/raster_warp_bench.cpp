// Warps a 4000 x 4000 picture in ED50 (EPSG 4230) into a 1920 x 1080 bitmap of the viewer's
// ED50 / UTM zone 31N (EPSG 23031) over the picture's projected extent: once through the pixel
// layer's warped rendering, and next to it, in the same process, through gdalwarp's own
// library call with bilinear resampling, from and to memory (GDAL is linked into this benchmark
// only). Both report the pixels they covered, so that a run that drew nothing stands out. The same
// as a grid of values imported into a grid of 1920 x 1080 cells: reduced about 2 and 3.7 times.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/raster/layer_pixel.h"
#include "foundation/pixel_buffer.h"
#include "viewer/viewer.h"

#ifdef CORVAXA_HAVE_GDAL
#include <gdal.h>
#include <gdal_utils.h>
#include <ogr_srs_api.h>
#endif

namespace {

constexpr int32_t kSource = 4000;
constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
// The picture's place in ED50: north-east France and Belgium.
const TGIS_Extent kPlace{1, 50, 3, 51.5};

// A smooth colour pattern, pixel (x, y) as blue, green, red.
TGIS_PixelBGR Colour(int32_t _x, int32_t _y) {
  return {static_cast<uint8_t>(20 + (_x + _y) % 200), static_cast<uint8_t>(20 + _y % 220),
          static_cast<uint8_t>(20 + _x % 220)};
}

// The in-memory picture (or grid of values) of a pixel layer, filled directly.
class MemoryPicture : public TGIS_LayerPixel {
 public:
  explicit MemoryPicture(bool _grid) {
    Build("", kPlace, kSource, kSource, _grid, 0);
    for (int32_t y = 0; y < kSource; ++y)
      for (int32_t x = 0; x < kSource; ++x)
        if (_grid)
          impGrid[static_cast<size_t>(y)][static_cast<size_t>(x)] =
              static_cast<float>((x * 7 + y * 13) % 1000);
        else
          impBmp->SetPixel(x, y, Colour(x, y));
  }
  void Paint() override {}
  bool Draw() override { return false; }
};

int64_t Covered(const TGIS_PixelBuffer& _bitmap) {
  int64_t n = 0;
  for (int32_t y = 0; y < _bitmap.Height(); ++y)
    for (int32_t x = 0; x < _bitmap.Width(); ++x) n += !(_bitmap.Pixel(x, y) == TGIS_PixelBGR{});
  return n;
}

// The viewer in UTM 31N with the picture in ED50; the target is the picture's projected extent.
struct Scene {
  TGIS_Viewer viewer;
  MemoryPicture* layer = nullptr;
  TGIS_Extent target{};
  explicit Scene(bool _grid) {
    viewer.SetCSByEPSG(23031);
    auto picture = std::make_unique<MemoryPicture>(_grid);
    picture->SetCSByEPSG(4230);
    layer = static_cast<MemoryPicture*>(viewer.Add(std::move(picture)));
    layer->RecalcProjectedExtent();
    target = layer->ProjectedExtent();
  }
};

Scene& TheScene() {
  static Scene scene(false);
  return scene;
}

Scene& TheGridScene() {
  static Scene scene(true);
  return scene;
}

void BM_PixelLayerWarp(benchmark::State& state) {
  Scene& scene = TheScene();
  TGIS_PixelBuffer bitmap(kWidth, kHeight);
  for (auto _ : state) {
    scene.layer->GetBitmap(scene.target, bitmap);
    benchmark::DoNotOptimize(bitmap.Row(kHeight / 2));
  }
  state.counters["covered"] = static_cast<double>(Covered(bitmap));
}
BENCHMARK(BM_PixelLayerWarp)->Unit(benchmark::kMillisecond);

void BM_GridLayerWarpReduced(benchmark::State& state) {
  Scene& scene = TheGridScene();
  TGIS_GridArray grid(kHeight, TGIS_SingleArray(kWidth));
  int64_t filled = 0;
  for (auto _ : state) {
    for (TGIS_SingleArray& row : grid) std::fill(row.begin(), row.end(), -99999.0f);
    scene.layer->GetGrid(scene.target, grid);
    benchmark::DoNotOptimize(grid[kHeight / 2].data());
  }
  for (const TGIS_SingleArray& row : grid)
    for (const float v : row) filled += v != -99999.0f;
  state.counters["covered"] = static_cast<double>(filled);
}
BENCHMARK(BM_GridLayerWarpReduced)->Unit(benchmark::kMillisecond);

#ifdef CORVAXA_HAVE_GDAL
// gdalwarp -r bilinear of the picture (three bands of bytes) or of the grid (one band of
// Float32, cells without data -99999) into the same target.
void GdalwarpBilinear(benchmark::State& state, bool _grid) {
  GDALAllRegister();
  GDALDriverH mem = GDALGetDriverByName("MEM");
  const int bands = _grid ? 1 : 3;
  GDALDatasetH source =
      GDALCreate(mem, "", kSource, kSource, bands, _grid ? GDT_Float32 : GDT_Byte, nullptr);
  std::vector<float> band(static_cast<size_t>(kSource) * kSource);
  for (int b = 0; b < bands; ++b) {
    // GDAL's bands are red, green, blue.
    for (int32_t y = 0; y < kSource; ++y)
      for (int32_t x = 0; x < kSource; ++x) {
        const TGIS_PixelBGR c = Colour(x, y);
        band[static_cast<size_t>(y) * kSource + x] =
            _grid ? static_cast<float>((x * 7 + y * 13) % 1000) : b == 0 ? c.R : b == 1 ? c.G : c.B;
      }
    if (GDALRasterIO(GDALGetRasterBand(source, b + 1), GF_Write, 0, 0, kSource, kSource,
                     band.data(), kSource, kSource, GDT_Float32, 0, 0) != CE_None) {
      state.SkipWithError("GDAL could not fill the source");
      return;
    }
  }
  double geo[6] = {kPlace.XMin, (kPlace.XMax - kPlace.XMin) / kSource, 0, kPlace.YMax,
                   0,           -(kPlace.YMax - kPlace.YMin) / kSource};
  GDALSetGeoTransform(source, geo);
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, 4230);
  OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
  GDALSetSpatialRef(source, srs);
  OSRDestroySpatialReference(srs);

  const TGIS_Extent& t = TheScene().target;
  std::vector<std::string> args = {"-of",
                                   "MEM",
                                   "-r",
                                   "bilinear",
                                   "-t_srs",
                                   "EPSG:23031",
                                   "-te",
                                   std::to_string(t.XMin),
                                   std::to_string(t.YMin),
                                   std::to_string(t.XMax),
                                   std::to_string(t.YMax),
                                   "-ts",
                                   std::to_string(kWidth),
                                   std::to_string(kHeight)};
  if (_grid) args.insert(args.end(), {"-dstnodata", "-99999"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  GDALWarpAppOptions* options = GDALWarpAppOptionsNew(argv.data(), nullptr);
  int64_t covered = 0;
  for (auto _ : state) {
    int failed = 0;
    GDALDatasetH out = GDALWarp("", nullptr, 1, &source, options, &failed);
    if (!out || failed) {
      state.SkipWithError("gdalwarp failed");
      break;
    }
    state.PauseTiming();
    std::vector<float> first(static_cast<size_t>(kWidth) * kHeight);
    if (GDALRasterIO(GDALGetRasterBand(out, 1), GF_Read, 0, 0, kWidth, kHeight, first.data(),
                     kWidth, kHeight, GDT_Float32, 0, 0) == CE_None) {
      covered = 0;
      for (const float v : first) covered += v != (_grid ? -99999.0f : 0.0f);
    }
    GDALClose(out);
    state.ResumeTiming();
  }
  state.counters["covered"] = static_cast<double>(covered);
  GDALWarpAppOptionsFree(options);
  GDALClose(source);
}

void BM_GdalwarpBilinear(benchmark::State& state) { GdalwarpBilinear(state, false); }
BENCHMARK(BM_GdalwarpBilinear)->Unit(benchmark::kMillisecond);

void BM_GdalwarpGridBilinear(benchmark::State& state) { GdalwarpBilinear(state, true); }
BENCHMARK(BM_GdalwarpGridBilinear)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
