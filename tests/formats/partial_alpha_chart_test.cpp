// Partly transparent pictures drawn on a white chart: each pixel's colour is blended once by its
// alpha, as ImageMagick flattens the same pixels over white, for every alpha and sample value
// of 8-bit pictures, and alike whether the picture is a PNG (RGBA, also of 16-bit samples
// interlaced, grey and alpha, a palette with alphas) or an RGBA TIFF.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/raster_layers.h"
#include "tests/formats/picture_layer_fixtures.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/formats/png_test_support.h"
#include "tests/formats/tiff_layer_builder.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/c_numeric_locale.h"
#include "tests/vector/drawing_viewer.h"
#include "viewer/layers/layer_registry.h"

namespace {

// Every alpha down the picture, every sample value across it.
constexpr int kSide = 256;

uint8_t Red(int _x, int) { return static_cast<uint8_t>(_x); }
uint8_t Green(int _x, int) { return static_cast<uint8_t>(255 - _x); }
uint8_t Blue(int _x, int _y) { return static_cast<uint8_t>((7 * _x + 3 * _y) % 256); }

png_test::PngSpec RgbaPng() {
  png_test::PngSpec spec;
  spec.width = spec.height = kSide;
  spec.colourType = 6;
  for (int y = 0; y < kSide; ++y) {
    std::vector<uint8_t>& row = spec.rows.emplace_back();
    for (int x = 0; x < kSide; ++x)
      row.insert(row.end(), {Red(x, y), Green(x, y), Blue(x, y), static_cast<uint8_t>(y)});
  }
  return spec;
}

// RgbaPng() in 16-bit samples, interlaced: the high byte of each sample is RgbaPng()'s, which the
// layer draws (the low byte is any other).
png_test::PngSpec Rgba16InterlacedPng() {
  png_test::PngSpec spec = RgbaPng();
  spec.bitDepth = 16;
  spec.interlaced = true;
  for (std::vector<uint8_t>& row : spec.rows) {
    std::vector<uint8_t> wide;
    for (size_t i = 0; i < row.size(); ++i)
      wide.insert(wide.end(), {row[i], static_cast<uint8_t>(i * 89 % 256)});
    row = std::move(wide);
  }
  return spec;
}

png_test::PngSpec GreyAlphaPng() {
  png_test::PngSpec spec = RgbaPng();
  spec.colourType = 4;
  for (int y = 0; y < kSide; ++y) {
    std::vector<uint8_t>& row = spec.rows[static_cast<size_t>(y)];
    for (int x = 0; x < kSide; ++x) {
      row[2 * static_cast<size_t>(x)] = Blue(x, y);
      row[2 * static_cast<size_t>(x) + 1] = static_cast<uint8_t>(y);
    }
    row.resize(2 * kSide);
  }
  return spec;
}

// Entry i has its own colour and alpha (37·i mod 256: every alpha once); the pixels run through
// the entries diagonally.
png_test::PngSpec PalettePng() {
  png_test::PngSpec spec;
  spec.width = spec.height = kSide;
  spec.colourType = 3;
  for (int i = 0; i < 256; ++i) {
    spec.palette.insert(spec.palette.end(), {Red(i, 0), Green(i, 0), Blue(i, 5)});
    spec.trns.push_back(static_cast<uint8_t>(37 * i % 256));
  }
  for (int y = 0; y < kSide; ++y) {
    std::vector<uint8_t>& row = spec.rows.emplace_back();
    for (int x = 0; x < kSide; ++x) row.push_back(static_cast<uint8_t>((x + y) % 256));
  }
  return spec;
}

// The pixels of a PNG of 8-bit samples as red, green, blue and alpha bytes, row after row.
std::vector<uint8_t> RgbaPixels(const png_test::PngSpec& _spec) {
  std::vector<uint8_t> out;
  for (const std::vector<uint8_t>& row : _spec.rows)
    for (int x = 0; x < _spec.width; ++x) {
      const auto at = static_cast<size_t>(x);
      if (_spec.colourType == 6) {
        out.insert(out.end(), row.begin() + 4 * at, row.begin() + 4 * at + 4);
      } else if (_spec.colourType == 4) {
        out.insert(out.end(), {row[2 * at], row[2 * at], row[2 * at], row[2 * at + 1]});
      } else {
        const size_t entry = row[at];
        out.insert(out.end(), _spec.palette.begin() + 3 * entry,
                   _spec.palette.begin() + 3 * entry + 3);
        out.push_back(_spec.trns[entry]);
      }
    }
  return out;
}

// The RGBA PNG that ImageMagick flattens for a picture of these pixels: the chart raises every
// zero colour byte of a picture's rows to 1 before it draws them (black stays free for colour
// keys), so the reference is given the raised bytes.
png_test::PngSpec Reference(const std::vector<uint8_t>& _rgba) {
  png_test::PngSpec spec;
  spec.width = spec.height = kSide;
  spec.colourType = 6;
  for (int y = 0; y < kSide; ++y) {
    std::vector<uint8_t>& row = spec.rows.emplace_back();
    for (int x = 0; x < kSide; ++x) {
      const uint8_t* p = _rgba.data() + 4 * (static_cast<size_t>(y) * kSide + x);
      row.insert(row.end(), {std::max<uint8_t>(p[0], 1), std::max<uint8_t>(p[1], 1),
                             std::max<uint8_t>(p[2], 1), p[3]});
    }
  }
  return spec;
}

// The pixels of RgbaPng() as a TIFF of red, green, blue and an unassociated alpha.
std::vector<uint8_t> RgbaTiff() {
  tiff_layer_test::Page page =
      tiff_layer_test::PlainPage(kSide, kSide, 4, 8, {{338, 3, {2}, {}, {}}});
  page.strip = RgbaPixels(RgbaPng());
  return tiff_layer_test::BuildTiff({page});
}

// The chart of the picture at `_path` placed pixel for pixel on a white viewer of its size.
QImage Drawn(const std::string& _path) {
  vector_test::DrawingViewer viewer(kSide);
  TGIS_LayerAbstract* layer = viewer.Add(GisCreateLayer("", _path));
  viewer.Frame();
  EXPECT_TRUE(dynamic_cast<TGIS_LayerPixel&>(*layer).DrawExtent(viewer.VisibleExtent())) << _path;
  return viewer.bitmap->Pixels()->copy();
}

// ImageMagick's flattening over white of a picture of these pixels.
QImage Flattened(const std::string& _folder, const std::vector<uint8_t>& _rgba) {
  const std::string in = _folder + "/reference.png";
  const std::string out = _folder + "/reference.ppm";
  png_test::WriteFile(in, png_test::Encode(Reference(_rgba)));
  if (!pixel_test::Run("convert " + pixel_test::Quoted(in) +
                       " -background white -flatten -depth 8 " + pixel_test::Quoted(out)))
    return {};
  return QImage(QString::fromStdString(out));
}

}  // namespace

TEST(PartialAlphaChart, BlendsOnceLikeImageMagickOverWhite) {
  if (!pixel_test::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is missing";
  test_support::CNumericLocale cNumbers;
  formats::RegisterRasterLayers();
  ScratchFolder folder;
  const auto place = [&](const std::string& _name, const std::string& _world) {
    picture_test::WriteWorld(folder.File(_world), 1, 0.5, kSide - 0.5);
    return folder.File(_name);
  };
  // Each set of pixels, and the files that hold it.
  struct Case {
    std::vector<uint8_t> rgba;
    std::vector<std::string> paths;
  };
  std::vector<Case> cases;
  for (const auto& [name, spec] :
       {std::pair{"rgba", RgbaPng()}, {"grey", GreyAlphaPng()}, {"palette", PalettePng()}}) {
    const std::string path = place(name + std::string(".png"), name + std::string(".pgw"));
    png_test::WriteFile(path, png_test::Encode(spec));
    cases.push_back({RgbaPixels(spec), {path}});
  }
  const std::string tiff = place("rgba.tif", "rgba.tfw");
  tiff_layer_test::WriteBytes(tiff, RgbaTiff());
  const std::string wide = place("rgba16.png", "rgba16.pgw");
  png_test::WriteFile(wide, png_test::Encode(Rgba16InterlacedPng()));
  cases[0].paths.insert(cases[0].paths.end(), {tiff, wide});

  for (const Case& c : cases) {
    const QImage expected = Flattened(folder.Path(), c.rgba);
    ASSERT_FALSE(expected.isNull()) << c.paths[0];
    for (const std::string& path : c.paths) {
      const QImage screen = Drawn(path);
      int differing = 0;
      std::string first;
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
          const QRgb a = screen.pixel(x, y) & 0xFFFFFF;
          const QRgb b = expected.pixel(x, y) & 0xFFFFFF;
          if (a == b) continue;
          if (differing++ == 0)
            first = "at (" + std::to_string(x) + ", " + std::to_string(y) + "): ours " +
                    std::to_string(a) + ", ImageMagick " + std::to_string(b);
        }
      EXPECT_EQ(differing, 0) << path << ", first " << first;
    }
  }
}
