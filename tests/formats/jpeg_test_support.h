#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/raster/jpeg/jpeg_decoder.h"

namespace jpeg_test {

// A decoded picture: 3 bytes per pixel, in the order the source gave them.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
  uint8_t At(int32_t x, int32_t y, int32_t channel) const {
    return pixels[(static_cast<size_t>(y) * width + x) * 3 + channel];
  }
};

std::string DataPath(const std::string& name);  // tests/data/jpeg/<name>
std::vector<uint8_t> ReadFile(const std::string& path);

// A decoder over `bytes`, initialised; fails the test when Initialize does not return 0.
void Open(TGIS_JPEGDecoder& decoder, const std::vector<uint8_t>& bytes);
// Every row at `scale`, in order, as blue-green-red.
Picture DecodeAll(TGIS_JPEGDecoder& decoder, int32_t scale);
Picture DecodeAll(const std::vector<uint8_t>& bytes, int32_t scale);
// One full-resolution row at the decoder's scale.
std::vector<uint8_t> DecodeRow(TGIS_JPEGDecoder& decoder, int32_t line, int32_t pixels);

// A smooth picture as binary PPM: gradients, waves and a sharp-edged disc.
std::vector<uint8_t> SmoothPpm(int32_t width, int32_t height);
// Hard colour edges as binary PPM: saturated rectangles over stripes of opposite colours and
// one-pixel lines, so chroma taken from a neighbouring pixel or row shows at once.
std::vector<uint8_t> SharpPpm(int32_t width, int32_t height);
// Photograph-like detail as binary PPM: a few octaves of value noise per channel over shading.
std::vector<uint8_t> TexturedPpm(int32_t width, int32_t height);
// Reads binary PPM or PGM (grey expanded to three channels), red-green-blue.
std::optional<Picture> ReadPnm(const std::vector<uint8_t>& bytes);

// True when the outside tool is on the PATH.
bool HaveTool(const std::string& name);
// Runs a shell command; true on exit status 0.
bool Run(const std::string& command);
// A fresh scratch folder under the build tree for this test.
std::string ScratchFolder(const std::string& name);

// Builds JPEG streams segment by segment.
class StreamBuilder {
 public:
  StreamBuilder& Bytes(std::initializer_list<int> bytes);
  StreamBuilder& Word(int32_t value);
  StreamBuilder& Soi() { return Bytes({0xFF, 0xD8}); }
  // A frame header: marker, precision, size and components (id, sampling byte, table).
  StreamBuilder& Frame(int32_t marker, int32_t precision, int32_t height, int32_t width,
                       std::initializer_list<std::initializer_list<int>> components);
  std::vector<uint8_t> Done() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

}  // namespace jpeg_test
