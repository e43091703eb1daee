// Dash patterns and line programs: reading, compiling and running along lines, watched on the
// recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "foundation/conversion_error.h"
#include "foundation/exception.h"
#include "styling/line_symbol_drawing.h"
#include "styling/symbol_cgm.h"
#include "styling/symbol_line.h"
#include "styling/symbol_line_ex.h"
#include "styling/symbol_list.h"
#include "tests/drawing/recording_device.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/styling/symbol_test_viewer.h"

namespace {

using styling_test::SymbolTestViewer;

constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGreen = 0x00FF00;

const std::vector<TPoint> kLine{{0, 100}, {100, 100}};

class LineSymbols : public ::testing::Test {
 protected:
  void TearDown() override { GisSymbolList().Clear(); }

  // Prepares the symbol at the line width `_size` (pixels when negative) and draws it along
  // the points; returns the polylines drawn.
  std::vector<std::string> Run(TGIS_SymbolAbstract& _symbol, const std::vector<TPoint>& _points,
                               int32_t _size = -3, int32_t _gap = 0, double _angle = 0) {
    device.ClearCalls();
    _symbol.Prepare(viewer, _size, kBlue, kGreen, _angle, _gap, gisLabelPositionMiddleCenter,
                    false);
    GisDrawLineSymbol(viewer, _symbol, _points, static_cast<int>(_points.size()));
    _symbol.Unprepare();
    std::vector<std::string> lines;
    for (const auto& call : device.CallsNamed("Polyline")) lines.push_back(call.Args);
    return lines;
  }
  std::vector<std::string> RunProgram(const std::string& _program,
                                      const std::vector<TPoint>& _points = kLine) {
    TGIS_SymbolLineEx symbol(_program);
    return Run(symbol, _points);
  }

  TGIS_RecordingGDI device;
  SymbolTestViewer viewer{&device};
};

}  // namespace

TEST_F(LineSymbols, DashPatternsReadTheLengthsBetweenTheBrackets) {
  const struct {
    const char* name;
    std::vector<int32_t> pattern;
  } cases[] = {
      {"<DASH[10W 5W]>", {-10, -5}}, {"<[5W3w]>", {-5, -3}},
      {"<[1 0W 2T]>", {-10, 2}},      // digits on both sides of a blank join
      {"<[0W 3T 7]>", {3}},           // 0 is not stored, digits without a unit dropped
      {"<[99999999999W 4W]>", {-4}},  // beyond 32 bits: not stored
      {"<no brackets 5W>", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TGIS_SymbolLine(c.name).Pattern(), c.pattern) << c.name;
}

TEST_F(LineSymbols, ProgramSyntaxErrorsFailTheSymbol) {
  const struct {
    const char* program;
    const char* message;
  } cases[] = {
      {"&D(10)", "999 Syntax BAD NUMBER OF ARGUMENTS, line 7"},
      {"&D(10,0", "999 Syntax UNKNOWN TOKEN, line 9"},
      {"&X(1)", "999 Syntax UNKNOWN TOKEN, line 4"},
      {"&d(10,0)", "999 Syntax UNKNOWN TOKEN, line 3"},
      {"&C(1W)", "999 Syntax UNKNOWN TOKEN, line 6"},
      {"&O()", "999 Syntax BAD NUMBER OF ARGUMENTS, line 5"},
      {"&I()", "999 Syntax BAD NUMBER OF ARGUMENTS, line 5"},
      {"&M(1)", "999 Syntax BAD NUMBER OF ARGUMENTS, line 6"},
      {"&C(1,2)", "999 Syntax BAD NUMBER OF ARGUMENTS, line 8"},
      {"&FOR(1,2)", "999 Syntax BAD NUMBER OF ARGUMENTS, line 10"},
      {"&D(10,0) ?", "999 Syntax UNKNOWN TOKEN, line 11"},
  };
  for (const auto& c : cases) {
    try {
      TGIS_SymbolLineEx symbol(c.program);
      ADD_FAILURE() << c.program << " compiled";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.program;
    }
    EXPECT_EQ(GisSymbolList().Prepare(c.program), nullptr) << c.program;
  }
  // A lone sign and a number beyond 32 bits are conversion errors.
  EXPECT_THROW(TGIS_SymbolLineEx("&D(+)"), EConvertError);
  EXPECT_THROW(TGIS_SymbolLineEx("&M(99999999999,0)"), EConvertError);
  EXPECT_EQ(GisSymbolList().Prepare("&M(99999999999,0)"), nullptr);
}

TEST_F(LineSymbols, TheListMakesDashPatternsAndPrograms) {
  EXPECT_NE(dynamic_cast<TGIS_SymbolLine*>(GisSymbolList().Prepare("<[5W3W]>").get()), nullptr);
  EXPECT_NE(dynamic_cast<TGIS_SymbolLineEx*>(GisSymbolList().Prepare("&D(10,0)").get()), nullptr);
  // A font definition holding "&" is a program without commands.
  auto empty = GisSymbolList().Prepare("Arial&X:65");
  ASSERT_NE(dynamic_cast<TGIS_SymbolLineEx*>(empty.get()), nullptr);
  EXPECT_TRUE(static_cast<TGIS_SymbolLineEx&>(*empty).Program().empty());
  EXPECT_EQ(GisSymbolList().Prepare("&D(10,0);x.y"), nullptr);  // the "." makes it a path
  // After preparing, a line symbol measures 1 x 1 and its size is the line width.
  auto dashes = GisSymbolList().Prepare("<[5W3W]>");
  dashes->Prepare(viewer, -4, 0, 0, 0, 0, gisLabelPositionMiddleCenter, false);
  EXPECT_EQ(dashes->Size(), 4);
  EXPECT_EQ(dashes->Width(), 1);
  EXPECT_EQ(dashes->Height(), 1);
}

TEST_F(LineSymbols, ProgramFilesAreReadWithTheirCommentsAndLines) {
  ScratchFolder folder;
  const std::string path =
      folder.Write("dashes.sym", "; ten on, five off\r\nFOR() D(10,0)\r\nM(5,0) E()\r\n");
  auto symbol = GisSymbolList().Prepare(path);
  auto* program = dynamic_cast<TGIS_SymbolLineEx*>(symbol.get());
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->Name(), path);
  EXPECT_FALSE(program->IsFileBased());
  EXPECT_EQ(Run(*program, kLine).size(), 7u);
  // A program file with a syntax error gives no symbol; so does a missing one.
  EXPECT_EQ(GisSymbolList().Prepare(folder.Write("bad.sym", "D(10)")), nullptr);
  EXPECT_EQ(GisSymbolList().Prepare(folder.File("missing.sym")), nullptr);
}

TEST_F(LineSymbols, CallsKeepNoSharedStateBetweenThreads) {
  auto draw = [](std::vector<TGIS_RecordingGDI::Call>& _calls) {
    TGIS_RecordingGDI device;
    SymbolTestViewer viewer(&device);
    TGIS_SymbolLine dashes("<[3W 2W]>");
    TGIS_SymbolCGM cross("cross.cgm", styling_test::Bytes("BEGMF; VDCEXT 0 0 4 4; LINE 0 0 4 4;"));
    std::vector<TPoint> line;
    for (int i = 0; i < 40; ++i) line.push_back({i * 17 % 300, i * 29 % 200});
    for (int round = 0; round < 4; ++round) {
      for (TGIS_SymbolAbstract* symbol : {static_cast<TGIS_SymbolAbstract*>(&dashes),
                                          static_cast<TGIS_SymbolAbstract*>(&cross)}) {
        symbol->Prepare(viewer, -8, kBlue, kGreen, 0, -1, gisLabelPositionMiddleCenter, false);
        GisDrawLineSymbol(viewer, *symbol, line, static_cast<int>(line.size()));
        symbol->Unprepare();
      }
    }
    _calls = device.Calls();
  };
  std::vector<TGIS_RecordingGDI::Call> alone, first, second;
  draw(alone);
  std::thread a([&] { draw(first); });
  std::thread b([&] { draw(second); });
  a.join();
  b.join();
  ASSERT_EQ(first.size(), alone.size());
  ASSERT_EQ(second.size(), alone.size());
  for (std::size_t i = 0; i < alone.size(); ++i) {
    EXPECT_EQ(first[i].Args, alone[i].Args);
    EXPECT_EQ(second[i].Args, alone[i].Args);
  }
}

TEST_F(LineSymbols, ProgramsDrawAlongTheLine) {
  const struct {
    const char* program;
    std::vector<std::string> lines;
  } cases[] = {
      {"&D(10,0)", {"[0:100 10:100], 2"}},
      {"&D(10,0);stroke M(5,0) D(5,0)", {"[0:100 10:100], 2"}},
      // Figure moves add up: a stroke across the middle.
      {"&GOTO(50%) O(0,-5,0,10)", {"[50:95 50:105], 2"}},
      {"&FOR() M(0,0) E()", {}},
      // Past the end the pen stays on the last vertex and only moves across the line.
      {"&G(500) D(0,5,0,5)", {"[100:100 100:95 100:90], 3"}},
      {"&FOR() D(20W,0) M(10W,0) E()",
       {"[0:100 6:100], 2", "[9:100 15:100], 2", "[18:100 24:100], 2", "[27:100 33:100], 2",
        "[36:100 42:100], 2", "[45:100 51:100], 2", "[54:100 60:100], 2", "[63:100 69:100], 2",
        "[72:100 78:100], 2", "[81:100 87:100], 2", "[90:100 96:100], 2", "[99:100 100:100], 2"}},
      // Up to ten pixels before the end.
      {"&FOR(-10) D(5,0) M(5,0) E()",
       {"[0:100 5:100], 2", "[10:100 15:100], 2", "[20:100 25:100], 2", "[30:100 35:100], 2",
        "[40:100 45:100], 2", "[50:100 55:100], 2", "[60:100 65:100], 2", "[70:100 75:100], 2",
        "[80:100 85:100], 2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(RunProgram(c.program), c.lines) << c.program;

  // On a line running up the screen the figure frame turns with it.
  EXPECT_EQ(RunProgram("&G(10) O(0,-5,0,10)", {{0, 100}, {0, 0}}),
            (std::vector<std::string>{"[-5:90 5:90], 2"}));
  // A huge loop end stops at the line's end instead of drawing there for ever.
  EXPECT_EQ(RunProgram("&FOR(2147483647) M(40,0) D(1,0) E()").size(), 3u);
  // So does a loop whose rounds advance by a sliver of a pixel (3 % of 141.42 less 14 tenths
  // of the 3-pixel width: 0.04 pixels): at most ten rounds a pixel.
  const auto slivers =
      RunProgram("&FOR() M(3%,0) M(-14W,0) D(0,1) E()", {{0, 0}, {100, 100}}).size();
  EXPECT_GT(slivers, 1000u);
  EXPECT_LE(slivers, 10 * 142 + 101u);
}

TEST_F(LineSymbols, ProgramsSetColoursAndWidths) {
  RunProgram("&C(255,0,0) D(5,0)");
  EXPECT_EQ(device.Pen()->Color(), 0x0000FFu);
  EXPECT_EQ(device.Brush()->Color(), 0x0000FFu);
  RunProgram("&C(1) D(5,0)");
  EXPECT_EQ(device.Pen()->Color(), kGreen);
  RunProgram("&C(0) D(5,0)");
  EXPECT_EQ(device.Pen()->Color(), kBlue);

  const struct {
    const char* program;
    int width;
  } widths[] = {{"&D(5,0)", 3},       {"&W(0) D(5,0)", 0},   {"&W(1P) D(5,0)", 1},
                {"&W(2W) D(5,0)", 1}, {"&W(20W) D(5,0)", 6}, {"&W(30T) D(5,0)", 2}};
  for (const auto& w : widths) {
    RunProgram(w.program);
    EXPECT_EQ(device.Pen()->Width(), w.width) << w.program;
  }
}

TEST_F(LineSymbols, DashPatternsAlternateColoursAndEndWithTheLine) {
  viewer.background = 0x123456;
  TGIS_SymbolLine dashes("<[2W 1W]>");
  const auto lines = Run(dashes, {{0, 10}, {20, 10}, {20, 20}});
  EXPECT_EQ(lines, (std::vector<std::string>{"[0:10 6:10], 2", "[6:10 9:10], 2", "[9:10 15:10], 2",
                                             "[15:10 18:10], 2", "[18:10 20:10 20:14], 3",
                                             "[20:14 20:17], 2", "[20:17 20:20], 2"}));
  const auto pens = device.CallsNamed("SetSymbolLinePen");
  ASSERT_EQ(pens.size(), 7u);
  EXPECT_EQ(pens[0].Args, std::to_string(kBlue) + ", 3, 3");
  EXPECT_EQ(pens[1].Args, std::to_string(0x123456) + ", 3, 3");

  // One entry: the plain line with the current pen.
  TGIS_SymbolLine single("<[2W]>");
  EXPECT_EQ(Run(single, kLine), (std::vector<std::string>{"[0:100 100:100], 2"}));
  EXPECT_TRUE(device.CallsNamed("SetSymbolLinePen").empty());
  // Lengths that come to nothing draw nothing.
  TGIS_SymbolLine tiny("<[2T 1T]>");
  EXPECT_TRUE(Run(tiny, kLine).empty());
  // Nothing for no points; one point gives a polyline of that point.
  dashes.Prepare(viewer, -3, kBlue, kBlue, 0, 0, gisLabelPositionMiddleCenter, false);
  device.ClearCalls();
  GisDrawLineSymbol(viewer, dashes, kLine, 0);
  EXPECT_TRUE(device.Calls().empty());
  GisDrawLineSymbol(viewer, dashes, kLine, 1);
  EXPECT_EQ(device.CallsNamed("Polyline").front().Args, "[0:100], 1");
}

TEST_F(LineSymbols, OtherSymbolsRepeatAlongTheLine) {
  // A CGM cross ten pixels wide: each copy starts its stroke at the anchor.
  TGIS_SymbolCGM cross("cross.cgm",
                       styling_test::Bytes("BEGMF x; VDCEXT 0 0 10 10; LINE 0 0 10 10; ENDMF;"));
  auto anchors = [&](const std::vector<std::string>& _lines) {
    std::vector<std::string> out;
    for (const std::string& line : _lines) out.push_back(line.substr(1, line.find(' ') - 1));
    return out;
  };
  EXPECT_EQ(anchors(Run(cross, kLine, -10, -5)),
            (std::vector<std::string>{"0:100", "15:100", "30:100", "45:100", "60:100", "75:100"}));
  // Tiny symbols step two pixels.
  EXPECT_EQ(anchors(Run(cross, {{0, 0}, {6, 0}}, -1, 0)),
            (std::vector<std::string>{"0:0", "2:0", "4:0"}));
  // Copies keep their angle to the line whatever the map's rotation.
  viewer.rotation = 0.5;
  EXPECT_EQ(Run(cross, {{0, 0}, {0, 40}}, -10, -30).front(), "[0:0 10:10], 2");
  viewer.rotation = 0;
  EXPECT_EQ(Run(cross, {{0, 0}, {0, 40}}, -10, -30).front(), "[0:0 10:10], 2");
  // Copies far outside the clip box (widened by the symbol's 20-pixel size) are not drawn.
  device.SetClipBox({0, 0, 50, 50});
  EXPECT_EQ(anchors(Run(cross, {{-1000000, 10}, {1000000, 10}}, -10, 0)),
            (std::vector<std::string>{"-20:10", "-10:10", "0:10", "10:10", "20:10", "30:10",
                                      "40:10", "50:10", "60:10", "70:10"}));
}

TEST(CircleSegmentIntersection, CrossingsOnTheSegment) {
  const struct {
    TPoint a, b, c;
    double r;
    int count;
    TPoint first;
  } cases[] = {
      {{0, 0}, {100, 0}, {0, 0}, 15, 1, {15, 0}},   {{-50, 0}, {50, 0}, {0, 0}, 10, 2, {-10, 0}},
      {{100, 0}, {0, 0}, {100, 0}, 30, 1, {70, 0}}, {{0, 0}, {0, 100}, {0, 0}, 20, 1, {0, 20}},
      {{0, 50}, {0, -50}, {0, 0}, 20, 2, {0, -20}}, {{0, 0}, {100, 0}, {0, 50}, 10, 0, {}},
      {{5, 5}, {5, 5}, {0, 0}, 10, 0, {}},          {{0, 0}, {100, 0}, {0, 0}, 0, 0, {}},
  };
  for (const auto& c : cases) {
    TPoint first{}, second{};
    EXPECT_EQ(CircleSegmentIntersection(c.a, c.b, c.c, c.r, first, second), c.count);
    if (c.count > 0) {
      EXPECT_EQ(first, c.first);
    }
  }
}
