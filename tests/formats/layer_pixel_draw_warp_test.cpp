// A picture in EPSG 4230 (ED50 degrees) drawn on a viewer in EPSG 23031 (ED50 / UTM 31N): the
// screen outside the warped picture keeps its background; inside it holds what GetBitmap warps
// for the same extent and size, also when one source pixel is wider than the whole screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "crs/coordinate_system.h"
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

// The picture of 0.01 degree pixels from 2.0 E, 42.0 N, 60 x 40 of them, in a viewer in UTM.
struct WarpScene {
  ScratchFolder folder;
  vector_test::DrawingViewer viewer;
  picture_test::PngProbe* layer = nullptr;

  WarpScene() {
    const std::string path = folder.File("geo.png");
    png_test::WriteFile(path, png_test::Encode(png_test::Rgb(60, 40, false, Colours)));
    std::ofstream(folder.File("geo.pgw")) << "0.01\n0\n0\n-0.01\n2.005\n41.995\n";
    viewer.SetCSByEPSG(23031);
    auto owned = std::make_unique<picture_test::PngProbe>();
    owned->SetPath(path);
    owned->SetCSByEPSG(4230);
    layer = owned.get();
    viewer.Add(std::move(owned));
    viewer.SetCachedPaint(false);
  }

  // Screen pixels where GetBitmap shows the picture (inside) and the drawing shows the same
  // colour, and where it shows none (outside) and the screen kept its white background.
  struct Comparison {
    int inside = 0;
    int same = 0;
    int outside = 0;
    int background = 0;
  };
  Comparison DrawAndCompare() {
    EXPECT_TRUE(layer->NeedsWarping());
    const TGIS_Extent e = viewer.VisibleExtent();
    EXPECT_TRUE(layer->DrawExtent(e));
    const int n = vector_test::DrawingViewer::kSize;
    TGIS_PixelBuffer expected(n, n);
    EXPECT_TRUE(layer->GetBitmap(e, expected));
    const QImage& screen = *viewer.bitmap->Pixels();
    Comparison r;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const TGIS_PixelBGR want = expected.Pixel(x, y);
        const QRgb got = screen.pixel(x, y);
        if (want == TGIS_PixelBGR{0, 0, 0}) {
          ++r.outside;
          r.background += got == qRgb(255, 255, 255);
          continue;
        }
        ++r.inside;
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
        r.same += match;
      }
    return r;
  }
};

}  // namespace

TEST(PixelLayerDrawing, WarpedPictureMatchesGetBitmapAndKeepsTheBackground) {
  WarpScene scene;
  const TGIS_Extent pe = scene.layer->ProjectedExtent();
  scene.viewer.SetZoom(200 / ((pe.XMax - pe.XMin) * 1.4));
  scene.viewer.CenterViewport(GisExtentCenter(pe));
  const WarpScene::Comparison r = scene.DrawAndCompare();
  ASSERT_GT(r.inside, 5000);
  ASSERT_GT(r.outside, 5000);
  EXPECT_GE(r.same * 100, r.inside * 98) << r.same << " of " << r.inside;
  EXPECT_GE(r.background * 100, r.outside * 99) << r.background << " of " << r.outside;
}

// Zoomed so far in that a source pixel (about 800 metres) spans twice the screen, or thousands
// of screens: every band is narrower than one source column, which is stretched to the band.
// Each screen pixel shows the picture at its centre, found by converting the centre: the warp
// interpolates between pixel centres, and the picture's colours grow evenly along its rows and
// columns (3 and 4 a pixel), so the colour tells the place to within rounding, down to a screen
// a few micrometres wide.
TEST(PixelLayerDrawing, WarpedSourcePixelWiderThanTheBandIsStretchedToIt) {
  const int n = vector_test::DrawingViewer::kSize;
  for (const double screensPerPixel : {2.0, 1e5, 1e7}) {
    SCOPED_TRACE(screensPerPixel);
    WarpScene scene;
    const TGIS_Extent pe = scene.layer->ProjectedExtent();
    scene.viewer.SetZoom(screensPerPixel * n / 800);
    scene.viewer.CenterViewport({GisExtentCenter(pe).X + 130, GisExtentCenter(pe).Y - 70});
    ASSERT_TRUE(scene.layer->NeedsWarping());
    const TGIS_Extent e = scene.viewer.VisibleExtent();
    EXPECT_TRUE(scene.layer->DrawExtent(e));
    TGIS_PixelBuffer warped(n, n);
    EXPECT_TRUE(scene.layer->GetBitmap(e, warped));
    const QImage& screen = *scene.viewer.bitmap->Pixels();
    double worst = 0;
    for (int y = 5; y < n; y += 10)
      for (int x = 5; x < n; x += 10) {
        const TGIS_Point map = scene.viewer.ScreenToMapEx({x + 0.5, y + 0.5});
        const TGIS_Point geo = scene.layer->CS()->FromCS(scene.viewer.CS(), map);
        const double column = (geo.X - 2.0) / 0.01 - 0.5;
        const double row = (42.0 - geo.Y) / 0.01 - 0.5;
        const QRgb got = screen.pixel(x, y);
        worst = std::max({worst, std::fabs(qRed(got) - (20 + 3 * column)),
                          std::fabs(qGreen(got) - (20 + 4 * row)), std::fabs(qBlue(got) - 90.0)});
      }
    // The bytes round and the mesh is exact only at its corners; a column or a row off shows as
    // 3 or 4.
    EXPECT_LE(worst, 1.5);
  }
}

// Zoomed so far that the screen spans a ten-thousandth to a hundred-millionth of one source
// pixel, centred on that pixel's centre: the warped bitmap and the drawn screen show the pixel's
// own colour everywhere, through a change of coordinate system as through a rotated viewer.
TEST(PixelLayerDrawing, FarEnlargedWarpFillsTheScreenWithThePixelUnderIt) {
  const int n = vector_test::DrawingViewer::kSize;
  const int column = 23, row = 17;
  const uint32_t colour = Colours(column, row);
  const int red = static_cast<int>(colour >> 16 & 0xFF), green = static_cast<int>(colour >> 8 & 0xFF),
            blue = static_cast<int>(colour & 0xFF);
  const struct {
    double screensPerPixel;
    double rotation;
  } cases[] = {{1e4, 0}, {1e6, 0}, {1e7, 0}, {1e8, 0}, {1e4, 0.4}, {1e8, 0.4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screensPerPixel << " screens a pixel, rotated "
                                    << c.rotation);
    WarpScene scene;
    const TGIS_Point geo{2.0 + (column + 0.5) * 0.01, 42.0 - (row + 0.5) * 0.01};
    const TGIS_Point centre = scene.viewer.CS()->FromCS(scene.layer->CS(), geo);
    scene.viewer.SetZoom(c.screensPerPixel * n / 800);
    scene.viewer.SetRotationAngle(c.rotation);
    scene.layer->RecalcProjectedExtent();
    scene.viewer.CenterViewport(scene.viewer.RotatedPoint(centre));
    ASSERT_TRUE(scene.layer->NeedsWarping());
    const TGIS_Extent e = scene.viewer.VisibleExtent();
    TGIS_PixelBuffer warped(n, n);
    EXPECT_TRUE(scene.layer->GetBitmap(e, warped));
    EXPECT_TRUE(scene.layer->DrawExtent(e));
    const QImage& screen = *scene.viewer.bitmap->Pixels();
    int wrongBitmap = 0, wrongScreen = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const TGIS_PixelBGR w = warped.Pixel(x, y);
        wrongBitmap += std::abs(w.R - red) > 1 || std::abs(w.G - green) > 1 ||
                       std::abs(w.B - blue) > 1;
        const QRgb s = screen.pixel(x, y);
        wrongScreen += std::abs(qRed(s) - red) > 1 || std::abs(qGreen(s) - green) > 1 ||
                       std::abs(qBlue(s) - blue) > 1;
      }
    EXPECT_EQ(wrongBitmap, 0);
    EXPECT_EQ(wrongScreen, 0);
  }
}
