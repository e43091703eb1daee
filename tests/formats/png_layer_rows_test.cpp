// The PNG layer's rows decoded on demand: every order of reading, with windows smaller than the
// picture, gives the file's rows, plain or interlaced; damaged data fails the check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/raster/png_layer_rows.h"
#include "tests/formats/png_test_support.h"

using png_test::PngSpec;

namespace {

// RGBA, 8 bits: every byte a function of its place, so that a row read from the wrong place or
// pieced together wrongly shows.
PngSpec Picture(int32_t _width, int32_t _height, bool _interlaced) {
  PngSpec spec;
  spec.width = _width;
  spec.height = _height;
  spec.colourType = 6;
  spec.interlaced = _interlaced;
  for (int32_t y = 0; y < _height; ++y) {
    std::vector<uint8_t> row(static_cast<size_t>(4 * _width));
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 37 + y * 101);
    spec.rows.push_back(row);
  }
  return spec;
}

std::string Bytes(const PngSpec& _spec) {
  const std::vector<uint8_t> encoded = png_test::Encode(_spec);
  return {encoded.begin(), encoded.end()};
}

}  // namespace

TEST(PngLayerRows, EveryReadingOrderGivesTheFileRows) {
  const struct {
    int32_t width, height;
    bool interlaced;
    int64_t windowBytes;
  } cases[] = {{5, 9, false, 1},  {5, 9, true, 1},   {7, 10, false, 60}, {7, 10, true, 60},
               {1, 1, true, 1},   {3, 2, true, 1},   {9, 13, true, 4096}, {9, 13, false, 4096}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                 (c.interlaced ? " interlaced" : " plain") + " window " +
                 std::to_string(c.windowBytes));
    const PngSpec spec = Picture(c.width, c.height, c.interlaced);
    TGIS_PngLayerRows::Conversion conversion;
    conversion.keepAlpha = true;
    TGIS_PngLayerRows rows(Bytes(spec), conversion, c.windowBytes);
    ASSERT_TRUE(rows.Check());
    // Forwards, backwards, jumps both ways and the same row twice.
    std::vector<int32_t> order;
    for (int32_t y = 0; y < c.height; ++y) order.push_back(y);
    for (int32_t y = c.height - 1; y >= 0; --y) order.push_back(y);
    for (int32_t y = 0; y < c.height; y += 3) order.insert(order.end(), {y, c.height - 1 - y, y});
    for (const int32_t y : order) {
      const std::vector<uint8_t>& file = spec.rows[static_cast<size_t>(y)];
      const uint8_t* colour = rows.Colour(y);
      const uint8_t* alpha = rows.Alpha(y);
      ASSERT_NE(colour, nullptr) << "row " << y;
      ASSERT_NE(alpha, nullptr) << "row " << y;
      for (int32_t x = 0; x < c.width; ++x) {
        const uint8_t* p = file.data() + 4 * x;
        EXPECT_EQ(colour[3 * x], p[2]) << "blue of " << x << ", " << y;
        EXPECT_EQ(colour[3 * x + 1], p[1]) << "green of " << x << ", " << y;
        EXPECT_EQ(colour[3 * x + 2], p[0]) << "red of " << x << ", " << y;
        EXPECT_EQ(alpha[x], p[3]) << "alpha of " << x << ", " << y;
      }
    }
    EXPECT_EQ(rows.Colour(-1), nullptr);
    EXPECT_EQ(rows.Colour(c.height), nullptr);
  }
}

TEST(PngLayerRows, DataEndingEarlyFailsTheCheck) {
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    std::string bytes = Bytes(Picture(40, 40, interlaced));
    // The IEND chunk and the end of the last IDAT gone.
    bytes.resize(bytes.size() - 30);
    TGIS_PngLayerRows rows(bytes, {}, 1);
    EXPECT_FALSE(rows.Check());
  }
}
