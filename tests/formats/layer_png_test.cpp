// The PNG layer: transparency kinds, rows and alpha rows, dormancy, smoothing limits, world
// files, its information text and refused files.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "tests/formats/picture_layer_fixtures.h"
#include "tests/formats/png_test_support.h"
#include "tests/foundation/scratch_folder.h"

using picture_test::PngProbe;
using png_test::PngSpec;

namespace {

std::unique_ptr<PngProbe> Opened(const std::string& _path) {
  auto layer = std::make_unique<PngProbe>();
  layer->SetPath(_path);
  layer->Open();
  return layer;
}

std::string Write(const ScratchFolder& _folder, const std::string& _name, const PngSpec& _spec) {
  const std::string path = _folder.File(_name);
  png_test::WriteFile(path, png_test::Encode(_spec));
  return path;
}

// 8 x 4: alpha rises along each row (x·20 + y), colour (x·30, y·60, 90).
uint32_t Rgba(int32_t _x, int32_t _y) {
  return static_cast<uint32_t>(_x * 20 + _y) << 24 | static_cast<uint32_t>(_x * 30) << 16 |
         static_cast<uint32_t>(_y * 60) << 8 | 90;
}
// Black in the first column, the rest grey.
uint32_t BlackColumn(int32_t _x, int32_t) { return _x == 0 ? 0 : 0x808080; }

PngSpec Palette(std::vector<uint8_t> _trns) {
  PngSpec spec;
  spec.width = 2;
  spec.height = 2;
  spec.colourType = 3;
  spec.palette = {10, 20, 30, 200, 100, 50};
  spec.trns = std::move(_trns);
  spec.rows = {{0, 1}, {1, 0}};
  return spec;
}

// Palette() with a third entry, partly transparent and used by no pixel.
PngSpec UnusedPartialEntry() {
  PngSpec spec = Palette({0, 255, 128});
  spec.palette.insert(spec.palette.end(), {70, 80, 90});
  return spec;
}

}  // namespace

TEST(LayerPNG, TransparencyKinds) {
  ScratchFolder folder;
  {
    const auto layer = Opened(Write(folder, "rgba.png", png_test::Rgb(8, 4, true, Rgba)));
    EXPECT_TRUE(layer->isPartialTransparent);
    EXPECT_TRUE(layer->ForceCachedMode());
    EXPECT_TRUE(layer->HasAlphaRows());
    EXPECT_EQ(layer->TransparencyMode(), ptmNone);
    EXPECT_NE(layer->internalTransparentColor.Reserved, 255);
  }
  {
    // A tRNS colour of black: the key has its zero components raised to 1.
    PngSpec spec = png_test::Rgb(3, 2, false, BlackColumn);
    spec.trns = {0, 0, 0, 0, 0, 0};
    const auto layer = Opened(Write(folder, "key.png", spec));
    EXPECT_EQ(layer->TransparencyMode(), ptmBit);
    EXPECT_FALSE(layer->HasAlphaRows());
    const TGIS_PaletteEntry key = layer->internalTransparentColor;
    EXPECT_EQ((std::vector<int>{key.Blue, key.Green, key.Red, key.Reserved}),
              (std::vector<int>{1, 1, 1, 255}));
  }
  {
    const auto layer = Opened(Write(folder, "plain.png", png_test::Rgb(3, 2, false, BlackColumn)));
    EXPECT_EQ(layer->TransparencyMode(), ptmNone);
    EXPECT_FALSE(layer->isPartialTransparent);
    EXPECT_FALSE(layer->HasAlphaRows());
    EXPECT_NE(layer->internalTransparentColor.Reserved, 255);
    EXPECT_EQ(layer->FileInfo(), "Portable Network Graphic (PNG)\r\n3 x 2, 24 bit");
  }
  {
    // A fully transparent palette entry keys its colour out.
    const auto layer = Opened(Write(folder, "pal_bit.png", Palette({255, 0})));
    EXPECT_EQ(layer->TransparencyMode(), ptmBit);
    EXPECT_EQ(layer->TransparentColor(), 200u | 100u << 8 | 50u << 16);
  }
  {
    // A partly transparent entry that no pixel uses: the pixels are transparent or opaque,
    // and the fully transparent entry keys its colour out.
    const auto layer = Opened(Write(folder, "pal_unused.png", UnusedPartialEntry()));
    EXPECT_EQ(layer->TransparencyMode(), ptmBit);
    EXPECT_EQ(layer->TransparentColor(), 10u | 20u << 8 | 30u << 16);
    EXPECT_FALSE(layer->isPartialTransparent);
    EXPECT_FALSE(layer->HasAlphaRows());
    EXPECT_EQ(layer->internalTransparentColor.Reserved, 255);
  }
  {
    // Partly transparent entries stay alpha, not a key from the top-left pixel.
    const auto layer = Opened(Write(folder, "pal_partial.png", Palette({128, 255})));
    EXPECT_TRUE(layer->isPartialTransparent);
    EXPECT_EQ(layer->TransparencyMode(), ptmNone);
    uint8_t alpha[2] = {};
    EXPECT_EQ(layer->ReadAlphaLine(alpha, 0, 0, 2), 2);
    EXPECT_EQ(alpha[0], 128);
    EXPECT_EQ(alpha[1], 255);
  }
}

// The picture rendered at its own size, as red, green, blue per pixel of row 0, and its alpha row:
// transparent pixels are left unpainted (black) by a colour key; under alpha every pixel keeps
// its own colour, which drawing blends by the alpha row.
TEST(LayerPNG, RenderingLeavesTransparentPixelsUnpainted) {
  const auto grey16 = [](std::vector<uint16_t> _samples, uint16_t _key, int _colourType) {
    PngSpec spec;
    spec.width = static_cast<int32_t>(_samples.size()) / (_colourType == 2 ? 3 : 1);
    spec.height = 1;
    spec.bitDepth = 16;
    spec.colourType = _colourType;
    std::vector<uint8_t> row;
    for (uint16_t v : _samples) row.insert(row.end(), {uint8_t(v >> 8), uint8_t(v & 0xFF)});
    spec.rows = {row};
    for (int k = 0; k < (_colourType == 2 ? 3 : 1); ++k)
      spec.trns.insert(spec.trns.end(), {uint8_t(_key >> 8), uint8_t(_key & 0xFF)});
    return spec;
  };
  PngSpec grey77;
  grey77.width = 2;
  grey77.height = 1;
  grey77.colourType = 0;
  grey77.rows = {{77, 100}};
  grey77.trns = {0, 77};
  PngSpec sharedColour = Palette({0, 255, 255});
  sharedColour.width = 3;
  sharedColour.height = 1;
  sharedColour.palette = {200, 100, 50, 10, 20, 30, 200, 100, 50};
  sharedColour.rows = {{0, 1, 2}};
  PngSpec sharedUnusedPartial = sharedColour;
  sharedUnusedPartial.palette.insert(sharedUnusedPartial.palette.end(), {70, 80, 90});
  sharedUnusedPartial.trns.push_back(128);
  struct Case {
    const char* name;
    PngSpec spec;
    std::vector<int> rgb;
    std::vector<int> alpha;  // none under a colour key
  };
  const std::vector<Case> cases = {
      {"palette entry of alpha 0", Palette({0, 255}), {0, 0, 0, 200, 100, 50}, {}},
      {"palette entry of alpha 128", Palette({128, 255}), {10, 20, 30, 200, 100, 50}, {128, 255}},
      {"partly transparent entry used by no pixel", UnusedPartialEntry(), {0, 0, 0, 200, 100, 50},
       {}},
      {"the same, an opaque entry of the transparent entry's colour", sharedUnusedPartial,
       {200, 100, 50, 10, 20, 30, 200, 100, 50}, {0, 255, 255}},
      {"grey key", grey77, {0, 0, 0, 100, 100, 100}, {}},
      // Opaque pixels of the key's drawn colour stay: the key is the file's, sample by sample.
      {"opaque entry of the transparent entry's colour", sharedColour,
       {200, 100, 50, 10, 20, 30, 200, 100, 50}, {0, 255, 255}},
      {"16-bit grey key, an opaque sample differing in its low byte",
       grey16({0x4D00, 0x4D01, 0x6400}, 0x4D00, 0), {77, 77, 77, 77, 77, 77, 100, 100, 100},
       {0, 255, 255}},
      {"16-bit grey key alone", grey16({0x4D00, 0x6400}, 0x4D00, 0), {0, 0, 0, 100, 100, 100}, {}},
      {"16-bit RGB key", grey16({0x4D00, 0x4D00, 0x4D00, 0x4D00, 0x4D00, 0x4DFF}, 0x4D00, 2),
       {77, 77, 77, 77, 77, 77}, {0, 255}},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    const auto layer = Opened(Write(folder, "key.png", c.spec));
    const int32_t w = layer->BitWidth();
    TGIS_PixelBuffer bitmap(w, layer->BitHeight());
    ASSERT_TRUE(layer->RenderToBitmap(layer->Extent(), bitmap)) << c.name;
    std::vector<int> rgb;
    for (int32_t x = 0; x < w; ++x)
      for (int k = 2; k >= 0; --k) rgb.push_back(bitmap.Row(0)[3 * x + k]);
    EXPECT_EQ(rgb, c.rgb) << c.name;
    EXPECT_EQ(layer->isPartialTransparent, !c.alpha.empty()) << c.name;
    if (c.alpha.empty()) continue;
    std::vector<uint8_t> alpha(static_cast<size_t>(w));
    EXPECT_EQ(layer->ReadAlphaLine(alpha.data(), 0, 0, w), w) << c.name;
    EXPECT_EQ(std::vector<int>(alpha.begin(), alpha.end()), c.alpha) << c.name;
  }
}

TEST(LayerPNG, RowsAndAlphaRowsStayWithinThePicture) {
  ScratchFolder folder;
  const auto layer = Opened(Write(folder, "rgba.png", png_test::Rgb(8, 4, true, Rgba)));
  std::vector<uint8_t> row(24);
  EXPECT_EQ(layer->ReadLine(row.data(), 99, 0, 24), 24);
  EXPECT_EQ(row[3 * 7 + 2], 7 * 30);  // its own colour: drawing applies its alpha
  EXPECT_EQ(layer->ReadLine(row.data(), 0, 18, 24), 6);
  uint8_t alpha[8] = {};
  EXPECT_EQ(layer->ReadAlphaLine(alpha, 1, 0, 8), 8);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(alpha[x], x * 20 + 1);
  // At zoom 0.5 every second value of the row twice as far down.
  layer->extZoom = 0.5;
  EXPECT_EQ(layer->ReadAlphaLine(alpha, 1, 0, 4), 4);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(alpha[x], 2 * x * 20 + 2);
  // A window whose sampling runs past the row holds the row's last value.
  EXPECT_EQ(layer->ReadAlphaLine(alpha, 0, 0, 8), 8);
  EXPECT_EQ(alpha[7], 7 * 20);
}

// Interlaced pictures read as their plain twins, pixel for pixel and alpha for alpha, whatever
// the passes' sizes (pictures narrower or lower than a pass's start, odd sides) and depth.
TEST(LayerPNG, InterlacedPicturesReadAsPlainOnes) {
  ScratchFolder folder;
  const struct {
    int32_t width, height;
    int colourType, bitDepth;
  } cases[] = {{1, 1, 6, 8}, {3, 5, 6, 8}, {9, 10, 2, 16}, {17, 3, 6, 16}, {2, 9, 4, 16},
               {5, 2, 0, 8}, {33, 17, 2, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " type " +
                 std::to_string(c.colourType) + " depth " + std::to_string(c.bitDepth));
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    const int bytes = channels[c.colourType] * c.bitDepth / 8;
    PngSpec spec;
    spec.width = c.width;
    spec.height = c.height;
    spec.colourType = c.colourType;
    spec.bitDepth = c.bitDepth;
    for (int32_t y = 0; y < c.height; ++y) {
      std::vector<uint8_t> row(static_cast<size_t>(bytes * c.width));
      for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 37 + y * 101);
      spec.rows.push_back(row);
    }
    const auto plain = Opened(Write(folder, "plain.png", spec));
    spec.interlaced = true;
    const auto interlaced = Opened(Write(folder, "interlaced.png", spec));
    const int32_t lineBytes = 3 * c.width;
    for (int32_t y = 0; y < c.height; ++y) {
      std::vector<uint8_t> want(static_cast<size_t>(lineBytes)), got(want.size());
      EXPECT_EQ(plain->ReadLine(want.data(), y, 0, lineBytes), lineBytes);
      EXPECT_EQ(interlaced->ReadLine(got.data(), y, 0, lineBytes), lineBytes);
      EXPECT_EQ(got, want) << "row " << y;
      if (c.colourType == 4 || c.colourType == 6) {
        std::vector<uint8_t> wantAlpha(static_cast<size_t>(c.width)), gotAlpha(wantAlpha.size());
        plain->ReadAlphaLine(wantAlpha.data(), y, 0, c.width);
        interlaced->ReadAlphaLine(gotAlpha.data(), y, 0, c.width);
        EXPECT_EQ(gotAlpha, wantAlpha) << "alpha row " << y;
      }
    }
  }
}

TEST(LayerPNG, DormantAndAliveKeepTheKeyInTransparentPixels) {
  ScratchFolder folder;
  PngSpec spec = Palette({255, 0});
  const auto layer = Opened(Write(folder, "pal.png", spec));
  uint8_t before[6] = {};
  layer->ReadLine(before, 0, 0, 6);
  layer->Dormant();
  EXPECT_FALSE(layer->HasPicture());
  layer->Alive();
  ASSERT_TRUE(layer->HasPicture());
  uint8_t after[6] = {};
  layer->ReadLine(after, 0, 0, 6);
  // Pixel 1 of row 0 is the transparent entry: it holds the key (blue, green, red).
  EXPECT_EQ((std::vector<int>{after[3], after[4], after[5]}), (std::vector<int>{50, 100, 200}));
  EXPECT_EQ(std::vector<uint8_t>(before, before + 6), std::vector<uint8_t>(after, after + 6));
}

TEST(LayerPNG, SmoothingLimitsTheRatioAndResamplesOnlyOnChange) {
  ScratchFolder folder;
  const auto layer = Opened(Write(folder, "rgba.png", png_test::Rgb(8, 4, true, Rgba)));
  EXPECT_DOUBLE_EQ(layer->SetFileScale(1, 8), 1.0);
  layer->SetAntialias(true);
  EXPECT_DOUBLE_EQ(layer->SetFileScale(0.4, 8), 0.1);
  EXPECT_EQ(layer->ScaledWidth(), 1);
  EXPECT_DOUBLE_EQ(layer->SetFileScale(24, 8), 2);
  EXPECT_EQ(layer->ScaledWidth(), 16);
  EXPECT_EQ(layer->ScaledHeight(), 8);
  // A dormant layer wakes to answer.
  layer->Dormant();
  EXPECT_DOUBLE_EQ(layer->SetFileScale(4, 8), 0.5);
  EXPECT_TRUE(layer->HasPicture());
  EXPECT_EQ(layer->ScaledWidth(), 4);
}

TEST(LayerPNG, WorldFilePrecedence) {
  ScratchFolder folder;
  const std::string png = Write(folder, "w.png", png_test::Rgb(3, 2, false, BlackColumn));
  picture_test::WriteWorld(folder.File("w.pngw"), 1, 50, 10);
  EXPECT_DOUBLE_EQ(Opened(png)->Extent().XMin, 49.5);
  picture_test::WriteWorld(folder.File("w.pgw"), 1, 20, 10);
  EXPECT_DOUBLE_EQ(Opened(png)->Extent().XMin, 19.5);
}

TEST(LayerPNG, HostileFilesGiveTheReadingError) {
  ScratchFolder folder;
  const std::vector<uint8_t> good = png_test::Encode(png_test::Rgb(8, 4, true, Rgba));
  std::vector<uint8_t> badCrc = good;
  badCrc[29] ^= 0xFF;  // IHDR's checksum
  std::vector<uint8_t> badData = good;
  badData[good.size() - 20] ^= 0x55;  // inside the compressed rows
  PngSpec huge = png_test::Rgb(1, 1, false, BlackColumn);
  huge.width = 40000;
  huge.height = 40000;
  PngSpec wide = huge;
  wide.width = 1 << 30;
  wide.height = 1;
  PngSpec many = huge;
  many.width = 30000;
  many.height = 30000;
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"cut_header.png", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
      {"cut_rows.png", std::vector<uint8_t>(good.begin(), good.end() - 30)},
      {"bad_crc.png", badCrc},
      {"bad_data.png", badData},
      {"huge.png", png_test::Encode(huge)},
      {"wide.png", png_test::Encode(wide)},
      {"many.png", png_test::Encode(many)},
      {"empty.png", {}},
  };
  for (const auto& [name, bytes] : cases) {
    const std::string path = folder.File(name);
    png_test::WriteFile(path, bytes);
    try {
      Opened(path);
      ADD_FAILURE() << name << " was opened";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(std::string(e.what()), "0031 Error during reading file \"" + path + "\" (code 0)");
    }
  }
}
