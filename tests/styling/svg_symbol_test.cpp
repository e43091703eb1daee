/*
 * Checks how SVG symbols are found, measured, placed and drawn, with a recording device standing
 * in for a canvas. The tests write a small icon to a scratch folder or hand over its bytes, get a
 * symbol from the shared list, prepare it against a viewer and read back its size, offset or
 * recorded calls. Preparing comes before measuring and drawing, since the size asked for there
 * fixes the scale. The list outlives a single test, so the fixture empties it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "styling/symbol_list.h"
#include "styling/symbol_svg.h"
#include "styling/symbol_viewer.h"
#include "tests/drawing/recording_device.h"
#include "tests/foundation/scratch_folder.h"

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// Sizes are pixels when negative, as the engine encodes them; draws on a recording device.
class RecordingViewer : public styling::SymbolViewer {
 public:
  // A positive size is in twips, 15 a pixel, so 720 gives 48 just as -48 does; the division drops
  // any remainder.
  int32_t TwipsToPixels(int32_t _size) const override { return _size < 0 ? -_size : _size / 15; }
  int32_t PixelsToTwips(int32_t _pixels) const override { return _pixels * 15; }
  double RotationAngle() const override { return 0; }
  TGIS_GDI* Canvas() const override { return &device; }
  TGIS_Device Device() const override { return gisDeviceBitmap; }
  // Mutable because Canvas is const yet hands out a pointer through which calls are recorded.
  mutable TGIS_RecordingGDI device;
};

// The rectangle keeps its coordinates whatever the view box, so a box such as 100 200 24 24 leaves
// it outside and serves for measuring only.
std::string Icon(const std::string& _viewBox) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + _viewBox +
         "\"><rect x=\"2\" y=\"2\" width=\"20\" height=\"20\"/></svg>";
}

class SvgSymbol : public ::testing::Test {
 protected:
  void TearDown() override { GisSymbolList().Clear(); }
  ScratchFolder folder;
  RecordingViewer viewer;
};

}  // namespace

TEST_F(SvgSymbol, ViewBoxPreparedAt48PixelsMeasures48AndStaysCentred) {
  const std::string path = folder.Write("icon.svg", Icon("0 0 24 24"));
  auto symbol = GisSymbolList().Prepare(path);
  ASSERT_NE(symbol, nullptr);
  ASSERT_NE(dynamic_cast<TGIS_SymbolSVG*>(symbol.get()), nullptr);
  EXPECT_TRUE(symbol->IsFileBased());
  EXPECT_TRUE(symbol->AutoCenter());
  for (int position = 0; position <= 8; ++position) {
    // While automatic centring is on, none of the nine positions may move the symbol.
    symbol->Prepare(viewer, -48, kRed, kBlue, 0, 0, static_cast<TGIS_LabelPosition>(position),
                    true);
    EXPECT_EQ(symbol->Width(), 48);
    EXPECT_EQ(symbol->Height(), 48);
    EXPECT_EQ(symbol->Offset(), (TPoint{0, 0})) << position;
  }
  symbol->Draw(100, 100);
  const auto calls = viewer.device.CallsNamed("Polygon");
  ASSERT_EQ(calls.size(), 1u);
  // 48 pixels for 24 units is a scale of 2: the box starts at 100 - 24 = 76, and the rectangle's
  // corner, 2 units in, lies 4 pixels further, at 80.
  EXPECT_NE(calls[0].Args.find("[80:80 "), std::string::npos) << calls[0].Args;
  symbol->Unprepare();

  // Without centring, the position places the view box.
  symbol->SetAutoCenter(false);
  symbol->Prepare(viewer, -48, kRed, kBlue, 0, 0, gisLabelPositionUpLeft, true);
  EXPECT_EQ(symbol->Offset(), (TPoint{-24, -24}));
}

// A view box measures its sides wherever it begins: the drawing is centred on the anchor.
TEST_F(SvgSymbol, AViewBoxAwayFromTheOriginMeasuresItsSides) {
  for (const char* box : {"-12 -12 24 24", "100 200 24 24", "-30 5 24 24"}) {
    auto symbol = GisSymbolList().Prepare(folder.Write("box.svg", Icon(box)));
    ASSERT_NE(symbol, nullptr);
    symbol->Prepare(viewer, -48, kRed, kBlue, 0, 0, gisLabelPositionMiddleCenter, true);
    EXPECT_EQ(symbol->Width(), 48) << box;
    EXPECT_EQ(symbol->Height(), 48) << box;
    symbol->Unprepare();
    // Every pass rewrites box.svg and the list keeps symbols by name, so without clearing, the
    // next pass would measure the previous box.
    GisSymbolList().Clear();
  }
}

TEST_F(SvgSymbol, AVeryThinDrawingIsMeasuredByItsDiagonal) {
  auto symbol = GisSymbolList().Prepare(folder.Write("thin.svg", Icon("0 0 1000 5")));
  ASSERT_NE(symbol, nullptr);
  symbol->Prepare(viewer, -1000, kRed, kBlue, 0, 0, gisLabelPositionMiddleCenter, true);
  // The 1000 pixels go to the diagonal of about 1000.0125 units, so the scale is just under 1 and
  // the sides round to 1000 and 5.
  const double scale = 1000 / std::hypot(1000.0, 5.0);
  EXPECT_EQ(symbol->Width(), std::lround(1000 * scale));
  EXPECT_EQ(symbol->Height(), std::lround(5 * scale));
}

TEST_F(SvgSymbol, AMissingFileGivesNoSymbolAndIsTriedAgain) {
  const std::string path = folder.File("later.svg");
  EXPECT_EQ(GisSymbolList().Prepare(path), nullptr);
  // A failed load must leave no entry behind, or the file written next could be hidden by it.
  EXPECT_EQ(GisSymbolList().Count(), 0);
  folder.Write("later.svg", Icon("0 0 24 24"));
  EXPECT_NE(GisSymbolList().Prepare(path), nullptr);

  // A file that does not read gives no symbol either.
  EXPECT_EQ(GisSymbolList().Prepare(folder.Write("bad.svg", "<svg><rect")), nullptr);
}

TEST_F(SvgSymbol, FromAStreamTheNameOnlyNamesIt) {
  const std::string icon = Icon("0 0 24 24");
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(icon.data()), icon.size());
  // No memory.svg is written to the folder, so the drawing can only come from the bytes.
  auto symbol = GisSymbolList().Prepare(folder.File("memory.svg"), bytes);
  ASSERT_NE(symbol, nullptr);
  EXPECT_FALSE(symbol->IsFileBased());
  symbol->Prepare(viewer, -24, kRed, kBlue, 0, 0, gisLabelPositionMiddleCenter, true);
  EXPECT_EQ(symbol->Height(), 24);
}
