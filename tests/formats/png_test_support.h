#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png_test {

// A PNG written chunk by chunk, so that tests control colour type, palette, tRNS and damage.
struct PngSpec {
  int32_t width = 0;
  int32_t height = 0;
  int bitDepth = 8;
  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA.
  int colourType = 2;
  // Unfiltered sample bytes of each row, packed as the colour type and depth want them.
  std::vector<std::vector<uint8_t>> rows;
  // Palette entries as red, green, blue triples.
  std::vector<uint8_t> palette;
  // The tRNS chunk's body; none when empty.
  std::vector<uint8_t> trns;
  // Rows stored in the seven passes of Adam7 interlacing (depths of 8 and 16 bits only).
  bool interlaced = false;
};

// The file's bytes.
std::vector<uint8_t> Encode(const PngSpec& _spec);
// Writes bytes to a file.
void WriteFile(const std::string& _path, const std::vector<uint8_t>& _bytes);
// An RGB or RGBA picture from a function of (x, y) giving red, green, blue (and alpha).
PngSpec Rgb(int32_t _width, int32_t _height, bool _alpha,
            uint32_t (*_pixel)(int32_t _x, int32_t _y));

}  // namespace png_test
