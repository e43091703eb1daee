// A JPEG with its ".jgw" and an RGBA PNG with its ".pgw", added through the registry to an
// offscreen viewer and drawn at display ratios 1, 0.3 and 3, against gdal_translate's
// nearest-neighbour window of the same file.

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <tuple>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/raster_layers.h"
#include "tests/formats/picture_layer_fixtures.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/formats/png_test_support.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/c_numeric_locale.h"
#include "tests/vector/drawing_viewer.h"
#include "viewer/layers/layer_registry.h"

namespace {

constexpr int kW = 480;
constexpr int kH = 360;
// A screen side that whole source pixels divide at every ratio compared (198 / 3 = 66 and
// 198 / 0.3 = 660), so that gdal_translate's window, which it takes in whole source pixels,
// is exactly the screen's extent.
constexpr int kScreen = 198;

// Opaque except a transparent square; colours from the smooth picture.
uint32_t Rgba(int32_t _x, int32_t _y) {
  static const QImage picture = picture_test::SmoothPicture(kW, kH);
  const uint32_t alpha = (_x > 10 && _x < 30 && _y > 10 && _y < 30) ? 0 : 255;
  return alpha << 24 | (picture.pixel(_x, _y) & 0xFFFFFF);
}

struct Agreement {
  int compared = 0;
  int same = 0;
};

// Draws `_path` at `_ratio` and compares the screen with gdal_translate of the same window.
Agreement Compare(const ScratchFolder& _folder, const std::string& _path, double _ratio,
                  bool _alphaBands) {
  vector_test::DrawingViewer viewer(kScreen);
  TGIS_LayerAbstract* layer = viewer.Add(GisCreateLayer("", _path));
  viewer.SetZoom(_ratio);
  viewer.CenterViewport({kW / 2.0 + 7, kH / 2.0 - 5});
  const TGIS_Extent e = viewer.VisibleExtent();
  EXPECT_TRUE(dynamic_cast<TGIS_LayerPixel&>(*layer).DrawExtent(e));
  const std::string out = _folder.File("gdal.ppm");
  const std::string command =
      "gdal_translate -q -of PNM -r nearest " + std::string(_alphaBands ? "-b 1 -b 2 -b 3 " : "") +
      "-outsize " + std::to_string(kScreen) + " " + std::to_string(kScreen) + " -projwin " +
      std::to_string(e.XMin) + " " + std::to_string(e.YMax) + " " + std::to_string(e.XMax) + " " +
      std::to_string(e.YMin) + " " + pixel_test::Quoted(_path) + " " + pixel_test::Quoted(out);
  EXPECT_TRUE(pixel_test::Run(command)) << command;
  const QImage reference(QString::fromStdString(out));
  Agreement result;
  if (reference.isNull()) return result;
  const QImage& screen = *viewer.bitmap->Pixels();
  const int n = kScreen;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double mx = e.XMin + (x + 0.5) * (e.XMax - e.XMin) / n;
      const double my = e.YMax - (y + 0.5) * (e.YMax - e.YMin) / n;
      // Only the picture's inside is compared: beyond it gdal_translate writes black where the
      // screen keeps its background.
      if (mx <= 1 || my <= 1 || mx >= kW - 1 || my >= kH - 1) continue;
      if (_alphaBands && (Rgba(static_cast<int>(mx), kH - 1 - static_cast<int>(my)) >> 24) != 255)
        continue;
      const QRgb a = screen.pixel(x, y);
      const QRgb b = reference.pixel(x, y);
      ++result.compared;
      if (a == b) ++result.same;
    }
  return result;
}

}  // namespace

TEST(PictureLayerOracle, JpegAndPngDrawLikeGdalTranslate) {
  if (!pixel_test::HaveTool("gdal_translate")) GTEST_SKIP() << "gdal-bin is missing";
  test_support::CNumericLocale cNumbers;
  formats::RegisterRasterLayers();
  ScratchFolder folder;
  const std::string jpg = picture_test::WriteJpeg(folder.File("p.jpg"), kW, kH);
  picture_test::WriteWorld(folder.File("p.jgw"), 1, 0.5, kH - 0.5);
  const std::string png = folder.File("q.png");
  png_test::WriteFile(png, png_test::Encode(png_test::Rgb(kW, kH, true, Rgba)));
  picture_test::WriteWorld(folder.File("q.pgw"), 1, 0.5, kH - 0.5);
  // Every compared pixel the same, at every ratio. At 0.3 the JPEG layer draws its 1/2 decode,
  // which is libjpeg's own, and GDAL takes libjpeg's reduced decode for a picture of this size
  // too.
  for (const double ratio : {1.0, 0.3, 3.0})
    for (const auto& [path, alpha] : {std::pair{jpg, false}, {png, true}}) {
      const Agreement a = Compare(folder, path, ratio, alpha);
      ASSERT_GT(a.compared, 500) << path << " at " << ratio;
      EXPECT_EQ(a.same, a.compared) << path << " at " << ratio;
    }
}
