/*
 * Checks the wrapper objects for GDI+ one by one: fonts, pens, brushes, images, paths, regions and
 * the graphics that draws with them. The drawing tests share a small bitmap whose pixels are read
 * directly after each call, so expected results are exact colours or narrow ranges. Calls report
 * failure through a stored status instead of an exception, and reading that status clears it.
 * Several tests keep a graphics in an inner scope, because its work has to be finished before the
 * image is used.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "drawing/gdiplus_brush.h"
#include "drawing/gdiplus_font.h"
#include "drawing/gdiplus_graphics.h"
#include "drawing/gdiplus_image.h"
#include "drawing/gdiplus_path.h"
#include "drawing/gdiplus_pen.h"
#include "drawing/gdiplus_region.h"

namespace {

TEST(GdipFont, MissingFamilyFallsBackToTheSharedGenericFamily) {
  // A negative size is taken by its magnitude: -12 gives an em size of 12.
  TGIS_GdipFont font("No Such Family 123", -12, gisGdipFontStyleRegular, gisGdipUnitPixel);
  EXPECT_EQ(font.lastResult, TGIS_GdipStatus::Ok);
  EXPECT_EQ(font.FontFamily(), TGIS_GdipFontFamily::GenericSansSerif());
  // The generic family is shared by every font that falls back to it, so the font must not destroy
  // it. A family found by name, such as Arial below, belongs to its font.
  EXPECT_FALSE(font.OwnsFontFamily());
  EXPECT_FLOAT_EQ(font.EmSize(), 12.0f);
  { TGIS_GdipFont other("Also Missing", 9, 0, gisGdipUnitPoint); }
  // Destroying fonts that use the shared family leaves it intact.
  EXPECT_NE(TGIS_GdipFontFamily::GenericSansSerif()->Native(), nullptr);

  TGIS_GdipFont named("Arial", 10, 0, gisGdipUnitPoint);
  EXPECT_TRUE(named.OwnsFontFamily());
}

TEST(GdipFontFamily, UnknownNameReportsItsStatusOnce) {
  TGIS_GdipFontFamily family("No Such Family 123");
  EXPECT_EQ(family.GetLastStatus(), TGIS_GdipStatus::FontFamilyNotFound);
  // The first read returned the error and reset it, so a caller that needs the status twice must
  // store it.
  EXPECT_EQ(family.GetLastStatus(), TGIS_GdipStatus::Ok);
  // Asking anything of a family that was not found records a new error of its own.
  family.IsStyleAvailable(0);
  EXPECT_EQ(family.GetLastStatus(), TGIS_GdipStatus::InvalidParameter);
}

class GdipDrawing : public ::testing::Test {
 protected:
  GdipDrawing() : bitmap(60, 40) {}
  // The image the graphics draws into, not a copy, so a test sees each drawing at once. The bitmap
  // is not filled on construction; tests that look at colours call FillWhite first.
  QImage& Pixels() { return *bitmap.SharedPixels(); }
  void FillWhite() { Pixels().fill(Qt::white); }
  TGIS_GdipBitmap bitmap;
};

TEST_F(GdipDrawing, OnePixelAntialiasedLineStaysOnItsRow) {
  FillWhite();
  TGIS_GdipGraphics g(&bitmap);
  g.SetSmoothingMode(gisGdipSmoothingModeAntiAlias);
  // TColor{0} makes the zero a colour; a bare 0 could also be read as a null pointer.
  TGIS_GdipPen pen(TColor{0}, 1);
  // The line runs through the pixel centres of row 10, so a width of 1 covers just that row. Half
  // a pixel of offset would spread grey over two rows.
  g.DrawLine(&pen, 5, 10, 40, 10);
  EXPECT_EQ(Pixels().pixel(20, 10), qRgb(0, 0, 0));
  EXPECT_EQ(Pixels().pixel(20, 9), qRgb(255, 255, 255));
  EXPECT_EQ(Pixels().pixel(20, 11), qRgb(255, 255, 255));
}

TEST_F(GdipDrawing, FilledRectangleCoversWholePixelsInBothSmoothingModes) {
  for (const int mode : {gisGdipSmoothingModeNone, gisGdipSmoothingModeAntiAlias}) {
    FillWhite();
    TGIS_GdipGraphics g(&bitmap);
    g.SetSmoothingMode(mode);
    TGIS_GdipSolidBrush red(0x0000FF);
    // Position and size: columns 10 to 19 and rows 5 to 8. Unlike a line, a fill starts at the
    // pixel's edge, so antialiasing has nothing to blend and the colours stay exact.
    g.FillRectangle(&red, 10, 5, 10, 4);
    EXPECT_EQ(Pixels().pixel(10, 5), qRgb(255, 0, 0)) << mode;
    EXPECT_EQ(Pixels().pixel(19, 8), qRgb(255, 0, 0)) << mode;
    EXPECT_EQ(Pixels().pixel(20, 8), qRgb(255, 255, 255)) << mode;
    EXPECT_EQ(Pixels().pixel(19, 9), qRgb(255, 255, 255)) << mode;
    EXPECT_EQ(Pixels().pixel(9, 5), qRgb(255, 255, 255)) << mode;
  }
}

TEST_F(GdipDrawing, HatchBrushLeavesItsBackgroundTransparent) {
  FillWhite();
  TGIS_GdipGraphics g(&bitmap);
  // The last colour is the background. It must never show, and any green pixel would be counted in
  // `other`.
  TGIS_GdipHatchBrush hatch(gisGdipHatchStyleHorizontal, 0x0000FF, 0x00FF00);
  g.FillRectangle(&hatch, TRect{0, 0, 60, 40});
  int red = 0, white = 0, other = 0;
  // The lines are horizontal, so a single column crosses them all.
  for (int y = 0; y < 40; ++y) {
    const QRgb px = Pixels().pixel(30, y);
    if (px == qRgb(255, 0, 0)) {
      ++red;
    } else if (px == qRgb(255, 255, 255)) {
      ++white;
    } else {
      ++other;
    }
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(white, 0);
  EXPECT_EQ(other, 0);
}

// A forward diagonal hatch falls to the right ("\\"), a backward one rises ("/"), as the
// platform's hatch styles and every metafile viewer draw them.
TEST_F(GdipDrawing, DiagonalHatchesSlantAsThePlatformsStyles) {
  for (const auto& [style, falling] : {std::pair{gisGdipHatchStyleForwardDiagonal, true},
                                       std::pair{gisGdipHatchStyleBackwardDiagonal, false}}) {
    SCOPED_TRACE(style);
    FillWhite();
    TGIS_GdipGraphics g(&bitmap);
    TGIS_GdipHatchBrush hatch(style, 0x0000FF, 0x00FF00);
    g.FillRectangle(&hatch, TRect{0, 0, 60, 40});
    // Each line keeps x - y (falling) or x + y (rising) fixed modulo the 8-pixel period.
    std::set<int> phases;
    // x - y can be negative, and % keeps the sign: -39 % 8 is -7, and adding 8 before the second %
    // gives 1.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x)
        if (Pixels().pixel(x, y) == qRgb(255, 0, 0))
          phases.insert(((falling ? x - y : x + y) % 8 + 8) % 8);
    // A slant in the wrong direction would give several phases, and a brush that draws nothing
    // would give none.
    EXPECT_EQ(phases.size(), 1u);
  }
}

// Cells of the platform's hatch styles, "#" in the foreground colour and "." left alone, as
// its documentation pictures them, from each family: percent shades, light, dark and wide
// diagonals, dashes, zigzag, weave, plaid, trellis, checker boards and diamonds.
struct HatchCell {
  // The numeric value of the style, which DrawnCell casts to the enumeration.
  int style;
  // Eight rows of eight characters, top row first. DrawnCell writes the same form with a line end
  // after each row.
  const char* rows[8];
};
// clang-format off
const HatchCell kHatchCells[] = {
    {0, {"........", "........", "........", "########", "........", "........", "........", "........"}},
    {2, {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
    {6, {"#.......", "........", "........", "........", "....#...", "........", "........", "........"}},
    {12, {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"}},
    {17, {"########", "########", "########", "####.###", "########", "########", "########", ".#######"}},
    {20, {"##..##..", ".##..##.", "..##..##", "#..##..#", "##..##..", ".##..##.", "..##..##", "#..##..#"}},
    {23, {".....###", "....###.", "...###..", "..###...", ".###....", "###.....", "##.....#", "#.....##"}},
    {32, {"####....", "........", "........", "........", "....####", "........", "........", "........"}},
    {36, {"#......#", ".#....#.", "..#..#..", "...##...", "#......#", ".#....#.", "..#..#..", "...##..."}},
    {40, {"#...#...", ".#.#.#..", "..#...#.", ".#...#.#", "#...#...", "...#.#..", "..#...#.", ".#.#...#"}},
    {41, {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "####....", "####....", "####....", "####...."}},
    {46, {"########", ".##..##.", "########", "#..##..#", "########", ".##..##.", "########", "#..##..#"}},
    {49, {"##..##..", "##..##..", "..##..##", "..##..##", "##..##..", "##..##..", "..##..##", "..##..##"}},
    {50, {"####....", "####....", "####....", "####....", "....####", "....####", "....####", "....####"}},
    {52, {"...#....", "..###...", ".#####..", "#######.", ".#####..", "..###...", "...#....", "........"}},
};
// clang-format on

// The cell a hatch brush of `style` draws in red at the origin of a white bitmap, as text, with
// whether each cell of the 16 x 16 square repeats the first.
std::string DrawnCell(int style, bool& repeats) {
  // Room for four cells: the first is turned into text and the other three are compared with it.
  TGIS_GdipBitmap bitmap(16, 16);
  bitmap.SharedPixels()->fill(Qt::white);
  {
    // The graphics ends with this block, before the pixels are read.
    TGIS_GdipGraphics g(&bitmap);
    TGIS_GdipHatchBrush hatch(static_cast<TGIS_GdipHatchStyle>(style), 0x0000FF, 0x00FF00);
    g.FillRectangle(&hatch, TRect{0, 0, 16, 16});
  }
  const QImage& pixels = *bitmap.SharedPixels();
  std::string cell;
  repeats = true;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const QRgb p = pixels.pixel(x, y);
      // Any colour but red and white becomes '?', which matches no expected cell, so a visible
      // background or a blended pixel fails the comparison.
      cell += p == qRgb(255, 0, 0) ? '#' : p == qRgb(255, 255, 255) ? '.' : '?';
      for (const auto& [dx, dy] : {std::pair{8, 0}, std::pair{0, 8}, std::pair{8, 8}})
        repeats = repeats && pixels.pixel(x + dx, y + dy) == p;
    }
    cell += '\n';
  }
  return cell;
}

TEST_F(GdipDrawing, HatchStylesDrawThePlatformsCells) {
  for (const HatchCell& c : kHatchCells) {
    std::string expected;
    for (const char* row : c.rows) expected += std::string(row) + '\n';
    bool repeats = false;
    EXPECT_EQ(DrawnCell(c.style, repeats), expected) << "style " << c.style;
    EXPECT_TRUE(repeats) << "style " << c.style;
  }
}

// Every one of the 53 styles draws a cell of its own, and the percent shades (6 to 17) ink more
// of it the higher their percentage.
TEST_F(GdipDrawing, EveryHatchStyleHasItsOwnCell) {
  std::set<std::string> cells;
  // Starting from 0 demands at least one inked pixel from style 6. In the table above, the ink of
  // 64 pixels is 2 for style 6, 32 for style 12 and 62 for style 17.
  int previousInk = 0;
  for (int style = 0; style < gisGdipHatchStyleTotal; ++style) {
    bool repeats = false;
    const std::string cell = DrawnCell(style, repeats);
    EXPECT_TRUE(repeats) << "style " << style;
    // insert() reports false when the same text is already in the set, which means two styles draw
    // alike.
    EXPECT_TRUE(cells.insert(cell).second) << "style " << style << " repeats another:\n" << cell;
    if (style < 6 || style > 17) continue;
    const int ink = static_cast<int>(std::count(cell.begin(), cell.end(), '#'));
    EXPECT_GT(ink, previousInk) << "style " << style;
    previousInk = ink;
  }
}

// What a cap inks wholly beyond the end of a 9-pixel line, probed at pixels (along, off the
// line's middle) (2, 0), (2, 3) and (3, 4): a square fills all three, a round cap the first two,
// a triangle only the first, a flat end none.
std::string CapInk(int cap) {
  // Half the pen's width is 4.5. The square reaches that far both ways and holds (3, 4). For the
  // round cap, (2, 3) is about 3.6 from the end and inside, while (3, 4) is 5 away and outside.
  // The triangle narrows by one for each pixel outwards, so along plus off must stay below 4.5: 2
  // fits, 5 does not.
  switch (cap) {
    case gisGdipLineCapSquare:
      return "###";
    case gisGdipLineCapRound:
      return "##.";
    case gisGdipLineCapTriangle:
      return "#..";
    default:
      return "...";
  }
}

TEST_F(GdipDrawing, EachEndOfALineTakesItsOwnCap) {
  // In the first four pairs the ends differ, so swapping the two caps or using one for both would
  // show.
  const std::pair<int, int> kCaps[] = {{gisGdipLineCapRound, gisGdipLineCapFlat},
                                       {gisGdipLineCapFlat, gisGdipLineCapSquare},
                                       {gisGdipLineCapTriangle, gisGdipLineCapRound},
                                       {gisGdipLineCapSquare, gisGdipLineCapTriangle},
                                       {gisGdipLineCapRound, gisGdipLineCapRound}};
  for (const auto& [start, end] : kCaps) {
    FillWhite();
    TGIS_GdipGraphics g(&bitmap);
    g.SetSmoothingMode(gisGdipSmoothingModeAntiAlias);
    TGIS_GdipPen pen(0x0000FF, 9);
    pen.SetStartCap(start);
    pen.SetEndCap(end);
    g.DrawLine(&pen, 15, 20, 45, 20);
    // The start is at x = 15 and its cap lies to the left; the end's at x = 45, to the right.
    const auto ink = [&](int x0, int outwards) {
      // `outwards` is -1 at the start and 1 at the end, so 2 along means x = 13 or x = 47. Only
      // exact red counts: a pixel the cap covers in part is blended and reads as '.'.
      std::string probes;
      for (const auto& [along, off] : {std::pair{2, 0}, std::pair{2, 3}, std::pair{3, 4}})
        probes += Pixels().pixel(x0 + outwards * along, 20 - off) == qRgb(255, 0, 0) ? '#' : '.';
      return probes;
    };
    EXPECT_EQ(ink(15, -1), CapInk(start)) << "start " << start << ", end " << end;
    EXPECT_EQ(ink(45, 1), CapInk(end)) << "start " << start << ", end " << end;
  }
}

TEST_F(GdipDrawing, MeasureStringDoesNotWrap) {
  TGIS_GdipGraphics g(&bitmap);
  TGIS_GdipFont font("Arial", 10, 0, gisGdipUnitPoint);
  const std::string text = "a long text that would wrap in a narrow box";
  const TGIS_GdipSizeF wide = g.MeasureString(text, &font, 1000, nullptr);
  // The width of 10 is far too small for the text. A wrapped result would be narrower and taller,
  // so equal sizes show that the limit is ignored.
  const TGIS_GdipSizeF narrow = g.MeasureString(text, &font, 10, nullptr);
  EXPECT_GT(wide.Width, 100);
  EXPECT_EQ(wide.Width, narrow.Width);
  EXPECT_EQ(wide.Height, narrow.Height);
  // Measured widths come back as whole pixels.
  EXPECT_EQ(wide.Width, std::round(wide.Width));
}

TEST_F(GdipDrawing, StringAtAPointStartsAtTheRoundedPoint) {
  FillWhite();
  TGIS_GdipGraphics g(&bitmap);
  TGIS_GdipFont font("Arial", 20, 0, gisGdipUnitPixel);
  TGIS_GdipSolidBrush black(0x010101);
  // 20.4 rounds down to 20 and 10.6 up to 11, which are the lower bounds checked below.
  g.DrawString("W", &font, &black, 20.4f, 10.6f, nullptr);
  // Starting at the bitmap's size makes the upper bounds fail if nothing is drawn.
  int left = 60, top = 40;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      if (qGray(Pixels().pixel(x, y)) < 128) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
    }
  }
  EXPECT_GE(left, 20);
  EXPECT_LE(left, 22);
  EXPECT_GE(top, 11);
  // The slack allows for the gap between the point and the ink: a little at the side, more above
  // the capital letter.
  EXPECT_LE(top, 16);
}

TEST_F(GdipDrawing, GraphicsReportsAFailedCallOnce) {
  TGIS_GdipGraphics g(&bitmap);
  // A null pen must be refused with a status, without a crash, and the status is cleared by the
  // first read.
  g.DrawLine(nullptr, 0, 0, 5, 5);
  EXPECT_EQ(g.GetLastStatus(), TGIS_GdipStatus::InvalidParameter);
  EXPECT_EQ(g.GetLastStatus(), TGIS_GdipStatus::Ok);
}

TEST_F(GdipDrawing, ColourMatrixScalesAlphaWhenAPictureIsDrawn) {
  FillWhite();
  TGIS_GdipBitmap red(4, 4);
  red.SharedPixels()->fill(qRgb(255, 0, 0));
  TGIS_GdipImageAttributes half;
  TGIS_GdipColorMatrix matrix;
  // A new matrix holds zeros, so the diagonal has to be set to get the identity. Entry [3][3] then
  // scales alpha.
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1;
  matrix.m[3][3] = 0.5f;
  half.SetColorMatrix(matrix, gisGdipColorMatrixFlagsDefault, gisGdipColorAdjustTypeBitmap);
  TGIS_GdipGraphics g(&bitmap);
  g.DrawImage(&red, TRect{0, 0, 4, 4}, 0, 0, 4, 4, gisGdipUnitPixel, &half);
  const QRgb px = Pixels().pixel(2, 2);
  EXPECT_EQ(qRed(px), 255);
  // Half-transparent red over white keeps red at 255 and leaves about half of the white's green,
  // 255 / 2. The tolerance allows for rounding.
  EXPECT_NEAR(qGreen(px), 128, 2);
  EXPECT_EQ(Pixels().pixel(5, 5), qRgb(255, 255, 255));
}

// The matrix that zeroes red, applied through the attributes as each mode and type asks: a
// bitmap setting wins over the default, brush, pen and text settings leave pictures alone, and
// the gray modes keep grays.
TEST(GdipImageAttributes, ColourMatrixFollowsItsModeAndType) {
  TGIS_GdipColorMatrix noRed;
  // Starts at 1 and so leaves [0][0] at zero, which removes red: (200, 100, 50) becomes (0, 100,
  // 50).
  for (int i = 1; i < 5; ++i) noRed.m[i][i] = 1;
  TGIS_GdipColorMatrix identity;
  for (int i = 0; i < 5; ++i) identity.m[i][i] = 1;
  QImage picture(2, 1, QImage::Format_ARGB32);
  picture.setPixel(0, 0, qRgb(200, 100, 50));
  picture.setPixel(1, 0, qRgb(90, 90, 90));
  struct Setting {
    // A reference, so the matrices have to outlive the table of cases.
    const TGIS_GdipColorMatrix& matrix;
    TGIS_GdipColorMatrixFlags mode;
    TGIS_GdipColorAdjustType type;
  };
  struct Case {
    std::vector<Setting> settings;
    QRgb colour;
    QRgb gray;
  };
  // Each case gives the results for a coloured and a gray pixel. The plain mode turns (90, 90, 90)
  // into (0, 90, 90); the two gray modes leave it as it is. In the last case the default setting
  // is made after the bitmap one and still loses, so the type decides and not the order of the
  // calls.
  const Case cases[] = {
      {{{noRed, gisGdipColorMatrixFlagsDefault, gisGdipColorAdjustTypeDefault}},
       qRgb(0, 100, 50),
       qRgb(0, 90, 90)},
      {{{noRed, gisGdipColorMatrixFlagsSkipGrays, gisGdipColorAdjustTypeBitmap}},
       qRgb(0, 100, 50),
       qRgb(90, 90, 90)},
      {{{noRed, gisGdipColorMatrixFlagsAltGray, gisGdipColorAdjustTypeBitmap}},
       qRgb(0, 100, 50),
       qRgb(90, 90, 90)},
      {{{noRed, gisGdipColorMatrixFlagsDefault, gisGdipColorAdjustTypeBrush}},
       qRgb(200, 100, 50),
       qRgb(90, 90, 90)},
      {{{noRed, gisGdipColorMatrixFlagsDefault, gisGdipColorAdjustTypeText}},
       qRgb(200, 100, 50),
       qRgb(90, 90, 90)},
      {{{identity, gisGdipColorMatrixFlagsDefault, gisGdipColorAdjustTypeBitmap},
        {noRed, gisGdipColorMatrixFlagsDefault, gisGdipColorAdjustTypeDefault}},
       qRgb(200, 100, 50),
       qRgb(90, 90, 90)},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // New attributes for each case, since settings of different types are kept side by side.
    TGIS_GdipImageAttributes attributes;
    for (const Setting& s : cases[i].settings) {
      attributes.SetColorMatrix(s.matrix, s.mode, s.type);
      EXPECT_EQ(attributes.lastResult, TGIS_GdipStatus::Ok);
    }
    const QImage out = attributes.Apply(picture);
    EXPECT_EQ(out.pixel(0, 0), cases[i].colour);
    EXPECT_EQ(out.pixel(1, 0), cases[i].gray);
  }
  TGIS_GdipImageAttributes wrong;
  // 7 is not a valid mode. The call must store nothing, so Apply afterwards returns the picture
  // unchanged.
  wrong.SetColorMatrix(noRed, static_cast<TGIS_GdipColorMatrixFlags>(7),
                       gisGdipColorAdjustTypeBitmap);
  EXPECT_EQ(wrong.lastResult, TGIS_GdipStatus::InvalidParameter);
  EXPECT_EQ(wrong.Apply(picture).pixel(0, 0), qRgb(200, 100, 50));
}

TEST_F(GdipDrawing, RecordedMetafilePlaysBackOntoABitmap) {
  FillWhite();
  TGIS_GdipMetafile recording(nullptr, TRect{0, 0, 20, 10}, gisGdipUnitPixel, 0);
  {
    // Recording ends when this graphics is destroyed, so the block has to close before the
    // metafile is played back.
    TGIS_GdipGraphics g(&recording);
    TGIS_GdipSolidBrush blue(0xFF0000);
    g.FillRectangle(&blue, TRect{0, 0, 10, 10});
  }
  TGIS_GdipGraphics g(&bitmap);
  g.DrawImage(&recording, 0, 0);
  EXPECT_EQ(g.GetLastStatus(), TGIS_GdipStatus::Ok);
  EXPECT_EQ(Pixels().pixel(5, 5), qRgb(0, 0, 255));
  // Inside the 20 x 10 frame but never drawn on: playback leaves the target's pixels there alone.
  EXPECT_EQ(Pixels().pixel(15, 5), qRgb(255, 255, 255));
}

TEST(GdipRegion, TakesThePlatformRegionOverAndCombinesByXor) {
  HRGN platform_region = std::make_unique<platform::gdi::Region>(TRect{0, 0, 10, 10});
  // The handle is an owning pointer and has to be moved in. The region object is its owner from
  // here on.
  TGIS_GdipRegion region(std::move(platform_region));
  EXPECT_EQ(platform_region, nullptr);
  EXPECT_EQ(region.GetBounds(nullptr), (TRect{0, 0, 10, 10}));

  TGIS_GdipRegion other(TRect{5, 0, 15, 10});
  // Xor drops what both cover. Columns 0 to 10 and 5 to 15 leave 0 to 5 and 10 to 15, so x = 7 is
  // out while 2 and 12 are in, and the bounds span 0 to 15.
  region.XorEx(&other);
  EXPECT_FALSE(region.Native()->Contains(7, 5));
  EXPECT_TRUE(region.Native()->Contains(2, 5));
  EXPECT_TRUE(region.Native()->Contains(12, 5));

  HRGN copy = region.GetHrgn(nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Bounds(), (TRect{0, 0, 15, 10}));
  // The caller hands the copy back through the region, which also sets the handle to null.
  region.ReleaseHrgn(copy);
  EXPECT_EQ(copy, nullptr);
}

TEST(GdipPath, WidenedLineBecomesAnArea) {
  TGIS_GdipGraphicsPath path(gisGdipFillModeWinding);
  const TPoint line[] = {{0, 10}, {40, 10}};
  path.AddLines(line);
  TGIS_GdipPen pen(TColor{0}, 6);
  // A bare line encloses no area, so a region made from it would be empty. Widening by a 6-pixel
  // pen turns it into a strip from about y = 7 to y = 13.
  path.Widen(&pen);
  TGIS_GdipRegion region(&path);
  const TRect bounds = region.GetBounds(nullptr);
  EXPECT_NEAR(bounds.Bottom - bounds.Top, 6, 1);
  EXPECT_TRUE(region.Native()->Contains(20, 10));
}

TEST(GdipBitmap, LockInAnotherFormatWritesBackOnUnlock) {
  TGIS_GdipBitmap bitmap(4, 3);
  const TGIS_GdipBitmapData data =
      bitmap.LockBits({1, 1, 2, 2}, gisGdipImageLockModeRead | gisGdipImageLockModeWrite,
                      gisGdipPixelFormat24bppRGB);
  ASSERT_NE(data.Scan0, nullptr);
  EXPECT_EQ(data.Width, 2u);
  // Scan0 points at the first pixel of the locked rectangle, not of the bitmap. The three bytes of
  // a 24-bit pixel are blue, green and red, in that order.
  auto* row = static_cast<std::uint8_t*>(data.Scan0);
  row[0] = 0x00;
  row[1] = 0x00;
  row[2] = 0xFF;  // red at (1, 1)
  // The locked bytes are in a different format from the bitmap's own, so what was written is
  // converted back here. Pixels are checked only after this call.
  bitmap.UnlockBits(data);
  EXPECT_EQ(qRed(bitmap.Pixels()->pixel(1, 1)), 255);
  EXPECT_EQ(qBlue(bitmap.Pixels()->pixel(1, 1)), 0);
  EXPECT_FALSE(bitmap.Locked());
}

}  // namespace

namespace {

// The pixels neither white nor the text's black.
int GreyPixels(const QImage& _image) {
  int grey = 0;
  for (int y = 0; y < _image.height(); ++y)
    for (int x = 0; x < _image.width(); ++x) {
      const QRgb px = _image.pixel(x, y);
      // The text is drawn in 0x010101, so full ink is (1, 1, 1) and not pure black. Coloured
      // fringes count as well, because anything other than these two colours does.
      if (px != qRgb(255, 255, 255) && px != qRgb(1, 1, 1)) ++grey;
    }
  return grey;
}

}  // namespace

TEST_F(GdipDrawing, SingleBitTextHintsDrawAliasedText) {
  struct Case {
    TGIS_GdipTextRenderingHint hint;
    bool grey;
  };
  for (const Case c : {Case{gisGdipTextRenderingHintAntiAlias, true},
                       Case{gisGdipTextRenderingHintSingleBitPerPixel, false},
                       Case{gisGdipTextRenderingHintSingleBitPerPixelGridFit, false},
                       Case{gisGdipTextRenderingHintClearTypeGridFit, true}}) {
    FillWhite();
    TGIS_GdipGraphics g(&bitmap);
    g.SetTextRenderingHint(c.hint);
    EXPECT_EQ(g.TextRenderingHint(), c.hint);
    // Large letters with slanted and round strokes, so that smoothing has edges to blend.
    TGIS_GdipFont font("Arial", 24, 0, gisGdipUnitPixel);
    TGIS_GdipSolidBrush black(0x010101);
    g.DrawString("Wag", &font, &black, 4.0f, 4.0f, nullptr);
    // Only the presence of blended pixels is compared, since their number depends on the font that
    // is installed.
    EXPECT_EQ(GreyPixels(Pixels()) > 0, c.grey) << c.hint;
  }
}

TEST(GdipPageUnit, ScalesDrawingToTheTargetResolution) {
  struct Case {
    TGIS_GdipUnit unit;
    double perUnit;  // device pixels per unit at 254 dpi (10 pixels a millimetre)
  };
  for (const Case c :
       {Case{gisGdipUnitPixel, 1}, Case{gisGdipUnitMillimeter, 10},
        Case{gisGdipUnitPoint, 254.0 / 72}, Case{gisGdipUnitDocument, 254.0 / 300}}) {
    TGIS_GdipBitmap bitmap(300, 20);
    QImage& pixels = *bitmap.SharedPixels();
    // 10000 dots per metre are 10 per millimetre, or 254 per inch. The resolution is set before
    // the graphics is created on the bitmap.
    pixels.setDotsPerMeterX(10000);
    pixels.setDotsPerMeterY(10000);
    pixels.fill(Qt::white);
    TGIS_GdipGraphics g(&bitmap);
    g.SetPageUnit(c.unit);
    // A line one device pixel wide and 10 units long.
    TGIS_GdipPen pen(TColor{0}, static_cast<float>(1 / c.perUnit));
    // Ten units are 100 pixels in millimetres, about 35 in points and about 8 in document units.
    // The start at y = 1 is scaled too, to row 10 for millimetres.
    g.DrawLine(&pen, 0, 1, 10, 1);
    int length = 0;  // columns the line darkens
    // The row depends on the unit, so each column is searched from top to bottom and counted once
    // at its first dark pixel.
    for (int x = 0; x < pixels.width(); ++x)
      for (int y = 0; y < pixels.height(); ++y)
        if (qGray(pixels.pixel(x, y)) < 128) {
          ++length;
          break;
        }
    // The tolerance of 2 covers rounding at the two ends of the line.
    EXPECT_NEAR(length, 10 * c.perUnit, 2) << c.unit;
  }
}
