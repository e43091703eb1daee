// A north-up picture drawn on the viewer at zooms and offsets whose screen pixels do not line up
// with the picture's: each screen pixel shows the source pixel under its centre, as GetBitmap
// renders it for the same extent and size, paint after paint.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "formats/raster/layer_pixel.h"
#include "tests/formats/picture_layer_fixtures.h"
#include "tests/formats/png_test_support.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/vector/drawing_viewer.h"

namespace {

// Red names the column and green the row (from 1): no channel is 0.
uint32_t Colours(int32_t _x, int32_t _y) {
  return static_cast<uint32_t>(_x + 1) << 16 | static_cast<uint32_t>(_y + 1) << 8 | 200;
}

}  // namespace

TEST(PixelLayerDrawing, NorthUpPictureShowsThePixelUnderEachScreenCentre) {
  ScratchFolder folder;
  const std::string path = folder.File("p.png");
  png_test::WriteFile(path, png_test::Encode(png_test::Rgb(37, 23, false, Colours)));
  std::ofstream(folder.File("p.pgw")) << "3.7\n0\n0\n-2.9\n1001.85\n2998.55\n";
  struct Case {
    double pixelsPerCell;  // screen pixels per picture column
    double dx, dy;         // centre's shift from the picture's, in picture pixels
  };
  const Case cases[] = {{2.37, 0.31, -0.27},
                        {0.61, 3.13, 1.71},
                        {5.3, -2.45, 4.38},
                        {0.23, 0.05, 0.11},
                        {1.0, 0.5, 0.25}};
  for (const Case& c : cases) {
    vector_test::DrawingViewer viewer;
    auto owned = std::make_unique<picture_test::PngProbe>();
    owned->SetPath(path);
    picture_test::PngProbe* layer = owned.get();
    viewer.Add(std::move(owned));
    viewer.SetCachedPaint(false);
    const TGIS_Extent pe = layer->ProjectedExtent();
    viewer.SetZoom(c.pixelsPerCell / 3.7);
    const TGIS_Point centre = GisExtentCenter(pe);
    viewer.CenterViewport({centre.X + c.dx * 3.7, centre.Y + c.dy * 2.9});
    ASSERT_FALSE(layer->NeedsWarping());
    const TGIS_Extent e = viewer.VisibleExtent();
    const int n = vector_test::DrawingViewer::kSize;
    TGIS_PixelBuffer expected(n, n);
    ASSERT_TRUE(layer->GetBitmap(e, expected));
    for (int paint = 1; paint <= 2; ++paint) {
      viewer.bitmap->Pixels()->fill(Qt::white);
      ASSERT_TRUE(layer->DrawExtent(e));
      const QImage& screen = *viewer.bitmap->Pixels();
      int painted = 0;
      int same = 0;
      double worst = 0;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          // Where the centre lies, in picture pixels; centres on a pixel's edge are left aside.
          const double u = (e.XMin + (x + 0.5) * (e.XMax - e.XMin) / n - 1000) / 3.7;
          const double v = (3000 - (e.YMax - (y + 0.5) * (e.YMax - e.YMin) / n)) / 2.9;
          if (std::min(std::fabs(u - std::round(u)), std::fabs(v - std::round(v))) < 0.01) continue;
          const TGIS_PixelBGR want = expected.Pixel(x, y);
          if (want == TGIS_PixelBGR{0, 0, 0}) continue;
          ++painted;
          const QRgb got = screen.pixel(x, y);
          const bool match = qRed(got) == want.R && qGreen(got) == want.G && qBlue(got) == want.B;
          same += match;
          if (!match && qBlue(got) == 200) {
            const double cu = qRed(got) - 1, cv = qGreen(got) - 1;
            worst = std::max({worst, cu - u, u - cu - 1, cv - v, v - cv - 1});
          }
        }
      std::cout << c.pixelsPerCell << " screen pixels a column, paint " << paint << ": " << same
                << " of " << painted << " as GetBitmap; others up to " << worst
                << " pixels from their centres\n";
      EXPECT_EQ(same, painted) << c.pixelsPerCell << ", paint " << paint;
      EXPECT_GT(painted, 20) << c.pixelsPerCell;
    }
  }
}
