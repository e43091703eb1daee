// Line symbols inked on the plain (aliased) device, pixel by pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "drawing/gdi32_device.h"
#include "styling/line_symbol_drawing.h"
#include "styling/symbol_line.h"
#include "styling/symbol_line_ex.h"
#include "tests/styling/symbol_test_viewer.h"

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kWhite = 0xFFFFFF;

class LineSymbolPixels : public ::testing::Test {
 protected:
  void SetUp() override { bitmap.Pixels()->fill(Qt::white); }

  void Draw(TGIS_SymbolAbstract& _symbol, const std::vector<TPoint>& _points, int32_t _width) {
    _symbol.Prepare(viewer, _width, kBlue, kRed, 0, 0, gisLabelPositionMiddleCenter, false);
    GisDrawLineSymbol(viewer, _symbol, _points, static_cast<int>(_points.size()));
    _symbol.Unprepare();
  }
  TColor At(int _x, int _y) const {
    const QRgb rgb = bitmap.Pixels()->pixel(_x, _y);
    return static_cast<TColor>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
  }
  // The colours along row `_y` from x = 0 up to (not including) `_end`, one letter a pixel:
  // B blue, G green, R red, . white, ? anything else.
  std::string Row(int _y, int _end) const {
    std::string row;
    for (int x = 0; x < _end; ++x) {
      const TColor c = At(x, _y);
      row += c == kBlue ? 'B' : c == kGreen ? 'G' : c == kRed ? 'R' : c == kWhite ? '.' : '?';
    }
    return row;
  }

  TBitmap bitmap{120, 40};
  TGIS_GDI32 device{&bitmap};
  styling_test::SymbolTestViewer viewer{&device};
};

}  // namespace

TEST_F(LineSymbolPixels, DashPatternAlternatesColourAndBackgroundToTheLineEnd) {
  viewer.background = kGreen;
  TGIS_SymbolLine dashes("<[2W 1W]>");
  Draw(dashes, {{0, 20}, {31, 20}}, -3);
  // Six pixels in the first colour, three in the background colour; the last piece is cut at
  // the line's end.
  for (const int y : {19, 20, 21})
    EXPECT_EQ(Row(y, 36), "BBBBBBGGGBBBBBBGGGBBBBBBGGGBBBB.....") << y;
  EXPECT_EQ(Row(18, 36), std::string(36, '.'));
  EXPECT_EQ(Row(22, 36), std::string(36, '.'));
}

TEST_F(LineSymbolPixels, ProgramsInkStrokesAcrossAndAlong) {
  TGIS_SymbolLineEx across("&GOTO(50%) O(0,-5,0,10)");
  Draw(across, {{0, 20}, {100, 20}}, -1);
  int inked = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      if (At(x, y) == kWhite) continue;
      EXPECT_EQ(At(x, y), kBlue);
      EXPECT_EQ(x, 50);
      EXPECT_TRUE(y >= 15 && y < 25) << y;
      ++inked;
    }
  }
  EXPECT_EQ(inked, 10);

  SetUp();
  TGIS_SymbolLineEx red("&C(255,0,0) D(5,0)");
  Draw(red, {{0, 30}, {100, 30}}, -1);
  EXPECT_EQ(Row(30, 8), "RRRRR...");
}
