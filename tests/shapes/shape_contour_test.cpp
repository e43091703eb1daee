// Shapes drawn into a bitmap grid for the raster contour test: fitted to the bitmap less the
// margin, rows growing with Y, lines as grey bands and areas filled black.
#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>
#include <initializer_list>

#include "foundation/exception.h"
#include "foundation/scan_converter.h"
#include "platform/gdi/bitmap.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_drawing_hooks.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kGrey = 0xFFC0C0C0;

void AddRing(TGIS_Shape& _shape, std::initializer_list<TGIS_Point> _points) {
  _shape.Lock(gisLockExtent);
  _shape.AddPart();
  for (const TGIS_Point& ptg : _points) _shape.AddPoint(ptg);
  _shape.Unlock();
}

QRgb Pixel(const platform::gdi::Bitmap& _bmp, int _x, int _y) {
  return _bmp.Pixels()->pixel(_x, _y);
}

bool AllWhite(const platform::gdi::Bitmap& _bmp) {
  for (int y = 0; y < _bmp.Height(); ++y)
    for (int x = 0; x < _bmp.Width(); ++x)
      if (Pixel(_bmp, x, y) != kWhite) return false;
  return true;
}

TEST(ShapeContour, PolygonFillsTheGridLessTheMarginWithRowsGrowingWithY) {
  platform::gdi::Bitmap bmp(100, 100);
  TGIS_ShapePolygon triangle;
  AddRing(triangle, {{0, 0}, {10, 0}, {0, 10}});

  const TGIS_Point scale = triangle.PrepareContour(bmp, 10);
  EXPECT_DOUBLE_EQ(scale.X, 8);
  EXPECT_DOUBLE_EQ(scale.Y, 8);
  EXPECT_EQ(Pixel(bmp, 25, 25), kBlack);  // map (1.9, 1.9), inside
  EXPECT_EQ(Pixel(bmp, 75, 75), kWhite);  // map (8.1, 8.1), beyond the long side
  EXPECT_EQ(Pixel(bmp, 50, 10), kGrey);   // the bottom edge (y = 0) is the top pixel row
  EXPECT_EQ(Pixel(bmp, 5, 5), kWhite);    // the margin stays clear
}

TEST(ShapeContour, PolygonHoleStaysClear) {
  platform::gdi::Bitmap bmp(100, 100);
  TGIS_ShapePolygon framed;
  AddRing(framed, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  AddRing(framed, {{3, 3}, {7, 3}, {7, 7}, {3, 7}});

  framed.PrepareContour(bmp, 10);
  EXPECT_EQ(Pixel(bmp, 20, 20), kBlack);
  EXPECT_EQ(Pixel(bmp, 50, 50), kWhite);
}

TEST(ShapeContour, LineDrawsAGreyBand) {
  platform::gdi::Bitmap bmp(50, 30);
  TGIS_ShapeArc line;
  AddRing(line, {{0, 0}, {4, 2}});

  const TGIS_Point scale = line.PrepareContour(bmp, 5);
  EXPECT_DOUBLE_EQ(scale.X, 10);
  EXPECT_DOUBLE_EQ(scale.Y, 10);
  EXPECT_EQ(Pixel(bmp, 25, 15), kGrey);  // map (2, 1)
  EXPECT_EQ(Pixel(bmp, 25, 5), kWhite);
}

TEST(ShapeContour, ShapesWithoutAnAreaDrawNothing) {
  TGIS_ShapeArc horizontal;
  AddRing(horizontal, {{0, 5}, {10, 5}});
  TGIS_ShapePolygon vertical;
  AddRing(vertical, {{2, 0}, {2, 10}, {2, 4}});
  TGIS_ShapePolygon empty;
  TGIS_ShapePoint point;
  AddRing(point, {{3, 4}});
  TGIS_ShapeMultiPoint spread;  // points have no outline, whatever ground they cover
  AddRing(spread, {{0, 0}, {10, 10}});

  for (TGIS_Shape* shape : {static_cast<TGIS_Shape*>(&horizontal),
                            static_cast<TGIS_Shape*>(&vertical), static_cast<TGIS_Shape*>(&empty),
                            static_cast<TGIS_Shape*>(&point), static_cast<TGIS_Shape*>(&spread)}) {
    platform::gdi::Bitmap bmp(40, 40);
    const TGIS_Point scale = shape->PrepareContour(bmp, 2);
    EXPECT_EQ(scale.X, 0) << shape->ShapeType();
    EXPECT_EQ(scale.Y, 0) << shape->ShapeType();
    EXPECT_TRUE(AllWhite(bmp)) << shape->ShapeType();
    foundation::ByteGrid grid(40, 40, 255);
    TGIS_Point origin{-1, -1};
    EXPECT_EQ(shape->PrepareContour(grid, 2, origin).X, 0) << shape->ShapeType();
    EXPECT_EQ(std::count(grid.Cells().begin(), grid.Cells().end(), 255), 40 * 40);
  }
}

// The byte-grid form draws the same picture without the drawing device: the body filled, the
// outline banded, the hole and the margin clear, rows growing with Y from the extent's corner.
TEST(ShapeContour, ByteGridFormFillsBandsAndReportsTheOrigin) {
  TGIS_ShapePolygon framed;
  AddRing(framed, {{10, 20}, {20, 20}, {20, 30}, {10, 30}});
  AddRing(framed, {{13, 23}, {17, 23}, {17, 27}, {13, 27}});
  foundation::ByteGrid grid(100, 100, 255);
  TGIS_Point origin;
  const TGIS_Point scale = framed.PrepareContour(grid, 10, origin);
  EXPECT_DOUBLE_EQ(scale.X, 8);
  EXPECT_DOUBLE_EQ(origin.X, 10);
  EXPECT_DOUBLE_EQ(origin.Y, 20);
  EXPECT_EQ(grid.Cell(20, 20), shapes::kContourInside);
  EXPECT_EQ(grid.Cell(50, 50), 255);
  EXPECT_EQ(grid.Cell(50, 10), shapes::kContourBand);  // the bottom edge, y = 20
  EXPECT_EQ(grid.Cell(5, 5), 255);

  TGIS_ShapeArc line;
  AddRing(line, {{0, 0}, {4, 2}});
  foundation::ByteGrid band(50, 30, 255);
  line.PrepareContour(band, 5, origin);
  EXPECT_EQ(band.Cell(25, 15), shapes::kContourBand);
  EXPECT_EQ(band.Cell(25, 5), 255);
}

// Drawing into a bitmap is the drawing layer's work, reached through the hooks the program
// installs: without them a line or an area says so instead of answering "nothing drawn".
TEST(ShapeContour, WithoutTheDrawingHooksTheBitmapFormRaisesAndTheGridFormStillWorks) {
  const shapes::ShapeDrawingHooks installed = shapes::InstalledShapeDrawingHooks();
  shapes::SetShapeDrawingHooks({});
  TGIS_ShapePolygon square;
  AddRing(square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TGIS_ShapeArc line;
  AddRing(line, {{0, 0}, {4, 2}});
  platform::gdi::Bitmap bmp(50, 50);
  for (TGIS_Shape* shape : std::initializer_list<TGIS_Shape*>{&square, &line}) {
    try {
      shape->PrepareContour(bmp, 5);
      ADD_FAILURE() << shape->ShapeType() << " drew without the hooks";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.RefString(), "PrepareContour") << e.what();
    }
    foundation::ByteGrid grid(50, 50, 255);
    TGIS_Point origin;
    EXPECT_GT(shape->PrepareContour(grid, 5, origin).X, 0) << shape->ShapeType();
  }
  EXPECT_TRUE(AllWhite(bmp));
  shapes::SetShapeDrawingHooks(installed);
}

}  // namespace
