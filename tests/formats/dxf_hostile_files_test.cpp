// Damaged and hostile DXF files: cut at any point, bits flipped, blocks inserting each other,
// inserts nested ten deep ten times over, counts of 2^31. Each ends with the structure error or
// a partial layer, in bounded time and memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formats/vector/cad_block_expansion.h"
#include "formats/vector/dxf/layer_dxf.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "tests/formats/dxf_test_files.h"
#include "tests/support/sweep_seed.h"

namespace {

using dxf_test::Concat;
using dxf_test::Drawing;
using dxf_test::Groups;

Groups Block(const std::string& _name, const Groups& _body) {
  return Concat({{{0, "BLOCK"}, {8, "0"}, {2, _name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}},
                 _body, {{0, "ENDBLK"}}});
}

Groups Insert(const std::string& _block, double _x) {
  return {{0, "INSERT"}, {8, "0"}, {2, _block}, {10, std::to_string(_x)}, {20, "0"}};
}

// Opens the file: a clean structure error or a layer; anything else fails the test.
std::size_t OpenOrRefuse(const std::string& _path) {
  try {
    return dxf_test::Open(_path)->Items().size();
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.Message().rfind("0090 File structure error", 0), 0u) << e.Message();
    return 0;
  }
}

Groups Sample() {
  return Drawing(
      {{0, "LINE"}, {8, "A"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
       {0, "LWPOLYLINE"}, {8, "B"}, {90, "3"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "0.5"},
       {10, "4"}, {20, "0"}, {10, "4"}, {20, "4"},
       {0, "TEXT"}, {8, "C"}, {10, "1"}, {20, "2"}, {1, "{\\fA;x\\Py}"}, {72, "1"}, {11, "3"},
       {21, "3"},
       {0, "HATCH"}, {8, "D"}, {91, "1"}, {92, "1"}, {93, "1"}, {72, "2"}, {10, "0"}, {20, "0"},
       {40, "5"}, {50, "0"}, {51, "270"}, {98, "0"},
       {0, "INSERT"}, {8, "E"}, {2, "BLK"}, {10, "5"}, {20, "5"}, {41, "2"}, {50, "45"}},
      {{0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "DASHED"}, {3, "Dashed __ __"}, {73, "2"},
       {49, "0.5"}, {49, "-0.25"}, {0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"},
       {2, "A"}, {62, "3"}, {6, "DASHED"}, {70, "0"}, {0, "ENDTAB"}},
      Block("BLK", {{0, "CIRCLE"}, {8, "0"}, {10, "1"}, {20, "1"}, {40, "2"},
                    {0, "POLYLINE"}, {70, "0"}, {0, "VERTEX"}, {10, "0"}, {20, "0"}, {42, "1"},
                    {0, "VERTEX"}, {10, "2"}, {20, "0"}, {0, "SEQEND"}}));
}

// The binary form of the groups (two-byte codes), with the value widths the groups use.
std::string Binary(const Groups& _groups) {
  std::string bytes("AutoCAD Binary DXF\r\n\x1a\0", 22);
  for (const auto& [code, value] : _groups) {
    bytes += static_cast<char>(code & 0xFF);
    bytes += static_cast<char>((code >> 8) & 0xFF);
    if (code >= 10 && code <= 59) {
      const double number = std::stod(value);
      bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
    } else if (code >= 60 && code <= 79) {
      const auto number = static_cast<std::int16_t>(std::stoi(value));
      bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
    } else if (code >= 90 && code <= 99) {
      const auto number = static_cast<std::int32_t>(std::stoi(value));
      bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
    } else {
      bytes += value;
      bytes += '\0';
    }
  }
  return bytes;
}

// What a reading came to: refused, or the items and the read warnings.
struct Reading {
  bool Refused = false;
  std::size_t Items = 0;
  std::vector<std::string> Warnings;
};

Reading Read(const std::string& _bytes, const std::string& _name) {
  Reading reading;
  try {
    auto layer = dxf_test::Open(dxf_test::Save(_bytes, _name));
    reading.Items = layer->Items().size();
    reading.Warnings = layer->ReadWarnings();
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.Message().rfind("0090 File structure error", 0), 0u) << e.Message();
    reading.Refused = true;
  }
  return reading;
}

bool Warns(const Reading& _reading, const std::string& _text) {
  return std::any_of(_reading.Warnings.begin(), _reading.Warnings.end(),
                     [&](const std::string& _w) { return _w.find(_text) != std::string::npos; });
}

// The cut drawings below take every second cut, every fourth under AddressSanitizer (where each
// read costs several times more), from a first cut the seed draws: runs together cut everywhere.
#if defined(__SANITIZE_ADDRESS__)
#define CUT_DRAWINGS_STEP 4
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CUT_DRAWINGS_STEP 4
#endif
#endif
#if !defined(CUT_DRAWINGS_STEP)
#define CUT_DRAWINGS_STEP 2
#endif
constexpr std::size_t kCutStep = CUT_DRAWINGS_STEP;
#undef CUT_DRAWINGS_STEP

// A drawing cut anywhere before its EOF group, in either form, is never read as a smaller whole
// drawing: it is refused, or read in part with a warning that it was cut short.
TEST(DxfHostileFiles, CutDrawingsAreNeverReadAsWholeOnes) {
  const std::size_t firstCut = SweepSeed() % kCutStep;
  for (const bool binary : {false, true}) {
    const std::string bytes = binary ? Binary(Sample()) : dxf_test::Ascii(Sample());
    const Reading whole = Read(bytes, "cut_whole");
    ASSERT_FALSE(whole.Refused) << binary;
    ASSERT_EQ(whole.Items, 6u) << binary;
    ASSERT_TRUE(whole.Warnings.empty()) << binary;
    // The ASCII form's last line end is not needed to read its last group.
    const std::size_t wholeFrom = binary ? bytes.size() : bytes.size() - 1;
    for (std::size_t cut = firstCut; cut < wholeFrom; cut += kCutStep) {
      const Reading part = Read(bytes.substr(0, cut), "cut_part");
      EXPECT_TRUE(part.Refused || Warns(part, "cut short")) << binary << " " << cut;
    }
  }
}

// Damage that drops data without breaking the file's structure is said in a read warning; damage
// that leaves the groups after it out of place refuses the file.
TEST(DxfHostileFiles, DamageIsReportedOrRefused) {
  const Groups point = {{0, "POINT"}, {10, "1"}, {20, "1"}};
  const auto asciiDrawing = [&](const Groups& _entities, const Groups& _blocks = {}) {
    return dxf_test::Ascii(Drawing(_entities, {}, _blocks));
  };
  std::string stringCut = Binary(Drawing({{0, "LINE"}, {8, "LAYER_NAME"}}));
  stringCut.resize(stringCut.find("LAYER_NAME") + 5);
  std::string badCode = Binary(Drawing({{0, "LINE"}, {10, "1"}, {20, "1"}}));
  badCode.resize(badCode.size() - std::string("EOF").size() - 3);  // the (0, "EOF") group
  badCode += std::string("\xFF\xFF" "X", 3);
  const struct {
    const char* Name;
    std::string Bytes;
    const char* Warning;  // null: refused
  } cases[] = {
      {"negative group code",
       "0\nSECTION\n2\nENTITIES\n0\nLINE\n-10\n5\n0\nENDSEC\n0\nEOF\n", "no group code"},
      {"code line of letters",
       "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\nabc\n1\n11\n2\n0\nENDSEC\n0\nEOF\n",
       "no group code"},
      {"multileader without its context data",
       asciiDrawing({{0, "MULTILEADER"}, {8, "0"}, {302, "LEADER{"}, {10, "0"}, {20, "0"},
                     {303, "}"}}),
       "no context data"},
      {"binary string cut", stringCut, nullptr},
      {"binary code 0xFFFF", badCode, nullptr},
      {"blocks differing in letter case",
       asciiDrawing(Insert("Blk", 0), Concat({Block("BLK", point), Block("blk", point)})),
       "repeat the name of an earlier block"},
      {"block without a name", asciiDrawing(point, Block("", point)), "have no name"},
      {"polyface index past the vertices",
       asciiDrawing({{0, "POLYLINE"}, {70, "64"}, {0, "VERTEX"}, {10, "0"}, {20, "0"}, {70, "192"},
                     {0, "VERTEX"}, {10, "1"}, {20, "0"}, {70, "192"}, {0, "VERTEX"}, {70, "128"},
                     {71, "1"}, {72, "2"}, {73, "9"}, {0, "SEQEND"}}),
       "polyface faces name vertices"},
      {"spline NaN knot",
       asciiDrawing({{0, "SPLINE"}, {73, "2"}, {40, "0"}, {40, "NAN"}, {10, "0"}, {20, "0"},
                     {30, "0"}, {10, "1"}, {20, "1"}, {30, "0"}}),
       "entities left out"},
      {"hatch arc NaN radius before a line edge",
       asciiDrawing({{0, "HATCH"}, {91, "1"}, {92, "1"}, {93, "2"}, {72, "2"}, {10, "0"},
                     {20, "0"}, {40, "NAN"}, {50, "0"}, {51, "90"}, {73, "1"}, {72, "1"},
                     {10, "0"}, {20, "1"}, {11, "1"}, {21, "0"}, {75, "0"}}),
       "entities left out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Reading reading = Read(c.Bytes, "damage");
    if (!c.Warning) {
      EXPECT_TRUE(reading.Refused);
      continue;
    }
    ASSERT_FALSE(reading.Refused);
    EXPECT_TRUE(Warns(reading, c.Warning)) << (reading.Warnings.empty() ? "" : reading.Warnings[0]);
  }
}

// Chains of blocks each placing the next: 40 deep are placed whole; 200 deep stop at the nesting
// limit and say so.
TEST(DxfHostileFiles, DeepBlockChainsAreReadOrReported) {
  for (const int depth : {40, 200}) {
    Groups blocks = Block("D0", {{0, "POINT"}, {10, "1"}, {20, "2"}});
    for (int level = 1; level <= depth; ++level)
      blocks = Concat({blocks, Block("D" + std::to_string(level),
                                     Insert("D" + std::to_string(level - 1), 0))});
    const Reading reading =
        Read(dxf_test::Ascii(Drawing(Insert("D" + std::to_string(depth), 0), {}, blocks)), "chain");
    ASSERT_FALSE(reading.Refused);
    if (depth <= cad::BlockExpansion::kMaxDepth) {
      EXPECT_EQ(reading.Items, 1u);
      EXPECT_TRUE(reading.Warnings.empty());
    } else {
      EXPECT_EQ(reading.Items, 0u);
      EXPECT_TRUE(Warns(reading, "nested deeper than")) << depth;
    }
  }
}

// Thirty-one levels of two empty inserts each ask for 2^31 expansions that place nothing: the
// groups read again are bounded by the file's size, and the reading says it stopped.
TEST(DxfHostileFiles, EmptyInsertsNestedWideStopAtABudgetOfTheFile) {
  Groups blocks = Block("E0", {});
  for (int level = 1; level <= 31; ++level) {
    const std::string below = "E" + std::to_string(level - 1);
    blocks = Concat({blocks, Block("E" + std::to_string(level),
                                   Concat({Insert(below, 0), Insert(below, 1)}))});
  }
  const Reading reading = Read(dxf_test::Ascii(Drawing(Insert("E31", 0), {}, blocks)), "wide");
  ASSERT_FALSE(reading.Refused);
  EXPECT_EQ(reading.Items, 0u);
  EXPECT_TRUE(Warns(reading, "read again too often"));
}

TEST(DxfHostileFiles, CutAnywhereGivesAPartialLayerOrTheStructureError) {
  const std::string text = dxf_test::Ascii(Sample());
  ASSERT_EQ(OpenOrRefuse(dxf_test::Save(text, "whole")), 6u);
  for (std::size_t cut = 0; cut < text.size(); cut += 3) {
    SCOPED_TRACE(cut);
    EXPECT_LE(OpenOrRefuse(dxf_test::Save(text.substr(0, cut), "cut")), 6u);
  }
}

TEST(DxfHostileFiles, FlippedBitsEndCleanly) {
  const std::string text = dxf_test::Ascii(Sample());
  std::mt19937 random(SweepSeed());
  for (int round = 0; round < 300; ++round) {
    std::string damaged = text;
    for (int flips = 0; flips < 4; ++flips)
      damaged[random() % damaged.size()] ^= static_cast<char>(1 << (random() % 8));
    OpenOrRefuse(dxf_test::Save(damaged, "flipped"));
  }
}

// Blocks that place themselves, directly or through others (names matched in any letter case,
// a reference to itself, a dimension drawn by its own block), stop where the cycle closes and
// say so, as OGR warns of a "Dangerous block recursion"; a chain that never returns is quiet.
TEST(DxfHostileFiles, BlocksPlacingThemselvesStopAndAreReported) {
  const Groups line = {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}};
  const Groups point = {{0, "POINT"}, {10, "1"}, {20, "1"}};
  const Groups selfReference = {{0, "BLOCK"}, {8, "0"}, {2, "X"}, {70, "4"}, {10, "0"},
                                {20, "0"}, {30, "0"}, {1, "x.dxf"}, {0, "LINE"}, {10, "0"},
                                {20, "0"}, {11, "1"}, {21, "0"}, {0, "INSERT"}, {2, "X"},
                                {10, "5"}, {20, "0"}, {0, "ENDBLK"}};
  const Groups dimension = {{0, "DIMENSION"}, {8, "0"}, {2, "*D1"}, {10, "0"}, {20, "0"}};
  const struct {
    const char* Name;
    Groups Entities;
    Groups Blocks;
    std::size_t Items;
    bool Cycle;
  } cases[] = {
      {"A to B to A", Insert("A", 0),
       Concat({Block("A", Concat({line, Insert("B", 10)})),
               Block("B", Concat({point, Insert("A", 10)}))}),
       2, true},
      {"anonymous blocks in another letter case", Insert("*U1", 0),
       Concat({Block("*U1", Concat({line, Insert("*U2", 0)})),
               Block("*U2", Concat({point, Insert("*u1", 0)}))}),
       2, true},
      {"a block placing itself", Insert("S", 0), Block("S", Concat({line, Insert("S", 5)})), 1,
       true},
      {"an external reference to itself", Insert("X", 0), selfReference, 1, true},
      {"a dimension's block drawing the dimension", dimension,
       Block("*D1", Concat({line, dimension})), 1, true},
      {"A to B to C", Insert("A", 0),
       Concat({Block("A", Concat({line, Insert("B", 0)})),
               Block("B", Concat({point, Insert("C", 0)})), Block("C", line)}),
       3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Reading reading = Read(dxf_test::Ascii(Drawing(c.Entities, {}, c.Blocks)), "cycle");
    ASSERT_FALSE(reading.Refused);
    EXPECT_EQ(reading.Items, c.Items);
    EXPECT_EQ(Warns(reading, "Dangerous block recursion"), c.Cycle);
    EXPECT_EQ(reading.Warnings.size(), c.Cycle ? 1u : 0u);
  }
}

TEST(DxfHostileFiles, TenLevelsOfTenInsertsStopAtTheBudget) {
  Groups blocks = Block("L0", {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
  for (int level = 1; level <= 10; ++level) {
    Groups body;
    for (int i = 0; i < 10; ++i)
      body = Concat({body, Insert("L" + std::to_string(level - 1), i)});
    blocks = Concat({blocks, Block("L" + std::to_string(level), body)});
  }
  const std::string path =
      dxf_test::Save(dxf_test::Ascii(Drawing(Insert("L10", 0), {}, blocks)), "nested");
  auto layer = std::make_unique<TGIS_LayerDXF>();
  layer->SetExpansionBudget(20000);
  layer->SetPath(path);
  layer->Open();
  EXPECT_EQ(layer->Items().size(), 20000u);
  // Deeper nesting than the limit places nothing below it.
  Groups deep = Block("D0", {{0, "POINT"}, {10, "0"}, {20, "0"}});
  for (int level = 1; level <= cad::BlockExpansion::kMaxDepth + 5; ++level)
    deep = Concat({deep, Block("D" + std::to_string(level),
                               Insert("D" + std::to_string(level - 1), 0))});
  auto chain = dxf_test::Open(dxf_test::Save(
      dxf_test::Ascii(Drawing(Insert("D" + std::to_string(cad::BlockExpansion::kMaxDepth + 5), 0),
                              {}, deep)),
      "deep"));
  EXPECT_EQ(chain->Items().size(), 0u);
}

TEST(DxfHostileFiles, HugeCountsSizeNothing) {
  const std::string big = "2147483647";
  auto layer = dxf_test::Open(dxf_test::Save(
      dxf_test::Ascii(Drawing(
          {{0, "MLINE"}, {10, "0"}, {20, "0"}, {72, big}, {11, "1"}, {21, "1"},
           {0, "SPLINE"}, {73, big}, {74, big}, {10, "0"}, {20, "0"}, {30, "0"}, {10, "1"},
           {20, "1"}, {30, "0"},
           {0, "HATCH"}, {91, "1"}, {92, "2"}, {93, big}, {10, "0"}, {20, "0"}, {10, "1"},
           {20, "0"}, {98, "0"},
           {0, "POLYLINE"}, {70, "16"}, {71, big}, {72, big}, {0, "VERTEX"}, {10, "0"},
           {20, "0"}, {70, "64"}, {0, "VERTEX"}, {10, "1"}, {20, "0"}, {70, "64"}, {0, "SEQEND"},
           {0, "LWPOLYLINE"}, {90, big}, {10, "0"}, {20, "0"}},
          {{0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "X"}, {3, "Dash dot"}, {73, big},
           {49, "1"}, {0, "ENDTAB"}})),
      "counts"));
  ASSERT_EQ(layer->Items().size(), 5u);
  EXPECT_EQ(layer->Items()[0]->GetNumPoints(), 2);
  EXPECT_LE(layer->Items()[1]->GetNumPoints(), 4096);
  EXPECT_EQ(layer->Items()[2]->GetNumPoints(), 3);
}

// Each damaged entity stands before a sound LINE: only the damaged one is left out, it is
// counted in the read warnings, and no number that is not finite reaches the geometry. An
// overflowing entity must not take the drawing's extent (and the drawing) with it.
TEST(DxfHostileFiles, EntitiesWithUnusableNumbersAreLeftOutAndCounted) {
  const Groups line = {{0, "LINE"}, {8, "L"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}};
  const struct {
    const char* Name;
    Groups Entity;
  } cases[] = {
      {"circle NaN centre", {{0, "CIRCLE"}, {10, "NAN"}, {20, "0"}, {40, "1"}}},
      {"circle NaN radius", {{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "nan"}}},
      {"circle infinite radius", {{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "INF"}}},
      {"circle radius 1e308", {{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "1e308"}}},
      {"arc NaN radius", {{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "NAN"}, {50, "0"}, {51, "90"}}},
      {"ellipse NaN ratio",
       {{0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "0"}, {40, "NAN"}, {41, "0"},
        {42, "6.28"}}},
      {"ellipse NaN axis",
       {{0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {11, "NAN"}, {21, "0"}, {40, "0.5"}, {41, "0"},
        {42, "6.28"}}},
      {"hatch arc NaN radius",
       {{0, "HATCH"}, {91, "1"}, {92, "1"}, {93, "1"}, {72, "2"}, {10, "0"}, {20, "0"},
        {40, "NAN"}, {50, "0"}, {51, "270"}, {73, "1"}, {98, "0"}}},
      {"polyline y 1e308",
       {{0, "LWPOLYLINE"}, {90, "2"}, {10, "0"}, {20, "1e308"}, {10, "1"}, {20, "0"}}},
      {"polyline bulge 1e308",
       {{0, "LWPOLYLINE"}, {90, "2"}, {10, "0"}, {20, "0"}, {42, "1e308"}, {10, "10"},
        {20, "0"}}},
      {"polyline NaN bulge",
       {{0, "POLYLINE"}, {70, "0"}, {0, "VERTEX"}, {10, "0"}, {20, "0"}, {42, "NAN"},
        {0, "VERTEX"}, {10, "2"}, {20, "0"}, {0, "SEQEND"}}},
      {"point infinite", {{0, "POINT"}, {10, "-INF"}, {20, "0"}}},
      {"line 1e308 apart", {{0, "LINE"}, {10, "-1e308"}, {20, "0"}, {11, "1e308"}, {21, "0"}}},
      {"insert NaN scale",
       {{0, "INSERT"}, {2, "BLK"}, {10, "0"}, {20, "0"}, {41, "NAN"}}},
      {"insert infinite point", {{0, "INSERT"}, {2, "BLK"}, {10, "INF"}, {20, "0"}}},
      {"extrusion NaN",
       {{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "1"}, {210, "NAN"}, {220, "0"}, {230, "1"}}},
  };
  const Groups block = Block("BLK", {{0, "POINT"}, {10, "1"}, {20, "1"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto layer = dxf_test::Open(
        dxf_test::Save(dxf_test::Ascii(Drawing(Concat({c.Entity, line}), {}, block)), "unusable"));
    ASSERT_EQ(layer->Items().size(), 1u);
    EXPECT_EQ(GisVarToStrOrEmpty(layer->Items()[0]->GetField("DXF_TYPE")), "LINE");
    ASSERT_EQ(layer->ReadWarnings().size(), 1u);
    EXPECT_EQ(layer->ReadWarnings()[0].rfind("1 entities left out", 0), 0u)
        << layer->ReadWarnings()[0];
    const TGIS_Extent extent = layer->Extent();
    EXPECT_EQ(extent.XMin, 0);
    EXPECT_EQ(extent.YMax, 1);
  }
  // A sound drawing has no warning.
  auto sound = dxf_test::Open(dxf_test::Save(dxf_test::Ascii(Drawing(line)), "sound"));
  EXPECT_TRUE(sound->ReadWarnings().empty());
}

// Thirteen blocks, each placing the one before ten times: 10^13 copies asked for by a few
// kilobytes. The cap for the file's size holds them to tens of thousands and says so.
TEST(DxfHostileFiles, NestedFanOutStopsAtTheCapForTheFileAndIsReported) {
  Groups blocks = Block("B0", {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
  for (int level = 1; level <= 13; ++level) {
    Groups body;
    for (int i = 0; i < 10; ++i)
      body = Concat({body, Insert("B" + std::to_string(level - 1), i)});
    blocks = Concat({blocks, Block("B" + std::to_string(level), body)});
  }
  const std::string text = dxf_test::Ascii(Drawing(Insert("B13", 0), {}, blocks));
  auto layer = dxf_test::Open(dxf_test::Save(text, "fanout"));
  EXPECT_EQ(static_cast<std::int64_t>(layer->Items().size()),
            cad::BlockExpansion::PlacementCapFor(static_cast<std::int64_t>(text.size())));
  ASSERT_EQ(layer->ReadWarnings().size(), 1u);
  EXPECT_NE(layer->ReadWarnings()[0].find("block copies stopped"), std::string::npos);
}

// A file ending between a code and its value is refused at that line instead of read as
// invented entities.
TEST(DxfHostileFiles, BrokenGroupsAreRefusedAtTheirLine) {
  const struct {
    const char* Text;
    const char* Line;
  } cases[] = {
      {"0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n", "line 8"},
      {"0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n", "line 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      dxf_test::Open(dxf_test::Save(c.Text, "groups"));
      ADD_FAILURE() << "read";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.Message().rfind("0090 File structure error", 0), 0u) << e.Message();
      EXPECT_NE(e.Message().find(c.Line), std::string::npos) << e.Message();
    }
  }
  // Blank lines after the end are no group.
  EXPECT_EQ(OpenOrRefuse(dxf_test::Save(dxf_test::Ascii(Sample()) + "\n", "blank")), 6u);
}

}  // namespace
