#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "drawing/gis_metafile.h"
#include "platform/gdi/canvas.h"

namespace {

TEST(Metafile, SizeInPixelsAtNinetySixDotsPerInch) {
  TGIS_Metafile metafile;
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
  metafile.Canvas()->Handle().FillRect({0, 0, 10, 10}, {{0, 0x0000FF, 0}});
  // Changing the size closes the canvas; what was recorded stays.
  metafile.SetWidth(40);
  EXPECT_EQ(metafile.Canvas(), nullptr);
  EXPECT_EQ(metafile.Metafile()->Width(), 20);

  QImage target(20, 10, QImage::Format_RGB32);
  target.fill(Qt::white);
  {
    QPainter painter(&target);
    metafile.Metafile()->DrawInto(painter, QRectF(0, 0, 20, 10));
  }
  EXPECT_EQ(target.pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(15, 5), qRgb(255, 255, 255));

  metafile.CreateCanvas(nullptr);
  EXPECT_EQ(metafile.Metafile()->Width(), 40);
}

TEST(Metafile, AssignFromNothingLeavesNoMetafile) {
  TGIS_Metafile source;
  source.SetWidth(8);
  TGIS_Metafile copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Width(), 8);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Metafile(), nullptr);
  copy.CreateCanvas(nullptr);
  EXPECT_EQ(copy.Canvas(), nullptr);
  copy.LoadFromFile("anything.emf");  // does nothing without a metafile
}

}  // namespace
