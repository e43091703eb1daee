// CGM symbols: both encodings read into the same drawing list, sizes, colours, and hostile
// files that must end in no symbol or a partial drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "foundation/conversion_error.h"
#include "styling/cgm_reader.h"
#include "styling/style_value_texts.h"
#include "styling/symbol_cgm.h"
#include "styling/symbol_list.h"
#include "tests/drawing/recording_device.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/styling/cgm_test_files.h"
#include "tests/styling/symbol_test_viewer.h"
#include "tests/support/sweep_seed.h"

namespace {

using styling_test::Bytes;
using styling_test::CgmWriter;

constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGreen = 0x00FF00;

std::string Clear(const std::string& _elements) { return "BEGMF x; " + _elements + " ENDMF;"; }

styling::CgmDrawing Read(const std::string& _bytes) { return styling::ReadCgm(Bytes(_bytes)); }

std::vector<TPoint> Points(const styling::CgmDrawing& _drawing, std::size_t _index = 0) {
  return _drawing.primitives.at(_index).points;
}

class CgmSymbols : public ::testing::Test {
 protected:
  void TearDown() override { GisSymbolList().Clear(); }
  TGIS_RecordingGDI device;
  styling_test::SymbolTestViewer viewer{&device};
  ScratchFolder folder;
};

}  // namespace

TEST_F(CgmSymbols, ClearTextLineScalesItsExtentToAThousandUnits) {
  // Any format effector separates, as a blank does.
  for (const std::string& text :
       {std::string(styling_test::kClearLine),
        std::string("begmf x; vdcext 0 0 10 10; linecolr 1; line 0 0 10 10 ;"),
        std::string("BEGMF x;\tVDCEXT\t0 0\t10 10;\tLINECOLR 1;\vLINE\f0,0\t10\t10;\tENDMF;")}) {
    const TGIS_SymbolCGM symbol("line.cgm", Bytes(text));
    EXPECT_FALSE(symbol.Binary());
    EXPECT_EQ(symbol.VdcExtent(), (TRect{0, 0, 1000, 1000})) << text;
    EXPECT_EQ(symbol.NaturalHeight(), 1000);
    ASSERT_EQ(symbol.Primitives()->size(), 1u);
    const styling::CgmPrimitive& line = symbol.Primitives()->front();
    EXPECT_EQ(line.kind, styling::CgmPrimitive::kOpenLine);
    EXPECT_EQ(line.edgeColor, 0x010101u);  // table entries start black
    EXPECT_EQ(line.points, (std::vector<TPoint>{{0, 0}, {1000, -1000}})) << text;
  }
  // The first five bytes decide: a leading blank line is no metafile.
  EXPECT_THROW(Read(std::string("\n") + styling_test::kClearLine), EConvertError);
  EXPECT_THROW(Read("BEG"), EConvertError);
  EXPECT_EQ(GisSymbolList().Prepare(folder.File("missing.cgm"), Bytes("\nBEGMF;")), nullptr);
  // A very thin drawing maps its diagonal to the prepared size.
  EXPECT_NEAR(Read(Clear("VDCEXT 0 0 1000 5;")).height, std::hypot(1000.0, 5.0), 1e-9);
  // A coordinate in parentheses is no number.
  EXPECT_THROW(Read(Clear("VDCEXT 0 0 10 10; LINE (0,0) (10,10);")), EConvertError);
}

TEST_F(CgmSymbols, CurvesGetPointsByTheirSweep) {
  const struct {
    const char* element;
    std::size_t points;
    styling::CgmPrimitive::Kind kind;
  } cases[] = {
      {"CIRCLE 5 5 5;", 90, styling::CgmPrimitive::kClosedArea},
      {"ELLIPSE 5 5 10 5 5 8;", 90, styling::CgmPrimitive::kClosedArea},
      {"ARCCTR 5 5 5 0 2.5 4.33 5;", 23, styling::CgmPrimitive::kOpenLine},
      {"ARCCTR 5 5 5 0 4.33 2.5 5;", 12, styling::CgmPrimitive::kOpenLine},
      {"ELLIPARC 5 5 10 5 5 8 5 0 0 3;", 46, styling::CgmPrimitive::kOpenLine},
  };
  for (const auto& c : cases) {
    const styling::CgmDrawing drawing = Read(Clear(std::string("VDCEXT 0 0 10 10; ") + c.element));
    ASSERT_EQ(drawing.primitives.size(), 1u) << c.element;
    EXPECT_EQ(drawing.primitives[0].points.size(), c.points) << c.element;
    EXPECT_EQ(drawing.primitives[0].kind, c.kind) << c.element;
  }
  // A full circle starts at its right end, every point on the radius.
  const auto circle = Points(Read(Clear("VDCEXT 0 0 10 10; CIRCLE 5 5 5;")));
  EXPECT_EQ(circle.front(), (TPoint{1000, -500}));
  for (const TPoint& p : circle) EXPECT_NEAR(std::hypot(p.X - 500, p.Y + 500), 500, 1);
  // Rectangles close themselves.
  EXPECT_EQ(Points(Read(Clear("VDCEXT 0 0 10 10; RECT 1 2 3 4 ;"))),
            (std::vector<TPoint>{{100, -200}, {300, -200}, {300, -400}, {100, -400}, {100, -200}}));
}

TEST_F(CgmSymbols, AttributesAndStyleColours) {
  const std::string file = Clear(
      "VDCEXT 0 0 10 10; COLRTABLE 1 255 0 0 0 0 255; INTSTYLE SOLID; FILLCOLR 1; EDGECOLR 2; "
      "EDGEVIS OFF; POLYGON 0 0 10 0 10 10; INTSTYLE HOLLOW; EDGEVIS ON; POLYGON 0 0 5 5 0 5;");
  TGIS_SymbolCGM symbol("colours.cgm", Bytes(file));
  symbol.Prepare(viewer, -10, kGreen, kBlue, 0, 0, gisLabelPositionMiddleCenter, true);
  EXPECT_EQ(symbol.Width(), 20);  // twice the farther extent edge from the origin
  EXPECT_EQ(symbol.Height(), 20);
  const auto& filled = symbol.Primitives()->at(0);
  EXPECT_EQ(filled.fillColor, kRed);
  EXPECT_EQ(filled.penStyle, psClear);

  // SOLID without edges: filled in the style's first colour, no outline.
  device.ClearCalls();
  symbol.Draw(100, 100);
  const auto polygons = device.CallsNamed("Polygon");
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[0].Args, "[100:100 110:100 110:90]");
  // HOLLOW with edges: the last state is the hollow outline in the first colour.
  EXPECT_EQ(device.Brush()->Style(), bsClear);
  EXPECT_EQ(device.Pen()->Style(), psSolid);
  EXPECT_EQ(device.Pen()->Color(), kGreen);

  // The renderer's colour marker keeps the file's own colours.
  symbol.Prepare(viewer, -10, kGisRenderColor, kGisRenderColor, 0, 0, gisLabelPositionMiddleCenter,
                 true);
  symbol.Draw(0, 0);
  EXPECT_EQ(device.Pen()->Color(), kBlue);  // edge colour 2 of the table
  TGIS_SymbolCGM filledOnly("filled.cgm",
                            Bytes(Clear("VDCEXT 0 0 10 10; COLRTABLE 1 255 0 0; INTSTYLE SOLID; "
                                        "FILLCOLR 1; POLYGON 0 0 1 0 1 1;")));
  filledOnly.Prepare(viewer, -10, kGisRenderColor, kGisRenderColor, 0, 0,
                     gisLabelPositionMiddleCenter, true);
  filledOnly.Draw(0, 0);
  EXPECT_EQ(device.Brush()->Color(), kRed);
  EXPECT_EQ(device.Brush()->Style(), bsSolid);
  // PAT and HATCH interiors draw solid; direct colours are taken as they are.
  const auto direct = Read(
      Clear("VDCEXT 0 0 10 10; COLRMODE DIRECT; INTSTYLE HATCH; FILLCOLR 0 255 0; RECT 0 0 1 1;"));
  EXPECT_EQ(direct.primitives[0].fillStyle, bsSolid);
  EXPECT_EQ(direct.primitives[0].fillColor, kGreen);
}

TEST_F(CgmSymbols, BinaryTwinsReadAsTheirClearTextForms) {
  const styling::CgmDrawing text = Read(styling_test::kClearLine);
  const styling::CgmDrawing binary = Read(styling_test::BinaryLine());
  EXPECT_TRUE(binary.binary);
  EXPECT_EQ(binary.extent, text.extent);
  EXPECT_EQ(binary.height, text.height);
  ASSERT_EQ(binary.primitives.size(), 1u);
  EXPECT_EQ(binary.primitives[0].points, text.primitives[0].points);

  // Long-form lengths, and fixed-point reals of REAL PRECISION (1, 16, 16): 1.5 is whole part 1
  // and fraction 32768.
  CgmWriter w;
  std::vector<int> zigzag;
  for (int i = 0; i < 20; ++i) zigzag.insert(zigzag.end(), {i, i % 2});
  std::string zigzagParams;
  for (const int v : zigzag) zigzagParams += CgmWriter::Int16({v});
  w.Element(0, 1, "")
      .Element(1, 3, CgmWriter::Int16({1}))      // VDC TYPE real
      .Element(1, 5, CgmWriter::Int16({1, 16}))  // REAL PRECISION fixed 32
      .Element(3, 2, CgmWriter::Int16({1, 16}))  // VDC REAL PRECISION fixed 32
      .Element(2, 6, CgmWriter::Fixed({0, 0, 10, 10}))
      .Element(4, 1, CgmWriter::Fixed({0, 0, 1.5, 1.5}))
      .Element(1, 3, CgmWriter::Int16({0}))  // VDC TYPE integer again
      .Element(4, 1, zigzagParams)           // 80 bytes: long form
      .Element(0, 2, "");
  const styling::CgmDrawing fixed = Read(w.bytes);
  EXPECT_EQ(fixed.extent, (TRect{0, 0, 1000, 1000}));
  ASSERT_EQ(fixed.primitives.size(), 2u);
  EXPECT_EQ(Points(fixed, 0), (std::vector<TPoint>{{0, 0}, {150, -150}}));
  EXPECT_EQ(Points(fixed, 1).size(), 20u);
  EXPECT_EQ(Points(fixed, 1)[19], (TPoint{1900, -100}));
}

// A polygon set's edge flags are enumerated values whatever the VDC type, and "close invisible"
// or "close visible" ends a polygon: a square with a square hole, each closed by its flag, and a
// triangle the end of the element closes.
TEST_F(CgmSymbols, PolygonSetsEndTheirPolygonsAtCloseFlagsWhateverTheVdcType) {
  const std::vector<float> corners{0,  0, 10, 0, 10, 10, 0,  10, 3, 3,
                                   7,  3, 7,  7, 3,  7,  12, 0,  14, 0, 13, 2};
  const int flags[] = {1, 1, 1, 3, 0, 0, 0, 2, 1, 0, 1};
  std::string integers, reals;
  for (std::size_t i = 0; i < 11; ++i) {
    integers += CgmWriter::Int16({static_cast<int>(corners[2 * i]),
                                  static_cast<int>(corners[2 * i + 1]), flags[i]});
    reals += CgmWriter::Float32({corners[2 * i], corners[2 * i + 1]}) +
             CgmWriter::Int16({flags[i]});
  }
  CgmWriter integer, real;
  integer.Element(0, 1, "")
      .Element(2, 6, CgmWriter::Int16({0, 0, 20, 20}))
      .Element(4, 8, integers)
      .Element(0, 2, "");
  real.Element(0, 1, "")
      .Element(1, 3, CgmWriter::Int16({1}))  // VDC TYPE real, 32-bit floating point
      .Element(2, 6, CgmWriter::Float32({0, 0, 20, 20}))
      .Element(4, 8, reals)
      .Element(0, 2, "");
  for (const std::string& bytes : {integer.bytes, real.bytes}) {
    const styling::CgmDrawing set = Read(bytes);
    ASSERT_EQ(set.primitives.size(), 1u);
    const styling::CgmPrimitive& p = set.primitives[0];
    EXPECT_EQ(p.kind, styling::CgmPrimitive::kClosedArea);
    EXPECT_EQ(p.parts, (std::vector<int32_t>{4, 4, 3}));
    EXPECT_EQ(p.edgesVisible, (std::vector<bool>{1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1}));
    ASSERT_EQ(p.points.size(), 11u);
    EXPECT_EQ(p.points[5], (TPoint{350, -150}));  // drawing units of 1000 per extent, y down
    EXPECT_EQ(p.points[10], (TPoint{650, -100}));
  }

  // Drawn as one area of three parts filled even-odd, and the visible edges as lines: the
  // square all round, the triangle from its last point over its first to its second.
  auto symbol = GisSymbolList().Prepare(folder.Write("set.cgm", integer.bytes));
  ASSERT_NE(symbol, nullptr);
  symbol->Prepare(viewer, -20, kRed, kBlue, 0, 0, gisLabelPositionMiddleCenter, true);
  device.ClearCalls();
  symbol->Draw(0, 0);
  const auto areas = device.CallsNamed("PolyPolygon");
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_NE(areas[0].Args.find("[4 4 3], 3"), std::string::npos) << areas[0].Args;
  const auto lines = device.CallsNamed("PolyPolyline");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].Args.find("[5 2 2], 3"), std::string::npos) << lines[0].Args;
}

TEST_F(CgmSymbols, FilesAreReadAgainAfterClearCacheButStreamsAreNot) {
  const std::string path = folder.Write("line.cgm", styling_test::kClearLine);
  auto symbol = GisSymbolList().Prepare(path);
  auto* cgm = dynamic_cast<TGIS_SymbolCGM*>(symbol.get());
  ASSERT_NE(cgm, nullptr);
  EXPECT_TRUE(cgm->IsFileBased());
  GisSymbolList().ClearCache();
  EXPECT_EQ(cgm->Primitives(), nullptr);
  cgm->Prepare(viewer, -10, kRed, kRed, 0, 0, gisLabelPositionMiddleCenter, true);
  cgm->Draw(0, 0);
  EXPECT_NE(cgm->Primitives(), nullptr);
  EXPECT_EQ(device.CallsNamed("Polyline").size(), 1u);

  TGIS_SymbolCGM fromStream("memory.cgm", Bytes(styling_test::BinaryLine()));
  fromStream.ClearCache();
  fromStream.Prepare(viewer, -10, kRed, kRed, 0, 0, gisLabelPositionMiddleCenter, true);
  device.ClearCalls();
  fromStream.Draw(0, 0);
  EXPECT_TRUE(device.Calls().empty());
}

TEST_F(CgmSymbols, HostileFilesGiveNoSymbolOrAPartialDrawing) {
  // Refused outright.
  EXPECT_THROW(Read(Clear("VDCEXT 5 5 5 5;")), EConvertError);  // zero extent
  EXPECT_THROW(Read(Clear("VDCEXT 0 0 10 10; LINECOLR 99999999999999999999;")), EConvertError);
  // Negative and large colour indices never reach outside the table.
  const auto colours =
      Read(Clear("VDCEXT 0 0 10 10; COLRTABLE -2 1 1 1 2 2 2 0 0 255; LINECOLR -5; LINE 0 0 1 1; "
                 "LINECOLR 300; LINE 0 0 1 1;"));
  EXPECT_EQ(colours.primitives[0].edgeColor, kBlue);  // entry 0, the third triple
  EXPECT_EQ(colours.primitives[1].edgeColor, kBlue);
  // Radii and coordinates of 2^31 saturate.
  const auto huge = Read(Clear("VDCEXT 0 0 10 10; CIRCLE 0 0 2147483648; LINE 0 0 1e300 -1e300;"));
  EXPECT_EQ(Points(huge, 1)[1], (TPoint{INT32_MAX, INT32_MAX}));
  // A binary element claiming more bytes than there are ends the reading; what came before
  // draws.
  std::string truncated = styling_test::BinaryLine();
  truncated.resize(truncated.size() - 4);
  EXPECT_EQ(Points(Read(truncated)), (std::vector<TPoint>{{0, 0}}));  // the cut point is dropped
  CgmWriter longer;
  longer.Element(0, 1, "").Element(2, 6, CgmWriter::Int16({0, 0, 10, 10}));
  longer.bytes += "\x40\x3F\x7F\xFE";  // POLYLINE of 32766 bytes, followed by none
  const auto cut = Read(longer.bytes);
  ASSERT_EQ(cut.primitives.size(), 1u);
  EXPECT_TRUE(cut.primitives[0].points.empty());

  // A precision the reader does not know ends the element instead of reading zeros for ever.
  CgmWriter unknown;
  unknown.Element(0, 1, "")
      .Element(3, 1, CgmWriter::Int16({7}))  // VDC INTEGER PRECISION 7
      .Element(4, 1, CgmWriter::Int16({0, 0, 10, 10}))
      .Element(1, 5, CgmWriter::Int16({1, 5}))  // REAL PRECISION of an unknown code
      .Element(3, 1, CgmWriter::Int16({16}))
      .Element(2, 3, CgmWriter::Int16({1}))     // LINE WIDTH SPECIFICATION MODE scaled
      .Element(5, 3, CgmWriter::Int16({1, 2}))  // LINE WIDTH, a real of that code
      .Element(4, 1, CgmWriter::Int16({0, 0, 10, 10}));
  const auto ended = Read(unknown.bytes);
  ASSERT_EQ(ended.primitives.size(), 2u);
  EXPECT_TRUE(ended.primitives[0].points.empty());
  EXPECT_EQ(ended.primitives[1].edgeWidth, 0);
  EXPECT_EQ(ended.primitives[1].points.size(), 2u);

  // Bit flips of both encodings: whatever reads also draws, nothing traps.
  std::mt19937 random(SweepSeed());
  const std::string seeds[] = {styling_test::BinaryLine(), styling_test::kClearLine,
                               Clear("VDCEXT 0 0 10 10; CIRCLE 5 5 5; ARCCTR 5 5 5 0 0 5 5;")};
  int read = 0;
  for (const std::string& seed : seeds) {
    for (int round = 0; round < 300; ++round) {
      std::string bytes = seed;
      for (int flips = 0; flips < 3; ++flips)
        bytes[random() % bytes.size()] ^= static_cast<char>(1 << (random() % 8));
      try {
        TGIS_SymbolCGM symbol("flipped.cgm", Bytes(bytes));
        symbol.Prepare(viewer, -32, kRed, kRed, 0.3, 0, gisLabelPositionUpLeft, true);
        symbol.Draw(10, 10);
        ++read;
      } catch (const std::exception&) {
      }
    }
  }
  EXPECT_GT(read, 0);
}
