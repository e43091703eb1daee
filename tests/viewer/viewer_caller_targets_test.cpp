#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "drawing/gis_metafile.h"
#include "tests/viewer/painting_layer.h"
#include "viewer/viewer.h"

namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;

// The colour of a pixel, red + green * 256 + blue * 65536.
uint32_t Pixel(const QImage& _image, int _x, int _y) {
  const QRgb rgb = _image.pixel(_x, _y);
  return static_cast<uint32_t>(qRed(rgb)) | static_cast<uint32_t>(qGreen(rgb)) << 8 |
         static_cast<uint32_t>(qBlue(rgb)) << 16;
}

// A map of (0, 0, 60, 40): red on the left half, blue on the right, shown whole.
void ShowTwoHalves(TGIS_Viewer& _viewer) {
  _viewer.Add(std::make_unique<PaintingLayer>("left", TGIS_Extent{0, 0, 30, 40}, kRed));
  _viewer.Add(std::make_unique<PaintingLayer>("right", TGIS_Extent{30, 0, 60, 40}, kBlue));
  _viewer.SetBigExtentMargin(0);
  _viewer.FullExtent();
}

// What the metafile recorded, played into a white picture of its size.
QImage Played(const TGIS_Metafile& _metafile) {
  QImage image(_metafile.Width(), _metafile.Height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  _metafile.Metafile()->DrawInto(painter, QRectF(0, 0, image.width(), image.height()));
  return image;
}

TEST(ViewerOnABitmap, PaintsTheMapOntoTheCallersBitmapWithEitherBackEnd) {
  TBitmap bitmap(60, 40);
  TGIS_Viewer viewer(&bitmap);
  EXPECT_EQ(viewer.Device(), gisDeviceBitmap);
  EXPECT_EQ(viewer.GetBitmap(), &bitmap);
  EXPECT_EQ(viewer.ClientWidth(), 60);
  EXPECT_EQ(viewer.ClientHeight(), 40);
  EXPECT_EQ(viewer.GetClipRect(), (TRect{0, 0, 60, 40}));
  ShowTwoHalves(viewer);

  for (const TGIS_GdiType type : {gisGDI32, gisGDIPLUS}) {
    SCOPED_TRACE(type);
    viewer.SetGDIType(type);
    bitmap.Pixels()->fill(Qt::white);
    viewer.PaintFull();
    EXPECT_EQ(Pixel(*bitmap.Pixels(), 15, 20), kRed);
    EXPECT_EQ(Pixel(*bitmap.Pixels(), 45, 20), kBlue);
    EXPECT_EQ(viewer.GetBitmap(), &bitmap);
    EXPECT_EQ(viewer.Canvas()->GetBitmap(), &bitmap);
  }
  // The window's cache is a picture of its own, never the caller's bitmap.
  ASSERT_NE(viewer.DeviceGhost(), nullptr);
  EXPECT_NE(viewer.DeviceGhost(), &bitmap);

  TBitmap other(30, 20);
  viewer.SetBitmap(&other);
  EXPECT_EQ(viewer.GetBitmap(), &other);
  EXPECT_EQ(viewer.ClientWidth(), 30);
  viewer.SetBitmap(nullptr);
  EXPECT_EQ(viewer.GetBitmap(), nullptr);
  EXPECT_EQ(viewer.Canvas(), nullptr);
  EXPECT_EQ(viewer.ClientWidth(), 0);
  viewer.PaintFull();  // nothing to paint on: nothing happens
}

TEST(ViewerOnAMetafile, RecordsTheMapAndRecordsAgainAfterTheCallerClosedTheRecording) {
  TGIS_Metafile metafile;
  metafile.SetWidth(60);
  metafile.SetHeight(40);
  TGIS_Viewer viewer(&metafile);
  EXPECT_EQ(viewer.Device(), gisDeviceMetafile);
  EXPECT_NE(viewer.Canvas(), nullptr);
  EXPECT_EQ(viewer.ClientWidth(), 60);
  EXPECT_EQ(viewer.ClientHeight(), 40);
  EXPECT_EQ(viewer.GetClipRect(), (TRect{0, 0, 60, 40}));
  ShowTwoHalves(viewer);

  for (const TGIS_GdiType type : {gisGDI32, gisGDIPLUS}) {
    SCOPED_TRACE(type);
    viewer.SetGDIType(type);
    viewer.PaintFull();
    metafile.PostCanvas();  // the caller completes the recording
    const QImage image = Played(metafile);
    EXPECT_EQ(Pixel(image, 15, 20), kRed);
    EXPECT_EQ(Pixel(image, 45, 20), kBlue);
  }

  // A metafile that holds no recording has nothing to be painted on.
  metafile.Assign(nullptr);
  EXPECT_EQ(viewer.ClientWidth(), 0);
  viewer.PaintFull();
}

}  // namespace
