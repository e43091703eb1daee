/*
 * Checks the copying of raw pixel rows into an image, first through the platform layer's
 * StretchDIBits and then through the GDI+ device. The tests share one small 24-bit buffer whose
 * pixels differ in colour, so a flipped or shifted copy shows up in the pixels read back. A
 * successful call answers the number of source rows, and a refused one answers 0 and leaves the
 * image untouched. The device test also checks that a transfer does not end the canvas binding
 * around it.
 */
#include "platform/gdi/dib.h"

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cstdint>
#include <memory>

#include "drawing/gdiplus_device.h"

namespace gdi = platform::gdi;

namespace {

// 3 × 2 pixels of 24 bits, rows padded to 12 bytes. In memory order: blue, green, red; then
// white, black, red.
constexpr std::array<std::uint8_t, 24> kPixels = {255, 0,   0,   0, 255, 0, 0, 0, 255, 0, 0, 0,  //
                                                  255, 255, 255, 0, 0,   0, 0, 0, 255, 0, 0, 0};

// The context draws into the image that At reads, so results are visible without a further step.
// Grey is not among the buffer's colours, so a grey pixel is one that was not written.
class Dib : public ::testing::Test {
 protected:
  void SetUp() override { image->fill(Qt::gray); }
  QRgb At(int x, int y) const { return image->pixel(x, y); }

  std::shared_ptr<QImage> image = std::make_shared<QImage>(8, 8, QImage::Format_RGB32);
  // Must stay declared after image, since members are initialised in order of declaration.
  gdi::DeviceContext dc{image};
};

TEST_F(Dib, BottomUpAndTopDownRowsLandTheRightWayUp) {
  gdi::BitmapInfo info{3, 2, 24};
  EXPECT_EQ(gdi::StretchDIBits(dc, 0, 0, 3, 2, 0, 0, 3, 2, kPixels.data(), kPixels.size(), info, gdi::kDibRgbColors,
                               gdi::kSrcCopy),
            2);
  EXPECT_EQ(At(0, 1), qRgb(0, 0, 255));  // first row in memory is the bottom row
  EXPECT_EQ(At(0, 0), qRgb(255, 255, 255));
  // A negative height marks rows stored from the top down, so the blue, green, red row now lands
  // at y = 4, and the white, black, red row at y = 5.
  info.height = -2;
  gdi::StretchDIBits(dc, 0, 4, 3, 2, 0, 0, 3, 2, kPixels.data(), kPixels.size(), info, gdi::kDibRgbColors,
                     gdi::kSrcCopy);
  EXPECT_EQ(At(0, 4), qRgb(0, 0, 255));
  EXPECT_EQ(At(1, 4), qRgb(0, 255, 0));
  EXPECT_EQ(At(1, 5), qRgb(0, 0, 0));
}

TEST_F(Dib, PartOfTheSourceIsStretchedOverTheDestination) {
  gdi::BitmapInfo info{3, -2, 24};
  // Takes column 2 alone, which is red in both rows, and spreads 1 × 2 pixels over 4 × 4. The
  // answer is 2, the source rows, not the 4 rows drawn; the red covers 2 to 5, so (6, 6) and (1,
  // 1) stay grey.
  EXPECT_EQ(gdi::StretchDIBits(dc, 2, 2, 4, 4, 2, 0, 1, 2, kPixels.data(), kPixels.size(), info, gdi::kDibRgbColors,
                               gdi::kSrcCopy),
            2);
  EXPECT_EQ(At(2, 2), qRgb(255, 0, 0));
  EXPECT_EQ(At(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(At(6, 6), QColor(Qt::gray).rgb());
  EXPECT_EQ(At(1, 1), QColor(Qt::gray).rgb());
}

TEST_F(Dib, RequestsItCannotHonourDrawNothing) {
  struct Case {
    const char* what;
    gdi::BitmapInfo info;
    int src_x, src_y, src_w, src_h, dest_w;
    const void* bits;
    std::uint32_t rop;
  };
  // Nearly all cases spoil one thing in a request that would otherwise succeed. The huge header
  // needs 3 × 2^40 bytes, which would wrap to 0 in 32 bits. The last two need 3 × 12 = 36 and 2 ×
  // 16 = 32 bytes against the 24 supplied, although the source rectangle itself fits the header.
  const Case cases[] = {
      {"no pixels", {3, 2, 24}, 0, 0, 3, 2, 3, nullptr, gdi::kSrcCopy},
      {"8-bit pixels", {3, 2, 8}, 0, 0, 3, 2, 3, kPixels.data(), gdi::kSrcCopy},
      {"source beyond the pixels", {3, 2, 24}, 1, 0, 3, 2, 3, kPixels.data(), gdi::kSrcCopy},
      {"negative source", {3, 2, 24}, 0, -1, 3, 2, 3, kPixels.data(), gdi::kSrcCopy},
      {"empty header", {0, 2, 24}, 0, 0, 3, 2, 3, kPixels.data(), gdi::kSrcCopy},
      {"huge header", {1 << 20, 1 << 20, 24}, 0, 0, 3, 2, 3, kPixels.data(), gdi::kSrcCopy},
      {"empty destination", {3, 2, 24}, 0, 0, 3, 2, 0, kPixels.data(), gdi::kSrcCopy},
      {"inverting copy", {3, 2, 24}, 0, 0, 3, 2, 3, kPixels.data(), 0x00330008},
      {"header taller than the pixels", {3, 3, 24}, 0, 0, 3, 2, 3, kPixels.data(), gdi::kSrcCopy},
      {"header wider than the pixels", {4, 2, 32}, 0, 0, 3, 2, 3, kPixels.data(), gdi::kSrcCopy},
  };
  const QImage before = *image;
  for (const Case& c : cases) {
    EXPECT_EQ(gdi::StretchDIBits(dc, 0, 0, c.dest_w, 2, c.src_x, c.src_y, c.src_w, c.src_h, c.bits,
                                 kPixels.size(), c.info, gdi::kDibRgbColors, c.rop),
              0)
        << c.what;
  }
  EXPECT_EQ(*image, before);
}

TEST(GdiPlusDib, BoundDeviceWritesThePixelsAndStaysBound) {
  TBitmap bitmap(8, 8);
  bitmap.Pixels()->fill(Qt::white);
  TGIS_GDIPlus device(&bitmap);
  ASSERT_TRUE(device.AssignCanvas());
  tagBITMAPINFO info{3, 2, 24, static_cast<std::uint32_t>(kPixels.size())};
  EXPECT_EQ(device.StretchDIBits(1, 1, 3, 2, 0, 0, 3, 2, kPixels.data(), info, 0, 0x00CC0020), 2);
  EXPECT_TRUE(device.AssignedCanvas());
  // The height is positive, so the first row in memory is the lower one: drawn from y = 1, it
  // lands at y = 2.
  EXPECT_EQ(bitmap.Pixels()->pixel(1, 2), qRgb(0, 0, 255));
  device.SetFillBrush(0x00FF00, nullptr, bsSolid);
  device.SetLinePen(0x00FF00, psSolid, nullptr, bsSolid, 1);
  // Drawn after the transfer on the canvas bound before it, so the green pixel shows the binding
  // still works.
  device.FillRect(TRect{5, 5, 8, 8});
  device.ReleaseCanvas(true);
  EXPECT_EQ(bitmap.Pixels()->pixel(6, 6), qRgb(0, 255, 0));
}

}  // namespace
