// A picture in EPSG 4230 (ED50 degrees) drawn on a viewer in EPSG 23031 (ED50 / UTM 31N): the
// screen outside the warped picture keeps its background; inside it holds what GetBitmap warps
// for the same extent and size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "formats/raster/layer_pixel.h"
#include "tests/formats/picture_layer_fixtures.h"
#include "tests/formats/png_test_support.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/vector/drawing_viewer.h"

namespace {

// No channel is 0, so that nothing of the picture reads as the warping's transparent black.
uint32_t Colours(int32_t _x, int32_t _y) {
  return static_cast<uint32_t>(20 + _x * 3) << 16 | static_cast<uint32_t>(20 + _y * 4) << 8 | 90;
}

}  // namespace

TEST(PixelLayerDrawing, WarpedPictureMatchesGetBitmapAndKeepsTheBackground) {
  ScratchFolder folder;
  const std::string path = folder.File("geo.png");
  png_test::WriteFile(path, png_test::Encode(png_test::Rgb(60, 40, false, Colours)));
  // 0.01 degree pixels from 2.0 E, 42.0 N.
  std::ofstream(folder.File("geo.pgw")) << "0.01\n0\n0\n-0.01\n2.005\n41.995\n";
  vector_test::DrawingViewer viewer;
  viewer.SetCSByEPSG(23031);
  auto owned = std::make_unique<picture_test::PngProbe>();
  owned->SetPath(path);
  owned->SetCSByEPSG(4230);
  picture_test::PngProbe* layer = owned.get();
  viewer.Add(std::move(owned));
  viewer.SetCachedPaint(false);
  const TGIS_Extent pe = layer->ProjectedExtent();
  viewer.SetZoom(200 / ((pe.XMax - pe.XMin) * 1.4));
  viewer.CenterViewport(GisExtentCenter(pe));
  ASSERT_TRUE(layer->NeedsWarping());
  const TGIS_Extent e = viewer.VisibleExtent();
  ASSERT_TRUE(layer->DrawExtent(e));

  const int n = vector_test::DrawingViewer::kSize;
  TGIS_PixelBuffer expected(n, n);
  ASSERT_TRUE(layer->GetBitmap(e, expected));
  const QImage& screen = *viewer.bitmap->Pixels();
  int inside = 0;
  int same = 0;
  int outside = 0;
  int background = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const TGIS_PixelBGR want = expected.Pixel(x, y);
      const QRgb got = screen.pixel(x, y);
      if (want == TGIS_PixelBGR{0, 0, 0}) {
        ++outside;
        background += got == qRgb(255, 255, 255);
        continue;
      }
      ++inside;
      // The drawing warps the extent cut to the picture onto whole screen pixels: its grid can
      // lie up to a pixel from GetBitmap's, so a pixel matches when a neighbour does.
      bool match = false;
      for (int dy = -1; dy <= 1 && !match; ++dy)
        for (int dx = -1; dx <= 1 && !match; ++dx) {
          if (x + dx < 0 || y + dy < 0 || x + dx >= n || y + dy >= n) continue;
          const TGIS_PixelBGR w = expected.Pixel(x + dx, y + dy);
          match = std::abs(qRed(got) - w.R) <= 1 && std::abs(qGreen(got) - w.G) <= 1 &&
                  std::abs(qBlue(got) - w.B) <= 1;
        }
      same += match;
    }
  ASSERT_GT(inside, 5000);
  ASSERT_GT(outside, 5000);
  EXPECT_GE(same * 100, inside * 98) << same << " of " << inside;
  EXPECT_GE(background * 100, outside * 99) << background << " of " << outside;
}
