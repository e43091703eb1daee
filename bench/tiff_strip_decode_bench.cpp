// Decoding every row of a 4000 × 3000 RGB TIFF, stored in strips coded LZW and Deflate (both
// with the horizontal predictor) and PackBits, with the engine's strip decoder (rows asked in
// order, as the layer asks for them) and, as the yardstick, with libtiff's TIFFReadEncodedStrip
// over every strip. Two pictures: a photo-like one (ramps with noise) and a chart-like one (flat
// areas crossed by thin lines). The files are written once by libtiff in /tmp, with the strip
// height libtiff picks by default (about 8 KiB a strip) and with 64 rows a strip.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "formats/raster/tiff/tiff_decoder.h"
#include "foundation/file_stream.h"

#ifdef CORVAXA_HAVE_LIBTIFF
#include <tiffio.h>
#endif

namespace {

using bench_statistics::Minimum;

#ifdef CORVAXA_HAVE_LIBTIFF

constexpr uint32_t kWidth = 4000;
constexpr uint32_t kHeight = 3000;
constexpr uint32_t kRowBytes = 3 * kWidth;
const std::string kFolder = "/tmp/corvaxa-tiff-bench";

enum Picture { kPhoto, kChart };
enum Coding { kLZW, kDeflate, kPackBits };

std::vector<uint8_t> MakePixels(Picture picture) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kRowBytes) * kHeight);
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      uint8_t* p = &pixels[static_cast<size_t>(y) * kRowBytes + 3 * x];
      if (picture == kPhoto) {
        noise = noise * 1103515245 + 12345;
        const uint32_t n = (noise >> 16) % 4 == 0 ? (noise >> 20) % 7 : 0;
        p[0] = static_cast<uint8_t>(x / 5 + y * 3 + n);
        p[1] = static_cast<uint8_t>(x / 7 + y + n);
        p[2] = static_cast<uint8_t>(x + y / 3 + n);
      } else {
        // Sea, land in blocks, depth contours and a grid of thin lines.
        const bool land = ((x / 450) * 7 + (y / 330) * 3) % 5 == 0;
        const bool contour = (x * x / 4000 + y) % 97 == 0;
        const bool grid = x % 500 == 0 || y % 500 == 0;
        const uint8_t colour[3] = {static_cast<uint8_t>(land ? 240 : 170),
                                   static_cast<uint8_t>(land ? 220 : 210),
                                   static_cast<uint8_t>(land ? 160 : 240)};
        for (int c = 0; c < 3; ++c)
          p[c] = grid ? 0 : contour ? static_cast<uint8_t>(colour[c] - 60) : colour[c];
      }
    }
  }
  return pixels;
}

const std::vector<uint8_t>& Pixels(Picture picture) {
  static const std::vector<uint8_t> photo = MakePixels(kPhoto);
  static const std::vector<uint8_t> chart = MakePixels(kChart);
  return picture == kPhoto ? photo : chart;
}

std::string FileName(Picture picture, Coding coding, uint32_t rowsPerStrip) {
  const char* codings[] = {"lzw", "deflate", "packbits"};
  return kFolder + "/" + (picture == kPhoto ? "photo" : "chart") + "-" + codings[coding] + "-" +
         std::to_string(rowsPerStrip) + ".tif";
}

// The file, written on first use; rowsPerStrip 0 takes libtiff's default strip height.
std::string File(Picture picture, Coding coding, uint32_t rowsPerStrip) {
  const std::string path = FileName(picture, coding, rowsPerStrip);
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(kFolder);
  const std::string part = path + ".part";
  TIFF* tif = TIFFOpen(part.c_str(), "w");
  if (!tif) return {};
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  const uint16_t compression[] = {COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PACKBITS};
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression[coding]);
  if (coding != kPackBits) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip ? rowsPerStrip : TIFFDefaultStripSize(tif, 0));
  const std::vector<uint8_t>& pixels = Pixels(picture);
  std::vector<uint8_t> row(kRowBytes);
  for (uint32_t y = 0; y < kHeight; ++y) {
    row.assign(pixels.begin() + static_cast<std::ptrdiff_t>(y) * kRowBytes,
               pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * kRowBytes);
    if (TIFFWriteScanline(tif, row.data(), y, 0) < 0) {
      TIFFClose(tif);
      return {};
    }
  }
  TIFFClose(tif);
  std::filesystem::rename(part, path);
  return path;
}

struct Strips {
  uint32_t rowsPerStrip = 0;
  std::vector<TGIS_FileTIFF_StripInfo64> list;
};

Strips ReadStrips(const std::string& path) {
  Strips out;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return out;
  TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &out.rowsPerStrip);
  uint64_t* offsets = nullptr;
  uint64_t* counts = nullptr;
  TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets);
  TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts);
  for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s)
    out.list.push_back({static_cast<int64_t>(offsets[s]), static_cast<int64_t>(counts[s])});
  TIFFClose(tif);
  return out;
}

// The decoder set up as the TIFF layer sets it for a stripped page.
int64_t DecodeOurs(const std::string& path, Coding coding, const Strips& strips) {
  TGIS_FileStream stream(path, fmOpenRead | fmShareDenyNone);
  TGIS_FileTIFFDecoder d;
  const TGIS_CompressionType kinds[] = {gisCompressionTypeLZW, gisCompressionTypeZLIB,
                                        gisCompressionTypePackBits};
  d.tds.Compression = kinds[coding];
  d.tds.RowPixels = kWidth;
  d.tds.RowBytes = kRowBytes;
  d.tds.BitsPerSample = 8;
  d.tds.SamplesPerPixel = 3;
  d.tds.StripList = &strips.list;
  d.tds.RowsPerStrip = strips.rowsPerStrip;
  d.tds.TotalRowsNo = static_cast<int32_t>(kHeight);
  d.tds.HDifferencing = coding != kPackBits;
  d.tds.ReadAhead = true;
  d.tds.TiffStream = &stream;
  d.tds.ReadBufferSize = static_cast<uint32_t>(strips.list[0].StripByteCounts);
  d.SetUp();
  d.tds.CurStrip = 0;
  d.tds.StartOffset = 0;
  d.tds.CurStripLine = -1;
  d.ResetPackLineTable();
  int64_t sum = 0;
  for (int32_t y = 0; y < static_cast<int32_t>(kHeight); ++y) {
    switch (coding) {
      case kLZW: d.LZWDecodeLine(y, -1); break;
      case kDeflate: d.ZLIBDecodeLine(y, -1); break;
      case kPackBits: d.PackBitsDecodeLine(y, -1); break;
    }
    sum += d.tds.LineBuffer[static_cast<size_t>(y) % kRowBytes];
  }
  return sum;
}

int64_t DecodeLibtiff(const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return -1;
  std::vector<uint8_t> strip(static_cast<size_t>(TIFFStripSize(tif)));
  int64_t sum = 0;
  for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
    if (TIFFReadEncodedStrip(tif, s, strip.data(), static_cast<tmsize_t>(strip.size())) < 0) {
      sum = -1;
      break;
    }
    sum += strip[s % strip.size()];
  }
  TIFFClose(tif);
  return sum;
}

// Ours and libtiff's on the same file, registered next to each other so that they alternate; with
// --benchmark_repetitions each also reports its minimum.
void Register(Picture picture, Coding coding, uint32_t rowsPerStrip) {
  const char* codings[] = {"LZW", "Deflate", "PackBits"};
  const std::string name = std::string(picture == kPhoto ? "Photo" : "Chart") + codings[coding] +
                           (rowsPerStrip ? "/64rows" : "/default");
  benchmark::RegisterBenchmark(("Ours" + name).c_str(), [=](benchmark::State& state) {
    const std::string path = File(picture, coding, rowsPerStrip);
    if (path.empty()) return state.SkipWithError("libtiff could not write the picture");
    const Strips strips = ReadStrips(path);
    for (auto _ : state) benchmark::DoNotOptimize(DecodeOurs(path, coding, strips));
  })->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Minimum);
  benchmark::RegisterBenchmark(("Libtiff" + name).c_str(), [=](benchmark::State& state) {
    const std::string path = File(picture, coding, rowsPerStrip);
    if (path.empty()) return state.SkipWithError("libtiff could not write the picture");
    for (auto _ : state) benchmark::DoNotOptimize(DecodeLibtiff(path));
  })->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Minimum);
}

const bool registered = [] {
  TIFFSetWarningHandler(nullptr);
  for (uint32_t rows : {0u, 64u}) {
    for (Coding coding : {kLZW, kDeflate, kPackBits}) Register(kPhoto, coding, rows);
    Register(kChart, kDeflate, rows);
  }
  return true;
}();

#endif

}  // namespace
