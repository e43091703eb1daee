// Decoding a 4000 × 3000 JPEG file (quality 85) to blue-green-red rows: baseline and progressive
// 4:2:0, and baseline 4:4:4; at full size and reduced to 1/2, 1/4 and 1/8 (baseline 4:2:0). The
// engine's decoder reads the file as the raster layer and rasterdump do, next to libjpeg-turbo
// reading the same file (BGR rows, its default interpolated chroma, as ours) and
// its djpeg program. Every figure is wall time, so that djpeg's child process counts as what it
// takes, and each run reports its minimum beside the mean and median. On a busy machine run
//   jpeg_decode_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
// so that ours and the peers alternate and share the same load.
// The pictures are made once with cjpeg in /tmp (bench/jpeg_bench_picture.h); without cjpeg the
// benchmarks skip.
// With --benchmark_out=FILE --benchmark_out_format=json, bench/jpeg_decode_report.py FILE prints
// the reduced-scale goals: our 1/8 time against our full size and against libjpeg-turbo's 1/8.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "bench/jpeg_bench_picture.h"
#include "formats/raster/jpeg/jpeg_decoder.h"

#ifdef CORVAXA_HAVE_LIBJPEG
#include <jpeglib.h>
#endif

namespace {

using bench_statistics::Minimum;

using jpeg_bench_picture::kHeight;
using jpeg_bench_picture::kWidth;
using jpeg_bench_picture::Picture;

// Rows and columns of the picture reduced by 1/scale (rounded up, as libjpeg-turbo rounds).
int32_t Reduced(int32_t size, int32_t scale) { return (size + scale - 1) / scale; }

// Ours as rasterdump uses it: every output row, asked for by its full-size row number.
void Ours(benchmark::State& state, const std::string& kind, int32_t scale) {
  const std::string path = Picture(kind);
  if (path.empty()) return state.SkipWithError("cjpeg is not installed");
  std::vector<uint8_t> row(kWidth * 3);
  const int32_t width = Reduced(kWidth, scale), height = Reduced(kHeight, scale);
  for (auto _ : state) {
    TGIS_JPEGDecoder decoder;
    decoder.LoadFromFile(path);
    if (decoder.Initialize(gisLayerDormantOff) != 0) return state.SkipWithError("not decoded");
    decoder.SetScale(scale);
    if (decoder.Scale() != scale) return state.SkipWithError("not scaled");
    for (int32_t y = 0; y < height; ++y) decoder.DecodeLine(row.data(), y * scale, 0, width);
    benchmark::DoNotOptimize(row.data());
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}

#ifdef CORVAXA_HAVE_LIBJPEG
void Libjpeg(benchmark::State& state, const std::string& kind, int32_t scale) {
  const std::string path = Picture(kind);
  if (path.empty()) return state.SkipWithError("cjpeg is not installed");
  std::vector<uint8_t> row(kWidth * 3);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return state.SkipWithError("the picture cannot be opened");
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(scale);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
      JSAMPROW rows[1] = {row.data()};
      jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    benchmark::DoNotOptimize(row.data());
  }
  state.SetItemsProcessed(state.iterations() * Reduced(kWidth, scale) * Reduced(kHeight, scale));
}
#endif

// djpeg as a whole program: process start, decoding and writing the PPM to /dev/null.
void Djpeg(benchmark::State& state, const std::string& kind, int32_t scale) {
  const std::string path = Picture(kind);
  if (path.empty() || std::system("command -v djpeg >/dev/null 2>&1") != 0)
    return state.SkipWithError("cjpeg or djpeg is not installed");
  const std::string command = "djpeg -scale 1/" + std::to_string(scale) +
                              " -bmp -outfile /dev/null " + path;
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) return state.SkipWithError("djpeg failed");
  state.SetItemsProcessed(state.iterations() * Reduced(kWidth, scale) * Reduced(kHeight, scale));
}

void Timed(benchmark::internal::Benchmark* _benchmark) {
  _benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Minimum);
}

// Ours, libjpeg-turbo's and djpeg's runs of one picture at one scale, registered together.
void Register(const std::string& name, const std::string& kind, int32_t scale) {
  const std::string suffix = name + (scale > 1 ? "/1:" + std::to_string(scale) : "");
  Timed(benchmark::RegisterBenchmark(("Ours/" + suffix).c_str(), Ours, kind, scale));
#ifdef CORVAXA_HAVE_LIBJPEG
  Timed(benchmark::RegisterBenchmark(("Libjpeg/" + suffix).c_str(), Libjpeg, kind, scale));
#endif
  Timed(benchmark::RegisterBenchmark(("Djpeg/" + suffix).c_str(), Djpeg, kind, scale));
}

const bool registered = [] {
  Register("Baseline", "baseline", 1);
  Register("Progressive", "progressive", 1);
  Register("Baseline444", "444", 1);
  for (int32_t scale : {2, 4, 8}) Register("Baseline", "baseline", scale);
  return true;
}();

}  // namespace
