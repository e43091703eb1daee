// Multileaders: their leader lines run to the connection point and their doglegs, in the drawing's
// reader against the figures ezdxf reads from the companion DXF, and in our DXF layer.

#include "formats/vector/dwg/dwg_multileader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_reader.h"
#include "formats/vector/dwg/layer_dwg.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "tests/formats/dwg_sample_files.h"
#include "tests/formats/dxf_test_files.h"

namespace {

using Parts = std::vector<std::vector<TGIS_Point3D>>;

// Keeps one inner vector per part, even for a part without points, so part numbers here match
// those of the shape.
Parts PartsOf(const TGIS_Shape& _shape) {
  Parts parts(static_cast<std::size_t>(_shape.GetNumParts()));
  for (int part = 0; part < _shape.GetNumParts(); ++part)
    for (int i = 0; i < _shape.GetPartSize(part); ++i)
      parts[static_cast<std::size_t>(part)].push_back(_shape.GetPoint3D(part, i));
  return parts;
}

// Compares X and Y only, within the tolerance of DwgCoordinatesClose. Parts and points must come
// in the same order as expected.
void ExpectParts(const Parts& _actual, const Parts& _expected) {
  // A failed ASSERT leaves only this helper, before a missing part could be indexed; the calling
  // test carries on with its next statement.
  ASSERT_EQ(_actual.size(), _expected.size());
  for (std::size_t part = 0; part < _expected.size(); ++part) {
    ASSERT_EQ(_actual[part].size(), _expected[part].size()) << part;
    for (std::size_t i = 0; i < _expected[part].size(); ++i) {
      EXPECT_TRUE(DwgCoordinatesClose(_actual[part][i].X, _expected[part][i].X))
          << part << " " << i;
      EXPECT_TRUE(DwgCoordinatesClose(_actual[part][i].Y, _expected[part][i].Y))
          << part << " " << i;
    }
  }
}

// The first shape whose field equals the handle, or null. The layer owns the shape, so the pointer
// must not outlive it. A 32-bit handle fits a double exactly, which makes the == reliable.
const TGIS_Shape* ShapeOf(const TGIS_LayerVector& _layer, const char* _field, double _handle) {
  for (const auto& shape : _layer.Items())
    if (GisVarToDoubleOrZero(shape->GetField(_field)) == _handle) return shape.get();
  return nullptr;
}

// The multileader of each sample as ezdxf reads it from the companion: its text and the text's
// place, the property overrides, landing and dogleg switches and length, and its one leader (the
// connection point, the dogleg's direction) of one line.
struct Sample {
  // Path below the sample folder without an extension: the test adds .dwg for the drawing and .dxf
  // for its companion.
  const char* Drawing;
  std::uint32_t Handle;
  const char* Text;
  // The leader line runs from Vertex to Connection. Direction has to lie along X, since the
  // expected dogleg below keeps the connection's Y.
  TGIS_Point3D TextAt, Connection, Direction, Vertex;
};

// The 2000 and 2004 rows of a drawing hold the same figures, so both versions must read to the
// same result.
const Sample kSamples[] = {
    {"example_2000",
     0x640,
     "xx\\P\\pxt1;xx",
     {-2237.1284406528, 609.2183823688756, 0, 0},
     {-2239.4884406528, 607.2183823688756, 0, 0},
     {1, 0, 0, 0},
     {-2577.704248811191, 142.4285046562727, 0, 0}},
    {"example_2004",
     0x640,
     "xx\\P\\pxt1;xx",
     {-2237.1284406528, 609.2183823688756, 0, 0},
     {-2239.4884406528, 607.2183823688756, 0, 0},
     {1, 0, 0, 0},
     {-2577.704248811191, 142.4285046562727, 0, 0}},
    {"2000/Leader",
     0x732,
     "LEADER",
     {17.76036876255964, 14.63310949558874, 0, 0},
     {18.21036876255964, 14.54310949558873, 0, 0},
     {-1, 0, 0, 0},
     {20.35815762854747, 13.73800829099032, 0, 0}},
    {"2004/Leader",
     0x732,
     "LEADER",
     {17.76036876255964, 14.63310949558874, 0, 0},
     {18.21036876255964, 14.54310949558873, 0, 0},
     {-1, 0, 0, 0},
     {20.35815762854747, 13.73800829099032, 0, 0}},
};
// Compared with EXPECT_EQ, so the length read must be this very double, not merely one close to
// it.
constexpr double kDoglegLength = 0.36;
constexpr std::uint32_t kPropertyOverrides = 279552;

TEST(Multileaders, SamplesReadAndDrawWhatTheCompanionHolds) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.Drawing);
    const std::string path = (DwgSampleFolder() / s.Drawing).string();
    TDWG_Reader reader(path + ".dwg");
    reader.Read();
    EXPECT_EQ(reader.damagedObjects, 0);
    // The cast gives null for an object of another type and keeps a null lookup null, so one check
    // covers both.
    const auto* leader = dynamic_cast<const TDWG_Multileader*>(reader.FindObjectByHandle(s.Handle));
    ASSERT_NE(leader, nullptr);
    // The fields around the leaders and after the text were read in step.
    EXPECT_EQ(leader->text, s.Text);
    EXPECT_TRUE(DwgCoordinatesClose(leader->textLocation.x, s.TextAt.X));
    EXPECT_TRUE(DwgCoordinatesClose(leader->textLocation.y, s.TextAt.Y));
    EXPECT_EQ(leader->propertyOverrides, kPropertyOverrides);
    EXPECT_EQ(leader->landingEnabled, 1);
    EXPECT_EQ(leader->doglegEnabled, 1);
    EXPECT_EQ(leader->landingDistance, kDoglegLength);
    // Asserted rather than expected, because the next line indexes the first root.
    ASSERT_EQ(leader->roots.size(), 1u);
    EXPECT_EQ(leader->roots[0].DoglegLength, kDoglegLength);

    const TGIS_Point3D& c = s.Connection;
    // The leader line comes first, then the dogleg from the connection point. For 2000/Leader the
    // direction is -1, so the dogleg ends at X 18.2104 - 0.36 = 17.8504.
    const Parts expected = {{s.Vertex, c}, {c, {c.X + s.Direction.X * kDoglegLength, c.Y, 0, 0}}};
    TGIS_LayerDWG dwg;
    dwg.SetPath(path + ".dwg");
    dwg.Open();
    const TGIS_Shape* ours = ShapeOf(dwg, "DWG_HANDLE", s.Handle);
    ASSERT_NE(ours, nullptr);
    ExpectParts(PartsOf(*ours), expected);

    TGIS_LayerDXF dxf;
    dxf.SetPath(path + ".dxf");
    dxf.Open();
    const TGIS_Shape* theirs = nullptr;
    // Found by entity type instead of handle; the loop has no break, so the last multileader in
    // the file is the one compared.
    for (const auto& shape : dxf.Items())
      if (GisVarToStrOrEmpty(shape->GetField("DXF_TYPE")) == "MULTILEADER") theirs = shape.get();
    ASSERT_NE(theirs, nullptr);
    ExpectParts(PartsOf(*theirs), expected);
    EXPECT_EQ(GisVarToStrOrEmpty(theirs->GetField("DXF_LAYER")),
              GisVarToStrOrEmpty(ours->GetField("DWG_LAYER")));
  }
}

// An R14 drawing keeps the multileader as a proxy of other data: it is left unread, and the
// drawing reads without a warning.
TEST(Multileaders, R14DrawingsKeepThemAsProxies) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  const std::string path = (DwgSampleFolder() / "r14" / "Leader.dwg").string();
  TDWG_Reader reader(path);
  reader.Read();
  const TDWG_Object* proxy = reader.FindObjectByHandle(0x732);
  ASSERT_NE(proxy, nullptr);
  // The object is known to exist by now, so null here can only mean that it has another type.
  EXPECT_EQ(dynamic_cast<const TDWG_Multileader*>(proxy), nullptr);
  TGIS_LayerDWG dwg;
  dwg.SetPath(path);
  dwg.Open();
  EXPECT_TRUE(dwg.ReadWarnings().empty());
  EXPECT_EQ(ShapeOf(dwg, "DWG_HANDLE", 0x732), nullptr);
}

// Two leaders, one of two lines; doglegs switched off; a multileader without leaders draws
// nothing.
TEST(Multileaders, EveryLeaderLineRunsToItsConnectionPointAndDoglegsFollowTheirSwitch) {
  // The direction (0, 2) is deliberately not of unit length: the dogleg of 0.5 must still end 0.5
  // above the connection point, not 1.
  const auto leader = [](const char* _x, const char* _y, const dxf_test::Groups& _lines) {
    return dxf_test::Concat({{{302, "LEADER{"},
                              {290, "1"},
                              {291, "1"},
                              {10, _x},
                              {20, _y},
                              {30, "0"},
                              {11, "0"},
                              {21, "2"},
                              {31, "0"},
                              {90, "0"},
                              {40, "0.5"}},
                             _lines,
                             {{303, "}"}}});
  };
  // Vertices use the same codes 10, 20 and 30 as the connection point, and 304 also carries the
  // text one level up, so only the nesting tells them apart.
  const auto line = [](const dxf_test::Groups& _vertices) {
    return dxf_test::Concat({{{304, "LEADER_LINE{"}}, _vertices, {{91, "0"}, {305, "}"}}});
  };
  // Code 291 is "1" inside each leader whatever _dogleg says; the one after the context block
  // closes is the switch under test.
  const auto multileader = [](const dxf_test::Groups& _leaders, const char* _dogleg) {
    return dxf_test::Concat({{{0, "MULTILEADER"},
                              {5, "A1"},
                              {8, "NOTES"},
                              {100, "AcDbMLeader"},
                              {300, "CONTEXT_DATA{"},
                              {40, "1"},
                              {10, "9"},
                              {20, "9"},
                              {30, "0"},
                              {290, "1"},
                              {304, "text"},
                              {12, "9"},
                              {22, "9"},
                              {32, "0"}},
                             _leaders,
                             {{301, "}"}, {290, "1"}, {291, _dogleg}, {41, "0.5"}}});
  };
  // The connection point is not among the vertices of either line, so the layer has to append it.
  const dxf_test::Groups two = leader(
      "4", "4",
      dxf_test::Concat({line({{10, "0"}, {20, "0"}, {30, "0"}}),
                        line({{10, "1"}, {20, "0"}, {30, "0"}, {10, "2"}, {20, "1"}, {30, "0"}})}));
  const dxf_test::Groups one = leader("7", "7", line({{10, "6"}, {20, "0"}, {30, "0"}}));
  const auto layer = dxf_test::Open(
      dxf_test::Save(dxf_test::Ascii(dxf_test::Drawing(dxf_test::Concat(
                         {multileader(dxf_test::Concat({two, one}), "1"),
                          multileader(dxf_test::Concat({two, one}), "0"), multileader({}, "1")}))),
                     "multileaders"));
  // Three entities are written but two shapes are expected, as the one without leaders adds none.
  // The order of the other two is kept.
  ASSERT_EQ(layer->Items().size(), 2u);
  const Parts lines = {{{0, 0, 0, 0}, {4, 4, 0, 0}},
                       {{1, 0, 0, 0}, {2, 1, 0, 0}, {4, 4, 0, 0}},
                       {{6, 0, 0, 0}, {7, 7, 0, 0}}};
  // Doglegs follow the lines of all leaders, one per leader: the two lines meeting at (4, 4) share
  // a single dogleg.
  Parts withDoglegs = lines;
  withDoglegs.push_back({{4, 4, 0, 0}, {4, 4.5, 0, 0}});
  withDoglegs.push_back({{7, 7, 0, 0}, {7, 7.5, 0, 0}});
  ExpectParts(PartsOf(*layer->Items()[0]), withDoglegs);
  // With the switch off the lines stay the same and no dogleg parts are added.
  ExpectParts(PartsOf(*layer->Items()[1]), lines);
  EXPECT_EQ(GisVarToStrOrEmpty(layer->Items()[0]->GetField("DXF_LAYER")), "NOTES");
  // The multileader without leaders must be passed over silently, too.
  EXPECT_TRUE(layer->ReadWarnings().empty());
}

}  // namespace
