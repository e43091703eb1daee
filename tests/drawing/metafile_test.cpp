/*
 * Checks a recorded picture's size, playback and assignment through TGIS_Metafile. The drawing
 * tests set a size, create a canvas, draw on its handle, close the recording, then replay it into
 * a QImage and read pixels back. The size set on the wrapper reaches the inner metafile only when
 * a canvas is created.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "drawing/gis_metafile.h"
#include "platform/gdi/canvas.h"

namespace {

TEST(Metafile, SizeInPixelsAtNinetySixDotsPerInch) {
  TGIS_Metafile metafile;
  // Sizes are in hundredths of a millimetre: 2540 is 25.4 mm, one inch, hence 96 pixels, and 1270
  // is half of that.
  metafile.Metafile()->SetMMSize(2540, 1270);
  EXPECT_EQ(GisMetafileWidthPx(metafile), 96);
  EXPECT_EQ(GisMetafileHeightPx(metafile), 48);
}

TEST(Metafile, RecordsAndReplaysDrawing) {
  TGIS_Metafile metafile;
  metafile.SetWidth(20);
  metafile.SetHeight(10);
  metafile.CreateCanvas(nullptr);
  ASSERT_NE(metafile.Canvas(), nullptr);
  // The colour has red in its low byte, so 0x0000FF must replay as qRgb(255, 0, 0).
  metafile.Canvas()->Handle().FillRect({0, 0, 10, 10}, {{0, 0x0000FF, 0}});
  // Changing the size closes the canvas; what was recorded stays.
  metafile.SetWidth(40);
  EXPECT_EQ(metafile.Canvas(), nullptr);
  EXPECT_EQ(metafile.Metafile()->Width(), 20);

  QImage target(20, 10, QImage::Format_RGB32);
  target.fill(Qt::white);
  {
    // The inner scope ends the painter before the image's pixels are read.
    QPainter painter(&target);
    metafile.Metafile()->DrawInto(painter, QRectF(0, 0, 20, 10));
  }
  EXPECT_EQ(target.pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(15, 5), qRgb(255, 255, 255));

  metafile.CreateCanvas(nullptr);
  EXPECT_EQ(metafile.Metafile()->Width(), 40);
}

// The recording canvas stretches pictures in halftone: a black and a white pixel stretched to 40
// pixels blend into greys where they meet, on playback too.
TEST(Metafile, RecordingCanvasStretchesPicturesInHalftone) {
  TGIS_Metafile metafile;
  metafile.SetWidth(40);
  metafile.SetHeight(10);
  metafile.CreateCanvas(nullptr);
  ASSERT_NE(metafile.Canvas(), nullptr);
  EXPECT_EQ(metafile.Canvas()->Handle().StretchBltMode(), platform::gdi::kHalftone);
  QImage pair(2, 1, QImage::Format_RGB32);
  pair.setPixel(0, 0, qRgb(0, 0, 0));
  pair.setPixel(1, 0, qRgb(255, 255, 255));
  metafile.Canvas()->Handle().DrawImage({0, 0, 40, 10}, pair, pair.rect());
  metafile.PostCanvas();

  QImage target(40, 10, QImage::Format_RGB32);
  target.fill(Qt::red);
  {
    QPainter painter(&target);
    metafile.Metafile()->DrawInto(painter, QRectF(0, 0, 40, 10));
  }
  // Plain pixel repetition would give 20 black and 20 white columns and no greys. Comparing red
  // with green also catches unpainted columns, since the red fill has 255 against 0.
  int greys = 0;
  for (int x = 0; x < 40; ++x) {
    const int level = qGreen(target.pixel(x, 5));
    EXPECT_EQ(qRed(target.pixel(x, 5)), level) << x;
    if (level > 32 && level < 223) ++greys;
  }
  EXPECT_GE(greys, 4);
  EXPECT_EQ(target.pixel(0, 5), qRgb(0, 0, 0));
  EXPECT_EQ(target.pixel(39, 5), qRgb(255, 255, 255));
}

TEST(Metafile, AssignFromNothingLeavesNoMetafile) {
  TGIS_Metafile source;
  source.SetWidth(8);
  TGIS_Metafile copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Width(), 8);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Metafile(), nullptr);
  // With the inner metafile gone, there is nothing to record into, so no canvas appears.
  copy.CreateCanvas(nullptr);
  EXPECT_EQ(copy.Canvas(), nullptr);
  copy.LoadFromFile("anything.emf");  // does nothing without a metafile
}

}  // namespace
