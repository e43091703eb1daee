/*
 * Checks the fonts, brushes and pens that the drawing devices select, in their plain, 32 and Plus
 * kinds, and the rounding that font heights rest on. The tools share one pattern: setters record
 * the wanted state, and a Select call turns it into a native object, which is kept and handed out
 * again until a change calls for a new one. Selecting can also write back to the tool, as when a
 * font takes the character set or style its face really has. Several font tests depend on the
 * faces installed where they run.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "drawing/gis_brush32.h"
#include "drawing/gis_brush_plus.h"
#include "drawing/gis_font32.h"
#include "drawing/gis_font_plus.h"
#include "drawing/gis_pen32.h"
#include "drawing/gis_pen_plus.h"
#include "drawing/mul_div.h"
#include "platform/gdi/font_catalogue.h"

namespace {

TEST(Font, NewFontHasTheDefaults) {
  struct Case {
    int ppi;
    int height;
  };
  // The height is negative and comes from the point size: 8 * 96 / 72 = 10.67 gives -11, 8 * 192 /
  // 72 = 21.33 gives -21, and 72 pixels per inch gives -8 exactly.
  for (const Case c : {Case{96, -11}, Case{192, -21}, Case{72, -8}}) {
    TGIS_Font font(c.ppi);
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    EXPECT_EQ(font.Size(), 8) << c.ppi;
    EXPECT_EQ(font.Height(), c.height) << c.ppi;
    EXPECT_EQ(font.Style(), FontStyleBit(fsBold));
    EXPECT_EQ(font.Color(), 0xFF000008u);
    EXPECT_EQ(font.Charset(), 1);
    EXPECT_EQ(font.Orientation(), 0);
    EXPECT_FALSE(font.Changed());
  }
}

TEST(Font, SizeAndResolutionKeepThePointSize) {
  TGIS_Font font(96);
  font.SetSize(10);
  // 10 * 96 / 72 = 13.33 gives -13. Going back, 13 * 72 / 96 = 9.75, which only rounding, not
  // cutting off, turns into 10 again.
  EXPECT_EQ(font.Height(), -13);
  EXPECT_EQ(font.Size(), 10);
  EXPECT_TRUE(font.Changed());

  TGIS_Font other(96);
  other.SetPixelsPerInch(192);
  // Worked out afresh from 8 points: doubling the old height of -11 would give -22.
  EXPECT_EQ(other.Height(), -21);
  EXPECT_EQ(other.Size(), 8);
}

TEST(Font, SettersIgnoreEmptyNamesAndUnchangedValues) {
  TGIS_Font font(96);
  font.SetName("");
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  // Size 8 and bold are what a new font already has, so setting them again must not mark a change.
  font.SetSize(8);
  font.SetStyle(FontStyleBit(fsBold));
  font.SetColor(0xFF);  // colour never marks a change
  EXPECT_FALSE(font.Changed());
  font.SetName("Arial");
  EXPECT_TRUE(font.Changed());
}

// The target keeps its own 192 pixels per inch, so its height is 12 * 192 / 72 = 32 pixels. Black
// arrives as 0x010101, just as it does for the pen below.
TEST(Font, AssignCopiesThePointSizeNotTheResolution) {
  TGIS_Font source(96);
  source.SetSize(12);
  source.SetColor(0);
  TGIS_Font target(192);
  target.Assign(source);
  EXPECT_EQ(target.Size(), 12);
  EXPECT_EQ(target.PixelsPerInch(), 192);
  EXPECT_EQ(target.Height(), -32);
  EXPECT_EQ(target.Color(), 0x010101u);
}

// 8 * 96 / 72 = 10.67 becomes 11, and 1.5 becomes 2 on either side of zero. A divisor of zero
// gives -1 instead of a division, as with the Windows function MulDiv, so a caller cannot tell it
// from a true result of -1.
TEST(MulDiv, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(GisMulDiv(8, 96, 72), 11);
  EXPECT_EQ(GisMulDiv(-13, 72, 96), -10);
  EXPECT_EQ(GisMulDiv(3, 1, 2), 2);
  EXPECT_EQ(GisMulDiv(-3, 1, 2), -2);
  EXPECT_EQ(GisMulDiv(1, 1, 0), -1);
}

TEST(Font32, CharacterSetTheFaceLacksBecomesItsLastSetNeverTheDefaultSet) {
  auto image = std::make_shared<QImage>(10, 10, QImage::Format_RGB32);
  platform::gdi::DeviceContext dc(image);
  TGIS_Font32 font(96);
  font.SetName("Arial");
  // Selecting makes the native font, puts it into the device context and stores the character set
  // it settled on back in the font.
  const auto selected = font.SelectFont(&dc);
  ASSERT_TRUE(selected);
  // Latin faces end their list with ANSI, so text is never switched to right-to-left.
  EXPECT_EQ(font.Charset(), 0);
  EXPECT_EQ(selected->charset, 0);
  // A new font is bold, hence the weight of 700.
  EXPECT_EQ(selected->weight, 700);
  EXPECT_EQ(selected->height, -11);
  EXPECT_EQ(dc.CurrentFont(), selected);
  // The same state selects the same native font.
  EXPECT_EQ(font.SelectFont(&dc), selected);
  // With no device context there is nothing to select into, but the kept font is still returned.
  EXPECT_EQ(font.SelectFont(nullptr), selected);

  font.SetName("default");
  // The name "default" stands for whatever face the font catalogue names as its default.
  EXPECT_EQ(font.SelectFont(&dc)->face, platform::gdi::DefaultFace());

  TGIS_Font32 unknown(96);
  unknown.SetName("No Such Face 123");
  EXPECT_EQ(unknown.SelectFont(&dc)->charset, 0);
  EXPECT_EQ(unknown.Charset(), 0);
}

TEST(Brush, HatchAndPatternStyles) {
  TGIS_Brush brush;
  brush.SetStyle(bsDiagCross);
  EXPECT_EQ(brush.PlatformStyle(), 2);
  // GetHbitmap answers according to the style: a number for the hatch here, and the bitmap's
  // handle once a pattern is set. Its result must not be taken for a handle without looking at the
  // style.
  EXPECT_EQ(brush.GetHbitmap(), 5u);
  EXPECT_EQ(brush.Style(), bsDiagCross);
  TBitmap pattern(4, 4);
  brush.SetBitmap(&pattern);
  // Setting a bitmap changes the style by itself, with no call to SetStyle.
  EXPECT_EQ(static_cast<int>(brush.Style()), 3);
  EXPECT_EQ(brush.GetHbitmap(), pattern.Handle());
}

// One native pen is kept, not one for each kind. Asking for the other kind replaces it, so going
// back to the plain kind yields a third pen instead of the first.
TEST(Pen32, NativePenIsMadeAgainOnlyForAChangeOrTheOtherKind) {
  TGIS_Pen32 pen;
  pen.SetWidth(3);
  const auto plain = pen.SelectPen(nullptr);
  EXPECT_EQ(pen.SelectPen(nullptr), plain);
  const auto geometric = pen.SelectPenEx(nullptr);
  EXPECT_NE(geometric, plain);
  const auto plain_again = pen.SelectPen(nullptr);
  EXPECT_NE(plain_again, plain);
  EXPECT_NE(plain_again, geometric);
  pen.SetWidth(3);  // unchanged value: no new pen
  EXPECT_EQ(pen.SelectPen(nullptr), plain_again);
}

// A dotted geometric pen depends on its width: at the starting width it carries its own dashes, at
// 3 it uses the built-in dot style with no dashes, and at 0 it becomes the null pen. The mask
// strips the other style bits, so that only the kind is compared.
TEST(Pen32, DottedAndEmptyGeometricPens) {
  TGIS_Pen32 pen;
  pen.SetStyle(psDot);
  const auto dots = pen.SelectPenEx(nullptr);
  EXPECT_EQ(dots->style & platform::gdi::kPenStyleMask, platform::gdi::kPenUserStyle);
  EXPECT_EQ(dots->dashes, (std::vector<float>{2, 3}));
  pen.SetWidth(3);
  const auto wide = pen.SelectPenEx(nullptr);
  EXPECT_EQ(wide->style & platform::gdi::kPenStyleMask, platform::gdi::kPenDot);
  EXPECT_TRUE(wide->dashes.empty());
  pen.SetWidth(0);
  EXPECT_EQ(pen.SelectPenEx(nullptr)->style & platform::gdi::kPenStyleMask,
            platform::gdi::kPenNull);
}

TEST(Pen32, SelectingSetsTheMixAndBlackBecomes010101) {
  auto image = std::make_shared<QImage>(10, 10, QImage::Format_RGB32);
  platform::gdi::DeviceContext dc(image);
  TGIS_Pen32 pen;
  pen.SetMode(pmNotXor);
  const auto native = pen.SelectPen(&dc);
  // Selecting into a device context also sets its mix mode, which the pen carries but the native
  // pen does not show.
  EXPECT_EQ(dc.Rop2(), 10);
  EXPECT_EQ(native->color, 0x010101u);
  // Selecting uses up the change, so the flag is down again until a setter alters something.
  EXPECT_FALSE(pen.Changed());
}

TEST(PenPlus, WidthZeroOrClearDrawsNothing) {
  TGIS_PenPlus pen;
  EXPECT_NE(pen.SelectPen(), nullptr);
  pen.SetWidth(0);
  EXPECT_EQ(pen.SelectPen(), nullptr);
  EXPECT_EQ(pen.SelectPenEx(), nullptr);
  // The width goes back above zero first, so that the null pen below can only come from the clear
  // style.
  pen.SetWidth(2);
  pen.SetStyle(psClear);
  EXPECT_EQ(pen.SelectPen(), nullptr);
}

// A null brush means there is nothing to fill with, so callers have to test for it. Until the
// style changes, the same pointer comes back.
TEST(BrushPlus, EmptyBrushGivesNothingAndOthersAreCached) {
  TGIS_BrushPlus brush;
  TGIS_GdipBrush* solid = brush.SelectBrush();
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(brush.SelectBrush(), solid);
  brush.SetStyle(bsClear);
  EXPECT_EQ(brush.SelectBrush(), nullptr);
}

TEST(FontPlus, MakesTheFontAtThePointSizeTimesTheFactor) {
  TGIS_FontPlus font(96);
  font.SetName("Arial");
  TGIS_GdipFont* native = font.SelectFont(2.0f);
  ASSERT_NE(native, nullptr);
  // The starting 8 points times 2.0.
  EXPECT_FLOAT_EQ(native->EmSize(), 16.0f);
  EXPECT_EQ(native->Style() & gisGdipFontStyleBold, gisGdipFontStyleBold);
  EXPECT_EQ(font.SelectFont(1.0f), native);  // the factor counts only when the font is made
}

// A face whose slanted style is called "Oblique" (DejaVu Sans, the default face) draws italic,
// and the underline asked for stays.
TEST(FontPlus, ObliqueFacesDrawItalicAndKeepTheUnderline) {
  TGIS_FontPlus font(96);
  font.SetName("DejaVu Sans");
  const TFontStyles wanted =
      static_cast<TFontStyles>(FontStyleBit(fsItalic) | FontStyleBit(fsUnderline));
  font.SetStyle(wanted);
  TGIS_GdipFont* native = font.SelectFont(1.0f);
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->Style() & (gisGdipFontStyleItalic | gisGdipFontStyleUnderline),
            gisGdipFontStyleItalic | gisGdipFontStyleUnderline);
  // Italic is met by the oblique style, so the wanted style stays as it was set; the fallback in
  // the next test does change it.
  EXPECT_EQ(font.Style(), wanted);
}

// A face with no bold falls back to its regular style; the underline asked for stays.
TEST(FontPlus, FallingBackToAnotherStyleKeepsTheUnderline) {
  TGIS_FontPlus font(96);
  font.SetName("DejaVu Math TeX Gyre");  // installed in a regular style only
  font.SetStyle(static_cast<TFontStyles>(FontStyleBit(fsBold) | FontStyleBit(fsUnderline)));
  TGIS_GdipFont* native = font.SelectFont(1.0f);
  ASSERT_NE(native, nullptr);
  // The whole style is compared, not masked bits, which also proves that bold is gone.
  EXPECT_EQ(native->Style(), gisGdipFontStyleUnderline);
  // The style that was found is written back, so the font no longer reports the bold it was asked
  // for.
  EXPECT_EQ(font.Style(), FontStyleBit(fsUnderline));
}

}  // namespace
