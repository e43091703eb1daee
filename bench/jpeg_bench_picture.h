#pragma once

// The 4000 × 3000 pictures (quality 85) that the JPEG benchmarks decode, made once with cjpeg in
// /tmp from one generated picture.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace jpeg_bench_picture {

inline constexpr int32_t kWidth = 4000;
inline constexpr int32_t kHeight = 3000;
inline const std::string kFolder = "/tmp/corvaxa-jpeg-bench";

// A picture with smooth areas, edges and fine texture, so the coefficients are like a photo's.
inline void WritePicture(const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  std::fprintf(out, "P6\n%d %d\n255\n", kWidth, kHeight);
  std::vector<uint8_t> row(kWidth * 3);
  uint32_t noise = 12345;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      noise = noise * 1103515245 + 12345;
      const int32_t n = static_cast<int32_t>((noise >> 16) % 17) - 8;
      const bool tile = ((x / 97) + (y / 61)) % 2 == 0;
      const double r = 127 + 90 * std::sin(x / 53.0 + y / 71.0) + n;
      const double g = 255.0 * y / kHeight * 0.8 + (tile ? 30 : 0) + n;
      const double b = 255.0 * x / kWidth * 0.7 + 40 * std::sin((x + y) / 9.0) + n;
      row[3 * x] = static_cast<uint8_t>(std::clamp(r, 0.0, 255.0));
      row[3 * x + 1] = static_cast<uint8_t>(std::clamp(g, 0.0, 255.0));
      row[3 * x + 2] = static_cast<uint8_t>(std::clamp(b, 0.0, 255.0));
    }
    std::fwrite(row.data(), 1, row.size(), out);
  }
  std::fclose(out);
}

// The JPEG file of one kind ("baseline", "progressive" or "444"), made on first use; empty
// without cjpeg.
inline std::string Picture(const std::string& kind) {
  const std::string jpeg = kFolder + "/" + kind + ".jpg";
  if (std::filesystem::exists(jpeg)) return jpeg;
  std::filesystem::create_directories(kFolder);
  const std::string ppm = kFolder + "/picture.ppm";
  if (!std::filesystem::exists(ppm)) WritePicture(ppm);
  const std::string options = kind == "progressive" ? "-sample 2x2 -progressive "
                              : kind == "444"       ? "-sample 1x1 "
                                                    : "-sample 2x2 ";
  const std::string command =
      "cjpeg -quality 85 " + options + "-outfile " + jpeg + " " + ppm + " 2>/dev/null";
  return std::system(command.c_str()) == 0 ? jpeg : std::string();
}

}  // namespace jpeg_bench_picture
