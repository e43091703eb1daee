// Version 8 designs built by the tests (elements written field by field, zlib streams in a
// compound file of the tests' own writer): what each element type yields with its fields and
// looks, levels and by-level values, the colour table, the model's origin and units, B-spline
// curve headers, texts in both encodings, cells and complex members; a walk of the element
// headers with python3-olefile counts the same shapes; missing and damaged parts fail cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "formats/vector/dgn/compression.h"
#include "formats/vector/dgn/dgn_storage_file.h"
#include "formats/vector/dgn/layer_dgn.h"
#include "foundation/buffered_stream.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "styling/params_area.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "tests/formats/dgn_v8_test_files.h"
#include "tests/formats/shp_test_support.h"
#include "tests/support/command_output.h"

namespace {

using dgn8_test::Bytes;
using dgn8_test::Look;
using ole_test::Node;

const char* const kPython = "/usr/bin/python3";

std::string save(const dgn8_test::Design& _design, const std::string& _name, std::uint32_t _sector = 512) {
  return _design.Write(_sector).Save(shp_test::ScratchDir("dgn8_" + _name) / (_name + ".dgn"));
}

std::unique_ptr<TGIS_LayerDGN> openLayer(const std::string& _path) {
  auto layer = std::make_unique<TGIS_LayerDGN>();
  layer->SetPath(_path);
  layer->Open();
  return layer;
}

std::int64_t field(TGIS_Shape& _shape, const std::string& _name) {
  return GisVarToInt64OrZero(_shape.GetField(_name));
}

std::vector<TGIS_Point3D> points(TGIS_Shape& _shape) {
  std::vector<TGIS_Point3D> result;
  for (int part = 0; part < _shape.GetNumParts(); ++part)
    for (int i = 0; i < _shape.GetPartSize(part); ++i) result.push_back(_shape.GetPoint3D(part, i));
  return result;
}

std::vector<TGIS_Shape*> walk(TGIS_LayerDGN& _layer) {
  std::vector<TGIS_Shape*> shapes;
  for (_layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !_layer.CursorEof(0);
       _layer.CursorNext(0))
    shapes.push_back(_layer.CursorShape(0));
  return shapes;
}

// Colour table entry 4 is (10, 20, 30); level 5 draws in style 2, weight 3, colour 3; level 6
// hides what takes its values.
dgn8_test::Design sampleDesign() {
  using namespace dgn8_test;
  Design d;
  Bytes rgb(768, 0);
  rgb[12] = 10;
  rgb[13] = 20;
  rgb[14] = 30;
  d.Tables = {Node::Stream("tables", ElementStream({ColorTable(rgb), Level(5, true, 2, 3, 3),
                                                    Level(6, false, 0, 0, 0), Level(5, true, 0, 9, 9)})),
              // Graphic elements among the tables are not read.
              Node::Stream("other", ElementStream({Line({}, {{1, 1}, {2, 2}})}))};
  // Origin (100, 200), ten storage units per master unit.
  d.Header = ModelHeader(100, 200, 0, 10, 1);
  const std::uint32_t byLevel = 0xFFFFFFFF;
  const double pi = std::numbers::pi;
  d.Graphics = {
      Node::Stream("g1",
                   ElementStream({
                       Line({7, 2, 1, 0}, {{100, 200}, {200, 400}}, DatabaseLinkage(3, 0x12345678)),  // 1
                       Line({7}, {{300, 300}, {300, 300}}),                                            // 2
                       Line({5, 0, byLevel}, {{100, 200}, {110, 200}}),                                // 3
                       Line({9, 0, byLevel}, {{100, 200}, {110, 200}}),                                // 4
                       Line({7, 0, 0, 0, true}, {{100, 200}, {110, 200}}),         // invisible
                       Line({6, byLevel, 0}, {{100, 200}, {110, 200}}),            // hidden level
                       PointList(4, {7, 3}, {{100, 200}, {110, 200}, {110, 210}}),  // 5
                       PointList(6, {7, 3}, {{100, 200}, {110, 200}, {110, 210}, {100, 200}},
                                 FillLinkage(3)),                                   // 6
                       PointList(11, {7}, {{0, 0}, {0, 0}, {100, 200}, {110, 200}, {9, 9}, {9, 9}}),  // 7
                       Ellipse({7}, false, 0, 0, 20, 10, 0, 100, 200),              // 8
                       Ellipse({7}, true, 0, pi / 3, 10, 10, 0, 100, 200),          // 9
                       Text({7, 3}, 12, pi / 4, 110, 210, {0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}),  // 10
                       Text({7}, 1, 0, 110, 210, {0xFF, 0xFE, 0x01, 0x00, 0x41, 0x42}),            // 11
                       PointList(21, {7}, {{100, 200}, {200, 200}}),  // poles alone: nothing
                       CurveHeader({7}, 0x20000, 3),                  // 12: 5 poles, 26 points
                       PointList(21, {7}, {{100, 200}, {110, 200}, {120, 210}, {130, 200}, {140, 200}}),
                   })),
      // The prefix only: no elements.
      Node::Stream("g2", Bytes(16, 0xAB)),
      Node::Stream("g3",
                   ElementStream({
                       ComplexHeader(12, {7}, 3, FillLinkage(3)),
                       PointList(4, {7}, {{100, 200}, {110, 200}}),  // 13
                       PointList(4, {7}, {{110, 200}, {120, 200}}),  // 14
                       PointList(4, {7}, {{120, 200}, {130, 210}}),  // 15
                       Cell({7}, 1, 150, 250),
                       Line({7}, {{100, 200}, {120, 200}}, DatabaseLinkage(4, 44)),  // 16
                       PointList(4, {7, 0, 0, 0, false, true}, {{100, 200, 5}, {110, 200, 7}}),  // 17
                   })),
  };
  return d;
}

TEST(DgnV8Layer, ElementsBecomeShapesWithTheirFieldsAndLooks) {
  for (std::uint32_t sector : {512u, 4096u}) {
    SCOPED_TRACE(sector);
    auto layer = openLayer(save(sampleDesign(), "sample" + std::to_string(sector), sector));
    EXPECT_EQ(layer->FileInfo(), "MicroStation Native Format (DGN)");
    const std::vector<TGIS_Shape*> shapes = walk(*layer);
    ASSERT_EQ(shapes.size(), 18u);
    for (std::size_t i = 0; i < shapes.size(); ++i) EXPECT_EQ(shapes[i]->Uid(), static_cast<int>(i + 1));
    EXPECT_EQ(layer->GetLastUid(), 18);

    TGIS_Shape& line = *shapes[0];
    EXPECT_EQ(line.ShapeType(), gisShapeTypeArc);
    const std::vector<TGIS_Point3D> ends = points(line);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_DOUBLE_EQ(ends[1].X, 10);  // (200 - 100) / 10
    EXPECT_DOUBLE_EQ(ends[1].Y, 20);
    EXPECT_EQ(field(line, "DGN_LEVEL"), 7);
    EXPECT_EQ(field(line, "DGN_COLOR"), 3);
    EXPECT_EQ(field(line, "DGN_WEIGHT"), 2);
    EXPECT_EQ(field(line, "DGN_ENT_00"), 3);
    EXPECT_EQ(field(line, "DGN_LNK_00"), 0x12345678);
    EXPECT_EQ(shapes[1]->ShapeType(), gisShapeTypePoint);

    // By level: the level's record gives colour 3 (index 4), weight 3 and style 2 ...
    EXPECT_EQ(field(*shapes[2], "DGN_COLOR"), 4);
    EXPECT_EQ(field(*shapes[2], "DGN_WEIGHT"), 4);
    EXPECT_EQ(field(*shapes[2], "DGN_STYLE"), 2);
    EXPECT_EQ(shapes[2]->Params().Line().Color(), GisMakeRGBColor(10, 20, 30));
    // ... and a level without a record colour index 1 and weight 0.
    EXPECT_EQ(field(*shapes[3], "DGN_COLOR"), 1);
    EXPECT_EQ(field(*shapes[3], "DGN_WEIGHT"), 1);

    EXPECT_EQ(points(*shapes[4]).size(), 3u);
    EXPECT_EQ(shapes[5]->ShapeType(), gisShapeTypePolygon);
    EXPECT_EQ(shapes[5]->Params().Area().Pattern(), bsSolid);
    EXPECT_EQ(shapes[5]->Params().Area().Color(), GisMakeRGBColor(10, 20, 30));
    EXPECT_EQ(points(*shapes[6]).size(), 2u);   // a curve without its guide points
    EXPECT_EQ(points(*shapes[7]).size(), 91u);  // an ellipse, in steps of 4 degrees
    EXPECT_EQ(points(*shapes[8]).size(), 16u);  // an arc of a sixth of a turn

    for (TGIS_Shape* text : {shapes[9], shapes[10]}) {
      EXPECT_EQ(text->ShapeType(), gisShapeTypePoint);
      EXPECT_EQ(GisVarToStrOrEmpty(text->GetField("DGN_LABEL")), "AB");
      EXPECT_EQ(text->Params().Marker().Size(), 0);
    }
    EXPECT_NEAR(GisVarToDoubleOrZero(shapes[9]->GetField("DGN_LABEL_ANGLE")), -std::numbers::pi / 4, 1e-12);
    EXPECT_NEAR(shapes[9]->Params().Labels().Rotate(), -std::numbers::pi / 4, 1e-12);
    EXPECT_TRUE(shapes[9]->Params().Labels().Position().Contains(gisLabelPositionUpRight));

    // The curve header's factor 3, plus 2 for its flags, times 5 poles: 25 segments.
    EXPECT_EQ(points(*shapes[11]).size(), 26u);

    // The complex chain's members stay lines of their own, and after the last of them comes one
    // line that unites them, drawn in the colour of the header's fill linkage.
    for (std::size_t i = 12; i < 15; ++i) EXPECT_EQ(shapes[i]->ShapeType(), gisShapeTypeArc);
    TGIS_Shape& united = *shapes[15];
    EXPECT_EQ(united.ShapeType(), gisShapeTypeArc);
    EXPECT_EQ(united.GetNumParts(), 1);
    const std::vector<TGIS_Point3D> chain = points(united);
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(std::min(chain.front().X, chain.back().X), 0);
    EXPECT_EQ(std::max(chain.front().X, chain.back().X), 3);
    EXPECT_EQ(united.Params().Line().Color(), GisMakeRGBColor(10, 20, 30));
    EXPECT_EQ(shapes[14]->Params().Line().Color(), shapes[0]->Params().Line().Color());
    EXPECT_EQ(field(*shapes[16], "DGN_ENT_00"), 4);
    const std::vector<TGIS_Point3D> raised = points(*shapes[17]);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_DOUBLE_EQ(raised[1].Z, 0.7);
    EXPECT_EQ(shapes[17]->Dimension(), gisDimensionXYZ);
  }
}

// A design handed to the layer as a stream is read from the stream's start instead of the file
// at the path (none, or one that is not there), and names the path in its errors.
TEST(DgnV8Layer, DesignsReadFromAStreamInsteadOfAFile) {
  for (const char* path : {"", "/no/such/folder/design.dgn"}) {
    SCOPED_TRACE(path);
    TGIS_MemoryStream memory(sampleDesign().Write().File);
    memory.Seek(0, TGIS_SeekOrigin::End);
    TGIS_BufferedStream stream(&memory);
    TGIS_LayerDGN layer;
    layer.SetPath(path);
    layer.SetStream(&stream);
    layer.Open();
    const std::vector<TGIS_Shape*> shapes = walk(layer);
    ASSERT_EQ(shapes.size(), 18u);
    const std::vector<TGIS_Point3D> ends = points(*shapes[0]);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_DOUBLE_EQ(ends[1].X, 10);
    EXPECT_DOUBLE_EQ(ends[1].Y, 20);
    EXPECT_EQ(GisVarToStrOrEmpty(shapes[9]->GetField("DGN_LABEL")), "AB");
    EXPECT_EQ(points(*shapes[11]).size(), 26u);
  }
  // Without its non-model storage.
  ole_test::Layout layout = ole_test::Writer().Write({ole_test::Node::Dir("Dgn-Md", {})});
  TGIS_MemoryStream memory(layout.File);
  TGIS_BufferedStream stream(&memory);
  TGIS_LayerDGN layer;
  layer.SetPath("/no/such/folder/design.dgn");
  layer.SetStream(&stream);
  try {
    layer.Open();
    FAIL() << "opened";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(std::string(e.what()), "0091 File \"/no/such/folder/design.dgn\" has no entry: Dgn^Nm");
  }
}

TEST(DgnV8Layer, OnlyTheSevenDigitStyleTakesTheLevelsValues) {
  // Level 5's record draws in style 2, weight 3, colour 3. A style of 0x7FFFFFFF (eight digits) is
  // a style of its own, not "by level", so explicit weight and colour stay as stored.
  dgn8_test::Design d = sampleDesign();
  d.Graphics = {Node::Stream(
      "g", dgn8_test::ElementStream({
               dgn8_test::Line({5, 1, 1, 0x07FFFFFF}, {{100, 200}, {110, 200}}),
               dgn8_test::Line({5, 1, 1, 0x7FFFFFFF}, {{100, 200}, {110, 200}}),
           }))};
  auto layer = openLayer(save(d, "styles"));
  const std::vector<TGIS_Shape*> shapes = walk(*layer);
  ASSERT_EQ(shapes.size(), 2u);
  const struct {
    std::int64_t style, weight, color;
  } expected[] = {{2, 4, 4}, {0x7FFFFFFF, 2, 2}};
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(field(*shapes[i], "DGN_STYLE"), expected[i].style);
    EXPECT_EQ(field(*shapes[i], "DGN_WEIGHT"), expected[i].weight);
    EXPECT_EQ(field(*shapes[i], "DGN_COLOR"), expected[i].color);
  }
}

TEST(DgnV8Layer, PythonWalkOfTheElementHeadersCountsTheSameShapes) {
  const std::string path = save(sampleDesign(), "counted");
  auto layer = openLayer(path);
  std::map<TGIS_ShapeType, int> kinds;
  for (TGIS_Shape* shape : walk(*layer)) ++kinds[shape->ShapeType()];
  if (std::system((std::string(kPython) + " -c 'import olefile' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "python3-olefile is not installed";
  char expected[96];
  std::snprintf(expected, sizeof expected, "points %d lines %d areas %d\n", kinds[gisShapeTypePoint],
                kinds[gisShapeTypeArc], kinds[gisShapeTypePolygon]);
  EXPECT_EQ(test_support::CommandOutput(std::string(kPython) + " " + CORVAXA_SOURCE_DIR +
                                        "/tests/formats/dgn_v8_count.py " + path),
            expected);
}

std::string openError(const dgn8_test::Design& _design, const std::string& _name,
                      const std::function<void(ole_test::Layout&)>& _damage = {}) {
  ole_test::Layout layout = _design.Write();
  if (_damage) _damage(layout);
  const std::string path = layout.Save(shp_test::ScratchDir("dgn8_" + _name) / (_name + ".dgn"));
  try {
    openLayer(path);
  } catch (const EGIS_Exception& e) {
    return std::string(e.what()) + "|" + path;
  }
  return "opened";
}

TEST(DgnV8Layer, MissingPartsAndDamageFailCleanly) {
  using namespace dgn8_test;
  // A missing storage is named.
  {
    Design d = sampleDesign();
    ole_test::Layout layout = ole_test::Writer().Write(
        {Node::Dir("Dgn-Md", {Node::Dir("#000000", {Node::Stream("Dgn~Mh", d.Header), Node::Dir("Dgn^G", {})})})});
    const std::string path = layout.Save(shp_test::ScratchDir("dgn8_missing") / "missing.dgn");
    try {
      openLayer(path);
      FAIL() << "opened";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(std::string(e.what()), "0091 File \"" + path + "\" has no entry: Dgn^Nm");
    }
  }
  const auto expectCorrupt = [](const std::string& _outcome) {
    const std::string path = _outcome.substr(_outcome.find('|') + 1);
    EXPECT_EQ(_outcome.substr(0, _outcome.find('|')), "0034 File \"" + path + "\" has wrong format or was corrupted");
  };
  struct Case {
    const char* name;
    std::function<void(Design&)> change;
  };
  const std::vector<Case> cases = {
      // Twenty megabytes of zeros from some twenty kilobytes: over a thousand times its size.
      {"bomb", [](Design& d) { d.Graphics.push_back(Node::Stream("bomb", [] {
          Bytes s(16, 0);
          const Bytes packed = Deflate(Bytes(20 << 20, 0));
          s.insert(s.end(), packed.begin(), packed.end());
          return s;
        }())); }},
      {"damaged zlib", [](Design& d) {
         Bytes s = ElementStream({Line({7}, {{1, 1}, {2, 2}})});
         // After the zlib header, a block of the reserved type.
         for (std::size_t i = 18; i < s.size(); ++i) s[i] = 0xFF;
         d.Graphics.push_back(Node::Stream("bad", s));
       }},
      {"element past the stream", [](Design& d) {
         Bytes e = Line({7}, {{1, 1}, {2, 2}});
         e[8] = 0xFF;  // many more words than the stream holds
         d.Graphics.push_back(Node::Stream("cut", ElementStream({e})));
       }},
      {"short model header", [](Design& d) { d.Header = Deflate(Bytes(100, 0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Design d = sampleDesign();
    c.change(d);
    expectCorrupt(openError(d, c.name));
  }
  // A loop in the compound file's FAT.
  expectCorrupt(openError(sampleDesign(), "fat_loop", [](ole_test::Layout& l) {
    for (std::uint32_t s = 0; s < 4; ++s) l.Put32(l.FatEntryOffset(s), s);
  }));
}

TEST(DgnV8Layer, UnsignedColoursUnitlessHeadersAndLinkageCap) {
  using namespace dgn8_test;
  Design d;
  Bytes rgb(768, 0);
  rgb[765] = 200;  // entry 255
  rgb[766] = 100;
  rgb[767] = 50;
  d.Tables = {Node::Stream("tables", ElementStream({ColorTable(rgb)}))};
  // Units multiplying to 0 leave coordinates unscaled.
  d.Header = ModelHeader(0, 0, 0, 0, 5);
  Bytes many;
  for (unsigned i = 0; i < 300; ++i) {
    const Bytes one = DatabaseLinkage(i, i);
    many.insert(many.end(), one.begin(), one.end());
  }
  d.Graphics = {Node::Stream("g", ElementStream({
                                      // Stored colour 0xFFFFFFFE: index 0xFFFFFFFF wraps to entry 255.
                                      Line({7, 0xFFFFFFFE, 0}, {{100, 200}, {300, 400}}, many),
                                  }))};
  auto layer = openLayer(save(d, "decisions"));
  const std::vector<TGIS_Shape*> shapes = walk(*layer);
  ASSERT_EQ(shapes.size(), 1u);
  TGIS_Shape& line = *shapes[0];
  EXPECT_EQ(field(line, "DGN_COLOR"), 0xFFFFFFFFll);
  EXPECT_EQ(line.Params().Line().Color(), GisMakeRGBColor(200, 100, 50));
  // Weight 0 without a viewer still draws one twip wide.
  EXPECT_EQ(line.Params().Line().Width(), 1);
  EXPECT_DOUBLE_EQ(points(line)[1].X, 300);
  // 256 linkages are kept, the rest passed over.
  EXPECT_GE(layer->FindField("DGN_LNK_FF"), 0);
  EXPECT_LT(layer->FindField("DGN_LNK_100"), 0);
  EXPECT_EQ(field(line, "DGN_ENT_FF"), 255);
}

// Numbers that are no numbers and counts past their element: what can be read is, and each
// kind of damage is said once.
TEST(DgnV8Layer, DamagedNumbersAndCountsAreReported) {
  using namespace dgn8_test;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto warned = [](const TGIS_LayerDGN& _layer, const std::string& _text) {
    return std::any_of(_layer.ReadWarnings().begin(), _layer.ReadWarnings().end(),
                       [&](const std::string& _w) { return _w.find(_text) != std::string::npos; });
  };
  {
    Design d;
    d.Header = ModelHeader(0, 0, 0, nan, 1);
    d.Graphics = {Node::Stream("g", ElementStream({Line({7}, {{1, 2}, {3, 4}})}))};
    auto layer = openLayer(save(d, "nan_units"));
    EXPECT_EQ(walk(*layer).size(), 1u);
    EXPECT_TRUE(warned(*layer, "units or origin are not usable numbers"));
  }
  {
    Design d;
    Bytes counted = PointList(4, {7}, {{0, 0}, {10, 0}, {10, 10}});
    counted[108] = 0xFF;  // the point count: 255 declared, 3 held
    d.Graphics = {Node::Stream("g", ElementStream({Line({7}, {{nan, 2}, {3, 4}}), counted,
                                                   Line({7}, {{1, 1}, {2, 2}})}))};
    auto layer = openLayer(save(d, "nan_points"));
    const std::vector<TGIS_Shape*> shapes = walk(*layer);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(points(*shapes[1]).size(), 3u);
    EXPECT_TRUE(warned(*layer, "1 points are not numbers"));
    EXPECT_TRUE(warned(*layer, "1 elements declare more points or characters than they hold"));
  }
}

// An element stream whose size is damaged: a version 3 file keeps only its low half (2^63 reads
// as 0) and says the stream lost its elements; a version 4 size of 2^64 - 1 is refused, not
// taken for an empty stream.
TEST(DgnV8Layer, DamagedStreamSizesAreNeverEmptyStreams) {
  using namespace dgn8_test;
  Design d;
  d.Graphics = {Node::Stream("g", ElementStream({Line({7}, {{1, 2}, {3, 4}})})),
                Node::Stream("h", ElementStream({Line({7}, {{5, 6}, {7, 8}})}))};
  ole_test::Layout v3 = d.Write(512);
  const std::uint64_t entry = v3.EntryOffset(v3.EntryOf("Dgn-Md/#000000/Dgn^G/g"));
  v3.Put32(entry + 120, 0);
  v3.Put32(entry + 124, 0x80000000u);
  auto layer = openLayer(v3.Save(shp_test::ScratchDir("dgn8_size") / "v3.dgn"));
  EXPECT_EQ(walk(*layer).size(), 1u);
  ASSERT_EQ(layer->ReadWarnings().size(), 1u);
  EXPECT_NE(layer->ReadWarnings()[0].find("1 element streams are shorter than their prefix"),
            std::string::npos);

  ole_test::Layout v4 = d.Write(4096);
  const std::uint64_t wide = v4.EntryOffset(v4.EntryOf("Dgn-Md/#000000/Dgn^G/g"));
  v4.Put32(wide + 120, 0xFFFFFFFFu);
  v4.Put32(wide + 124, 0xFFFFFFFFu);
  EXPECT_THROW(openLayer(v4.Save(shp_test::ScratchDir("dgn8_size") / "v4.dgn")), EGIS_Exception);
}

// A model header stream that inflates to far more than its values: only its first bytes are
// inflated.
TEST(DgnV8Layer, AHugeModelHeaderIsInflatedOnlyAsFarAsItIsRead) {
  using namespace dgn8_test;
  Design d;
  Bytes plain(std::size_t{16} << 20, 0);
  Bytes values;
  PutDouble(values, 10);
  PutDouble(values, 1);
  std::copy(values.begin(), values.end(), plain.begin() + 4324);
  d.Header = Deflate(plain);
  d.Graphics = {Node::Stream("g", ElementStream({Line({7}, {{10, 20}, {30, 40}})}))};
  plain = Bytes();
  auto layer = openLayer(save(d, "header_bomb", 4096));
  const std::vector<TGIS_Shape*> shapes = walk(*layer);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_DOUBLE_EQ(points(*shapes[0])[1].X, 3);
  EXPECT_TRUE(layer->ReadWarnings().empty());
}

// A complex chain of thousands of crossing members: the members are read, and the chain is not
// united from them (its cost grows with the square of the members), with a warning.
TEST(DgnV8Layer, ComplexChainsOfTooManyMembersKeepTheirMembers) {
  using namespace dgn8_test;
  std::vector<Bytes> elements = {ComplexHeader(12, {7}, 3000)};
  for (int i = 0; i < 3000; ++i)
    elements.push_back(Line({7}, {{static_cast<double>(i), 0}, {static_cast<double>(3000 - i), 100}}));
  Design d;
  d.Graphics = {Node::Stream("g", ElementStream(elements))};
  auto layer = openLayer(save(d, "wide_complex"));
  EXPECT_EQ(walk(*layer).size(), 3000u);
  ASSERT_EQ(layer->ReadWarnings().size(), 1u);
  EXPECT_NE(layer->ReadWarnings()[0].find("without their united shape"), std::string::npos);
}

TEST(DgnV8Compression, BufferAndStreamInflateWithinTheirCaps) {
  Bytes plain(100000);
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 / 13);
  const Bytes packed = dgn8_test::Deflate(plain);
  std::vector<std::uint8_t> out(200000, 0xEE);
  std::int64_t count = 0;
  DecompressZBuffer(packed.data(), static_cast<std::int64_t>(packed.size()), out, count);
  EXPECT_EQ(count, 100000);
  EXPECT_EQ(out.size(), 200000u);  // never shortened
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), out.begin()));

  TGIS_MemoryStream source(packed);
  source.SetPosition(500);
  const std::unique_ptr<TGIS_MemoryStream> inflated = DecompressZStream(&source);
  EXPECT_EQ(inflated->Bytes(), plain);
  EXPECT_EQ(inflated->Position(), inflated->Size());
  EXPECT_EQ(DecompressZStream(nullptr), nullptr);

  try {
    DecompressZBuffer(plain.data(), 100, out, count, "x.dgn");
    FAIL() << "plain bytes inflated";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(std::string(e.what()), "0034 File \"x.dgn\" has wrong format or was corrupted");
  }
}

TEST(DgnV8Compression, StorageFileInflatesItsStreamsAndNamesItselfInErrors) {
  const std::string path = save(sampleDesign(), "inflate");
  T_StorageFile file;
  EXPECT_EQ(file.DecompressStream(nullptr), nullptr);
  file.OpenStorageFile(path);
  const Bytes plain = {1, 2, 3, 4, 5};
  TGIS_MemoryStream packed(dgn8_test::Deflate(plain));
  EXPECT_EQ(file.DecompressStream(&packed)->Bytes(), plain);
  TGIS_MemoryStream damaged(plain);
  try {
    (void)file.DecompressStream(&damaged);
    FAIL() << "plain bytes inflated";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "0034 File \"" + path + "\" has wrong format or was corrupted");
  }
}

}  // namespace

namespace {

// A small file whose streams inflate to many line elements, or to many megabytes of elements:
// the design is read up to its shape or byte cap, in file order, and the layer says that the
// rest was left out (also for --info, which only opens the layer).
TEST(DgnV8Layer, CapsBoundADesignOfManyElements) {
  using namespace dgn8_test;
  const Bytes line = Line({7}, {{1, 2}, {3, 4}});
  Design d;
  for (const char* name : {"a", "b"})
    d.Graphics.push_back(Node::Stream(name, ElementStream(std::vector<Bytes>(30000, line))));
  auto layer = openLayer(save(d, "many_lines"));
  EXPECT_EQ(layer->Items().size(), 50000u);
  ASSERT_EQ(layer->ReadWarnings().size(), 1u);
  EXPECT_NE(layer->ReadWarnings()[0].find("more than 50000 shapes"), std::string::npos)
      << layer->ReadWarnings()[0];

  // Forty megabytes of elements that make no shape between two lines: the second is past the cap.
  Design bulky;
  std::vector<Bytes> elements{line};
  elements.insert(elements.end(), 40, Element(66, false, {}, Bytes(1 << 20, 0)));
  bulky.Graphics.push_back(Node::Stream("a", ElementStream(elements)));
  bulky.Graphics.push_back(Node::Stream("b", ElementStream({line})));
  auto cut = openLayer(save(bulky, "bulky"));
  EXPECT_EQ(cut->Items().size(), 1u);
  EXPECT_EQ(cut->ReadWarnings().size(), 1u);

  Design small;
  small.Graphics.push_back(Node::Stream("a", ElementStream(std::vector<Bytes>(1000, line))));
  auto whole = openLayer(save(small, "some_lines"));
  EXPECT_EQ(whole->Items().size(), 1000u);
  EXPECT_TRUE(whole->ReadWarnings().empty());
}

}  // namespace
