// The design file layer on files written element by element: opening by signature, what each
// element type yields with its fields, cells, complex elements, linkage fields, the class
// filter, units, colour tables, access by uid across bookmarks and interleaved cursors.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

#include "formats/vector/dgn/layer_dgn.h"
#include "formats/vector/vector_layers.h"
#include "foundation/buffered_stream.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "styling/params_area.h"
#include "styling/params_label.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "tests/formats/dgn_test_files.h"
#include "tests/formats/shp_test_support.h"
#include "tests/support/command_output.h"
#include "viewer/layers/layer_registry.h"

namespace fs = std::filesystem;

namespace {

using dgn_test::Bytes;
using dgn_test::DesignFile;
using dgn_test::Link;
using dgn_test::Look;

// Plain values copied out of a shape, so results from one pass can still be compared after the
// cursor has moved on or another pass has begun.
struct Seen {
  int uid;
  TGIS_ShapeType type;
  std::vector<TGIS_Point3D> points;
  std::int64_t level;
};

// An exception from Open passes straight through to the caller; the wrong-format case in
// OpensBySignature catches it around this call.
std::unique_ptr<TGIS_LayerDGN> openLayer(const std::string& _path) {
  auto layer = std::make_unique<TGIS_LayerDGN>();
  layer->SetPath(_path);
  layer->Open();
  return layer;
}

// The name goes into both the folder and the file, so "cells" gives dgn_cells/cells.dgn and tests
// that use different names don't overwrite each other's designs.
std::string save(const DesignFile& _file, const std::string& _name) {
  return _file.Save(shp_test::ScratchDir("dgn_" + _name) / (_name + ".dgn"));
}

// The points of all parts go into one list in part order, so part boundaries are lost; a count
// such as 4 is the total over the whole shape.
Seen seen(TGIS_Shape& _shape) {
  Seen s{_shape.Uid(), _shape.ShapeType(), {}, GisVarToInt64OrZero(_shape.GetField("DGN_LEVEL"))};
  for (int part = 0; part < _shape.GetNumParts(); ++part)
    for (int i = 0; i < _shape.GetPartSize(part); ++i) s.points.push_back(_shape.GetPoint3D(part, i));
  return s;
}

// Runs one complete pass with no limit on extent or query and leaves the cursor at its end. The
// result is in the order the cursor yields shapes, which is not uid order once complex elements
// occur.
std::vector<Seen> walk(TGIS_LayerDGN& _layer, std::int32_t _cursor = 0) {
  std::vector<Seen> result;
  for (_layer.CursorFirst(_cursor, false, GisMakeMaxExtent(), "", nullptr, "", true);
       !_layer.CursorEof(_cursor); _layer.CursorNext(_cursor))
    result.push_back(seen(*_layer.CursorShape(_cursor)));
  return result;
}

// Coordinates are compared exactly, because both sides come from the same stored bytes by the same
// arithmetic. Level and Z are not compared. The ASSERT on the sizes leaves only this helper, not
// the calling test, and keeps the loop from indexing past the shorter list.
void expectSame(const Seen& _a, const Seen& _b) {
  EXPECT_EQ(_a.uid, _b.uid);
  EXPECT_EQ(_a.type, _b.type) << _a.uid;
  ASSERT_EQ(_a.points.size(), _b.points.size()) << _a.uid;
  for (std::size_t i = 0; i < _a.points.size(); ++i) {
    EXPECT_EQ(_a.points[i].X, _b.points[i].X);
    EXPECT_EQ(_a.points[i].Y, _b.points[i].Y);
  }
}

std::int64_t field(TGIS_Shape& _shape, const std::string& _name) {
  return GisVarToInt64OrZero(_shape.GetField(_name));
}

// Builds the data of an ellipse or arc in stored order: axes, rotation, centre. An arc has its
// start and sweep angle in front; for an ellipse these two arguments are ignored. Angles count
// 360000 to a degree, so a quarter turn is 32,400,000.
Bytes ellipseData(bool _arc, std::int32_t _start, std::uint32_t _sweep, double _a, double _b,
                  std::int32_t _rotation, double _cx, double _cy) {
  Bytes d;
  if (_arc) {
    dgn_test::PutLong(d, _start);
    // The sweep is taken unsigned so that a bare top bit, 0x80000000, can be passed; the cast
    // keeps the bit pattern.
    dgn_test::PutLong(d, static_cast<std::int32_t>(_sweep));
  }
  dgn_test::PutDouble(d, _a);
  dgn_test::PutDouble(d, _b);
  dgn_test::PutLong(d, _rotation);
  dgn_test::PutDouble(d, _cx);
  dgn_test::PutDouble(d, _cy);
  return d;
}

TEST(DgnLayer, OpensBySignature) {
  struct Case {
    DesignFile file;
    bool is3d;
    bool cellLibrary;
  };
  // The file builders are stored in the cases and filled in place afterwards, so the header calls
  // must address the elements of this vector.
  std::vector<Case> cases;
  cases.push_back({DesignFile(false), false, false});
  cases.push_back({DesignFile(true), true, false});
  cases.push_back({DesignFile(false), false, true});
  cases[0].file.Header(1, 1);
  cases[1].file.Header(1, 1);
  cases[2].file.CellLibraryStart();
  // The 2D and 3D designs differ in the first byte only; the cell library already differs in the
  // second.
  const std::string signatures[] = {"08 09 FE 02", "C8 09 FE 02", "08 05 17 00"};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Bytes bytes = cases[i].file.Finish();
    char text[16];
    // Four bytes as two-digit hex with blanks take 11 characters and the terminator, which fits
    // the 16 reserved.
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", bytes[0], bytes[1], bytes[2], bytes[3]);
    EXPECT_EQ(text, signatures[i]);
    auto layer = openLayer(save(cases[i].file, "sig" + std::to_string(i)));
    EXPECT_EQ(layer->Is3D(), cases[i].is3d);
    EXPECT_EQ(layer->IsCellFile(), cases[i].cellLibrary);
    EXPECT_EQ(layer->GetDefaultDimension(), cases[i].is3d ? gisDimensionXYZ : gisDimensionXY);
    EXPECT_EQ(layer->FileInfo(), "MicroStation Native Format (DGN)");
    for (const char* name : {"DGN_LEVEL", "DGN_LABEL", "DGN_LABEL_ANGLE", "DGN_COLOR", "DGN_STYLE", "DGN_WEIGHT"})
      EXPECT_GE(layer->FindField(name), 0) << name;
    // Without shapes: the last uid is 0, and the next new one 1.
    EXPECT_EQ(layer->GetLastUid(), 0);
    EXPECT_EQ(layer->GetNewUid(), 1);
  }

  const fs::path dir = shp_test::ScratchDir("dgn_text");
  const std::string text = DesignFile::SaveBytes(dir / "notes.dgn", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  // The whole message is compared, path included. FAIL is reached only if nothing was thrown, and
  // any other exception type fails the test by escaping.
  try {
    openLayer(text);
    FAIL() << "a text file opened";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(std::string(e.what()), "0034 File \"" + text + "\" has wrong format or was corrupted");
  }
}

TEST(DgnLayer, RegisteredForDgnFiles) {
  formats::RegisterVectorLayers();
  DesignFile file;
  file.Header(1, 1).Line({}, {{0, 0}, {5, 5}});
  auto layer = GisCreateLayer("d", save(file, "registered"));
  // The cast gives null both when no layer was created and when it is of another class, so one
  // check covers both.
  ASSERT_NE(dynamic_cast<TGIS_LayerDGN*>(layer.get()), nullptr);
}

TEST(DgnLayer, ElementsBecomeShapesWithTheirFields) {
  // 10 sub-units per master, 100 UORs per sub-unit: 1000 storage units per master unit, and the
  // global origin at (1000, 2000) storage units.
  DesignFile file;
  file.Header(10, 100, 1000, 2000);
  // The braces give level, colour, weight and style in this order, and a fifth value, where
  // present, is the class. Values left out keep their defaults.
  file.Line({3, 4, 2, 5}, {{1000, 2000}, {3000, 6000}});                   // uid 1: line
  // Both ends coincide, which turns the line into a point.
  file.Line({4, 9}, {{5000, 5000}, {5000, 5000}});                         // uid 2: point
  file.PointList(4, {5}, {{1000, 2000}, {2000, 2000}, {2000, 3000}});       // uid 3: line string
  file.PointList(6, {6, 1}, {{1000, 2000}, {3000, 2000}, {3000, 4000}, {1000, 2000}}, {}, false, 2);
  // The first two and last two points of a curve only steer its ends, so six stored points yield
  // the two in the middle.
  file.PointList(11, {7}, {{0, 0}, {0, 0}, {1000, 2000}, {2000, 2000}, {9, 9}, {9, 9}});  // curve
  file.PointList(11, {7}, {{0, 0}, {0, 0}, {9, 9}, {9, 9}});               // uid 6: empty curve
  file.Graphic(15, {8}, ellipseData(false, 0, 0, 2000, 1000, 0, 1000, 2000));       // uid 7
  file.Graphic(16, {8}, ellipseData(true, 0, 90 * 360000u, 1000, 1000, 0, 1000, 2000));  // uid 8
  // A sweep with nothing but the top bit set is expected to give 91 points, the same as the full
  // ellipse of uid 7, and not an empty arc.
  file.Graphic(16, {8}, ellipseData(true, 0, 0x80000000u, 1000, 1000, 0, 1000, 2000));   // uid 9
  // The half degree is there to show that the label angle loses its fraction: 45.5 is stored, and
  // -45 is expected, with the sign turned round.
  file.Text({9, 4}, 12, static_cast<std::int32_t>(45.5 * 360000), 2000, 3000, {'H', 'i'});  // uid 10
  file.Text({9}, 1, 0, 2000, 3000, {0xFF, 0xFD, 0x41, 0x00, 0x42, 0x82});  // uid 11: 16-bit text
  file.Text({9}, 1, 0, 2000, 3000, {});                                    // uid 12: empty text
  file.Graphic(21, {10}, Bytes{0, 0});                                     // no poles: nothing
  file.Graphic(3, {1}, file.Points({{0, 0}, {9, 9}}), {}, false, true);    // deleted: nothing
  // The two elements before this one yield no shape and use up no uid, which is why the count goes
  // on from 12 to 13.
  file.PointList(21, {10}, {{1000, 2000}, {9000, 2000}});                  // uid 13: B-spline
  file.Line({0}, {{0, 0}, {1000, 1000}});  // uid 14: level 0 is a level like any other
  auto layer = openLayer(save(file, "elements"));
  // Set before the pass below, since uid 11 contains a byte that needs the code page to become the
  // right character.
  layer->SetCodePage(1252);

  std::vector<TGIS_Shape*> shapes;
  std::vector<Seen> all;
  // The loop is written out instead of calling walk because fields and drawing parameters have to
  // be read from the live shape while the cursor stands on it.
  for (layer->CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !layer->CursorEof(0);
       layer->CursorNext(0)) {
    TGIS_Shape& s = *layer->CursorShape(0);
    all.push_back(seen(s));
    switch (s.Uid()) {
      case 1:
        EXPECT_EQ(field(s, "DGN_COLOR"), 5);  // stored 4 + 1
        EXPECT_EQ(field(s, "DGN_WEIGHT"), 3);  // stored 2 + 1
        // Unlike colour and weight, the style comes through as stored, without 1 added.
        EXPECT_EQ(field(s, "DGN_STYLE"), 5);
        break;
      case 5:
        EXPECT_EQ(s.Params().Area().Pattern(), bsSolid);
        break;
      case 10:
        EXPECT_EQ(GisVarToStrOrEmpty(s.GetField("DGN_LABEL")), "Hi");
        EXPECT_EQ(field(s, "DGN_LABEL_ANGLE"), -45);
        EXPECT_NEAR(s.Params().Labels().Rotate(), -45 * std::numbers::pi / 180, 1e-6);
        // A text with content is shown by its label alone, hence a marker of size 0; the empty
        // text of uid 12 has no label to show and gets a marker of size 90 instead.
        EXPECT_EQ(s.Params().Marker().Size(), 0);
        EXPECT_TRUE(s.Params().Labels().Position().Contains(gisLabelPositionUpRight));
        break;
      case 11:
        // After the FF FD mark, units are 16 bits, low byte first: 41 00 is A, and 42 82 is the
        // two-byte character 82 42. Byte 82 in code page 1252 is U+201A, which is E2 80 9A in
        // UTF-8, followed by B. The literal is split because B would otherwise be read as another
        // hex digit of the escape.
        EXPECT_EQ(GisVarToStrOrEmpty(s.GetField("DGN_LABEL")), "A\xE2\x80\x9A" "B");
        break;
      case 12:
        EXPECT_EQ(s.Params().Marker().Size(), 90);
        break;
      default: break;
    }
  }
  // The curve of four points has no inner points: its empty shape takes uid 6 but lies in no
  // extent, so the cursor passes over it.
  struct Expected {
    int uid;
    TGIS_ShapeType type;
    std::size_t points;
  };
  // Uid 6 is absent, so from index 5 on the uid is the index plus 2: all[5] is uid 7 and all[11]
  // is uid 13.
  const std::vector<Expected> expected = {
      {1, gisShapeTypeArc, 2},    {2, gisShapeTypePoint, 1},  {3, gisShapeTypeArc, 3},
      {4, gisShapeTypePolygon, 4}, {5, gisShapeTypeArc, 2},   {7, gisShapeTypeArc, 91},
      {8, gisShapeTypeArc, 24},   {9, gisShapeTypeArc, 91},   {10, gisShapeTypePoint, 1},
      {11, gisShapeTypePoint, 1}, {12, gisShapeTypePoint, 1}, {13, gisShapeTypeArc, 9},
      {14, gisShapeTypeArc, 2}};
  // Stops the test on a different count, since the checks below use fixed indices.
  ASSERT_EQ(all.size(), expected.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].uid, expected[i].uid);
    EXPECT_EQ(all[i].type, expected[i].type) << i;
    EXPECT_EQ(all[i].points.size(), expected[i].points) << i;
  }
  // Coordinates: (stored - origin) / 1000.
  EXPECT_NEAR(all[0].points[1].X, 2, 1e-12);
  EXPECT_NEAR(all[0].points[1].Y, 4, 1e-12);
  // Stored X 5000 less the origin's 1000 is 4000, divided by 1000 gives 4.
  EXPECT_NEAR(all[1].points[0].X, 4, 1e-12);
  EXPECT_EQ(all[0].level, 3);
  EXPECT_NEAR(all[4].points[0].X, 0, 1e-12);  // the curve's inner points
  EXPECT_NEAR(all[4].points[1].X, 1, 1e-12);
  // Centre 1000 plus primary axis 2000 is 3000; less the origin and scaled, that is 2.
  EXPECT_NEAR(all[5].points[0].X, 2, 1e-12);  // ellipse from the primary axis' end
  // The arc has radius 1000 about Y 2000, so it ends at stored Y 3000, which becomes 1.
  EXPECT_NEAR(all[6].points.back().Y, 1, 1e-12);  // quarter arc ends on the Y axis
  EXPECT_NEAR(all[11].points.back().X, 8, 1e-6);  // B-spline ends at its last pole
  EXPECT_EQ(all[12].level, 0);
}

// Axes and centres of 1e30 storage units and more are kept: the ellipse is drawn where it is,
// not shrunk to the origin.
TEST(DgnLayer, EllipsesOfHugeAxesKeepTheirSize) {
  DesignFile file;
  file.Header(10, 100);
  file.Graphic(15, {8}, ellipseData(false, 0, 0, 1e30, 5e29, 0, 1e31, 0));
  auto layer = openLayer(save(file, "huge_ellipse"));
  std::vector<Seen> all;
  for (layer->CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !layer->CursorEof(0);
       layer->CursorNext(0))
    all.push_back(seen(*layer->CursorShape(0)));
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(all[0].points.size(), 91u);
  EXPECT_NEAR(all[0].points[0].X, 1.1e28, 1e16);  // (centre + primary) / 1000
  double top = 0;
  // The centre has Y 0, so the highest point shows the secondary axis: 5e29 / 1000 is 5e26. The
  // tolerance of one percent is needed because no sample has to fall exactly on the axis' end.
  for (const TGIS_Point3D& p : all[0].points) top = std::max(top, p.Y);
  EXPECT_NEAR(top, 5e26, 5e24);  // the secondary axis, within the sampling's reach
}

TEST(DgnLayer, TextsAfterCellsTakeTheCellOrigin) {
  DesignFile file;
  file.Header(1, 1);
  // A text directly behind a cell header is placed at the cell's origin, (100, 200), in place of
  // its own (5, 5).
  file.Cell({1}, 100, 200).Text({3}, 0, 0, 5, 5, {'a'});                      // at the cell
  // The line in between uses up the cell's origin, so the text stays at (5, 5).
  file.Cell({1}, 100, 200).Line({3}, {{0, 0}, {1, 1}}).Text({3}, 0, 0, 5, 5, {'b'});  // own
  // The fifth value puts this cell in class 9, which the default filter leaves out; a cell that is
  // filtered away must not pass its origin on.
  file.Cell({1, 0, 0, 0, 9}, 100, 200).Text({3}, 0, 0, 5, 5, {'c'});          // filtered cell
  auto layer = openLayer(save(file, "cells"));
  // Has to be on before the pass, as the filter is off at first and the third case depends on it.
  layer->SetUseClassFilter(true);
  std::vector<TGIS_Point> origins;
  for (layer->CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !layer->CursorEof(0);
       layer->CursorNext(0))
    if (layer->CursorShape(0)->ShapeType() == gisShapeTypePoint)
      origins.push_back(layer->CursorShape(0)->GetPoint(0, 0));
  ASSERT_EQ(origins.size(), 3u);
  EXPECT_EQ(origins[0].X, 100);
  EXPECT_EQ(origins[1].X, 5);
  EXPECT_EQ(origins[2].X, 5);
}

TEST(DgnLayer, ComplexChainsFollowTheirComponents) {
  DesignFile file;
  file.Header(1, 1);
  file.ComplexHeader(12, {7}, 2, {{3, 0x111}});
  file.PointList(4, {2}, {{0, 0}, {10, 0}}, {}, true);
  file.PointList(4, {2}, {{10, 0}, {10, 10}}, {}, true);
  file.ComplexHeader(14, {8}, 2, {{4, 0x222}});
  file.PointList(4, {2}, {{0, 0}, {10, 0}, {10, 10}}, {}, true);
  file.PointList(4, {2}, {{10, 10}, {0, 0}}, {}, true);
  file.Line({2}, {{0, 0}, {1, 1}});
  auto layer = openLayer(save(file, "complex"));
  const std::vector<Seen> all = walk(*layer);
  ASSERT_EQ(all.size(), 7u);
  EXPECT_EQ(all[2].type, gisShapeTypeArc);
  EXPECT_EQ(all[2].uid, 1);  // taken at the header, before its components
  EXPECT_EQ(all[2].level, 7);
  // Two components of two points each are strung together as they are; the shared point (10, 0) is
  // kept twice.
  EXPECT_EQ(all[2].points.size(), 4u);
  EXPECT_EQ(all[2].points.back().Y, 10);
  EXPECT_EQ(all[5].type, gisShapeTypePolygon);
  EXPECT_EQ(all[5].uid, 4);
  EXPECT_EQ(all[5].level, 8);
  EXPECT_EQ(all[6].uid, 7);
  ASSERT_NE(layer->GetShape(4, 0), nullptr);
  // The linkage comes from the complex header, and it must also be there when the shape is fetched
  // by uid instead of by a pass.
  EXPECT_EQ(field(*layer->GetShape(4, 0), "DGN_LNK_00"), 0x222);
  EXPECT_EQ(field(*layer->GetShape(1, 0), "DGN_ENT_00"), 3);

  // A pass cut off right after the completing component: the next pass starts afresh.
  layer->CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
  layer->CursorNext(0);
  ASSERT_EQ(layer->CursorShape(0)->Uid(), 3);
  // The chain, uid 1, was due next when the pass was cut off. If it were carried over, it would
  // turn up in this pass too early.
  layer->CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
  EXPECT_EQ(layer->CursorShape(0)->Uid(), 2);
}

TEST(DgnLayer, LinkageFieldsAreAddedOnDemand) {
  std::vector<Link> ten, twelve;
  // Links 0 to 9 go to the first list, 10 and 11 to the second; the insert below puts the first
  // ten in front, so the second list holds 0 to 11 in order.
  for (unsigned i = 0; i < 12; ++i) (i < 10 ? ten : twelve).push_back({i, 0x345678u + i});
  twelve.insert(twelve.begin(), ten.begin(), ten.end());
  DesignFile file;
  file.Header(1, 1);
  file.Line({1}, {{0, 0}, {1, 1}}, ten);
  file.Line({1}, {{0, 0}, {2, 2}}, twelve);
  auto layer = openLayer(save(file, "linkages"));
  layer->CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
  EXPECT_GE(layer->FindField("DGN_ENT_09"), 0);
  EXPECT_GE(layer->FindField("DGN_LNK_09"), 0);
  // Field suffixes are two hex digits counted from 00, so the tenth link is 09 and the eleventh
  // 0A. That field must not exist until the second line, with its twelve links, has been read.
  EXPECT_LT(layer->FindField("DGN_ENT_0A"), 0);
  EXPECT_EQ(field(*layer->CursorShape(0), "DGN_LNK_09"), 0x345678 + 9);
  layer->CursorNext(0);
  // Counted once the widest element has been read; moving on to the end must add nothing more.
  const int before = layer->FieldsCount();
  EXPECT_GE(layer->FindField("DGN_ENT_0A"), 0);
  EXPECT_GE(layer->FindField("DGN_LNK_0B"), 0);
  EXPECT_EQ(field(*layer->CursorShape(0), "DGN_ENT_0B"), 11);
  layer->CursorNext(0);
  EXPECT_EQ(layer->FieldsCount(), before);
  // Six basic fields, plus an entity and a link field for each of the twelve links.
  EXPECT_EQ(layer->FieldsCount(), 6 + 24);
}

TEST(DgnLayer, ClassFilter) {
  DesignFile file;
  file.Header(1, 1);
  // Each line's X equals its class number, so the classes that pass the filter can be read off the
  // coordinates.
  for (int c = 0; c < 16; ++c) file.Line({1, 0, 0, 0, c}, {{c, 0}, {c, 1}});
  auto layer = openLayer(save(file, "classes"));
  const auto classes = [&] {
    std::vector<int> result;
    for (const Seen& s : walk(*layer)) result.push_back(static_cast<int>(s.points[0].X));
    return result;
  };
  EXPECT_EQ(classes().size(), 16u);  // the filter is off at first
  layer->SetUseClassFilter(true);
  EXPECT_EQ(classes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  // The first argument switches a class on or off, the second names it: 0 leaves the default set
  // of 0 to 6, and 12 joins it.
  layer->SetClassFilter(false, 0);
  layer->SetClassFilter(true, 12);
  EXPECT_EQ(classes(), (std::vector<int>{1, 2, 3, 4, 5, 6, 12}));
  EXPECT_TRUE(layer->UseClassFilter());
}

TEST(DgnLayer, WorkingUnitsAndColourTables) {
  struct Case {
    std::int32_t subPerMaster;
    std::int32_t uorPerSub;
    double scale;
  };
  // The second product overflows 32 bits; zero factors keep the raw values.
  for (const Case& c : {Case{10, 100, 1e-3}, Case{100000, 100000, 1e-10}, Case{0, 100, 1},
                        Case{10, 0, 1}}) {
    DesignFile file;
    file.Header(c.subPerMaster, c.uorPerSub).Line({1}, {{0, 0}, {123456789, 1}});
    auto layer = openLayer(save(file, "units"));
    const std::vector<Seen> all = walk(*layer);
    ASSERT_EQ(all.size(), 1u);
    // The expected value is the raw coordinate divided by sub-units times UORs: 10 * 100 gives
    // 1e-3, and 100000 * 100000 gives 1e-10.
    EXPECT_DOUBLE_EQ(all[0].points[1].X, 123456789 * c.scale) << c.subPerMaster;
    if (c.scale != 1) {
      EXPECT_EQ(layer->MasterUnits(), "m ");
      EXPECT_EQ(layer->SubUnits(), "cm");
      EXPECT_TRUE(layer->ReadWarnings().empty());
    } else {
      // Units of 0 leave every coordinate off by the missing factor: said once.
      EXPECT_EQ(layer->ReadWarnings(), std::vector<std::string>{
                                           "the design header's working units are 0: "
                                           "coordinates are read unscaled"});
    }
  }

  Bytes rgb(768, 0);
  // Three bytes to a colour, so this is the first byte of entry 5, found again at index 15 below.
  rgb[3 * 5] = 200;
  DesignFile file;
  file.Header(1, 1).ColorTable(rgb).ColorTable(Bytes(768, 7), 2).ColorTable(Bytes(700, 9));
  file.Line({1, 4}, {{0, 0}, {1, 1}});
  auto layer = openLayer(save(file, "colours"));
  // The tables are elements of the design and are met while reading through it, so a pass comes
  // before the check.
  walk(*layer);
  EXPECT_EQ(layer->ColorTable()[15], 200);  // only the full table on level 1 counts
  // Would be 7 or 9 if the table on level 2 or the short one of 700 bytes had replaced the first.
  EXPECT_EQ(layer->ColorTable()[0], 0);
}

// 1,300 lines with a cell and a text around uid 512, and a complex chain across uid 1024.
DesignFile manyElements() {
  DesignFile file;
  file.Header(1, 1);
  for (int i = 1; i <= 1300; ++i) {
    // The cell header takes no uid of its own, so the pair uses up one number and each later
    // element keeps uid equal to i.
    if (i == 512) {
      file.Cell({1}, 7, 7);
      file.Text({1}, 0, 0, 1, 1, {'t'});
      continue;
    }
    // The header has uid 1023 and its three components 1024 to 1026, the same range that the last
    // argument of Line flags below.
    if (i == 1023) {
      file.ComplexHeader(12, {2}, 3, {{1, 1}});
      continue;
    }
    // Each line ends at (i, i), so a look-up that lands on a neighbouring element shows in the
    // coordinates.
    file.Line({1 + i % 60}, {{i, 0}, {i, i}}, {}, i >= 1024 && i <= 1026);
  }
  return file;
}

TEST(DgnLayer, GetShapeAcrossBookmarksEqualsAFullScan) {
  auto layer = openLayer(save(manyElements(), "many"));
  const std::vector<Seen> all = walk(*layer);
  ASSERT_EQ(all.size(), 1300u);
  // Needed because position and uid part ways at the chain: 1023 comes after 1026 in the pass.
  std::map<int, Seen> byUid;
  for (const Seen& s : all) byUid.emplace(s.uid, s);
  // The uids lie on both sides of 512 and 1024, and 700 and 3 come after 1300 so that the reader
  // also has to go backwards.
  for (int uid : {1, 511, 512, 513, 1023, 1024, 1025, 1026, 1027, 1100, 1300, 700, 3}) {
    TGIS_Shape* shape = layer->GetShape(uid, 0);
    ASSERT_NE(shape, nullptr) << uid;
    expectSame(seen(*shape), byUid.at(uid));
  }
  // The text's own origin is (1, 1). Getting 7 requires the look-up to take in the cell header
  // that precedes the text in the file.
  EXPECT_EQ(layer->GetShape(512, 0)->GetPoint(0, 0).X, 7);  // placed by its cell
  EXPECT_EQ(layer->GetShape(1301, 0), nullptr);
  EXPECT_EQ(layer->GetShape(0, 0), nullptr);
  EXPECT_EQ(layer->GetShape(-5, 0), nullptr);
  EXPECT_EQ(layer->GetLastUid(), 1300);
}

TEST(DgnLayer, InterleavedCursorsGiveTheSameShapesAsOne) {
  auto layer = openLayer(save(manyElements(), "interleaved"));
  const std::vector<Seen> all = walk(*layer);
  const std::int32_t other = layer->CursorOpen();
  const std::int32_t third = layer->CursorOpen();
  std::vector<Seen> first, second;
  layer->CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
  layer->CursorFirst(other, false, GisMakeMaxExtent(), "", nullptr, "", true);
  // Goes on until both cursors have finished; the slower one needs about 2,600 steps for its 1,300
  // shapes.
  for (int step = 0; !layer->CursorEof(0) || !layer->CursorEof(other); ++step) {
    if (!layer->CursorEof(0)) {
      first.push_back(seen(*layer->CursorShape(0)));
      layer->CursorNext(0);
    }
    // The second cursor moves at half the pace, with a look-up by uid on a third in between.
    if (step % 2 == 0 && !layer->CursorEof(other)) {
      second.push_back(seen(*layer->CursorShape(other)));
      layer->CursorNext(other);
    }
    // Step 97 asks for uid 98, step 194 for 195; the remainder keeps the number within 1 to 1300.
    // These jumps must not disturb a cell origin or half-built chain that the other two cursors
    // are holding.
    if (step % 97 == 0) layer->GetShape(1 + step % 1300, third);
  }
  layer->CursorClose(other);
  ASSERT_EQ(first.size(), all.size());
  ASSERT_EQ(second.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    expectSame(first[i], all[i]);
    expectSame(second[i], all[i]);
  }
}

// A design handed to the layer as a stream is read from the stream's start instead of the file
// at the path (none, or one that is not there), on every pass and look-up by uid; a stream that
// holds no design is refused as such a file is.
TEST(DgnLayer, DesignsReadFromAStreamInsteadOfAFile) {
  // The temporary layer lives until the end of this statement, which is enough because walk
  // returns copied values.
  const std::vector<Seen> expected = walk(*openLayer(save(manyElements(), "streamed")));
  ASSERT_EQ(expected.size(), 1300u);
  for (const char* path : {"", "/no/such/folder/design.dgn"}) {
    SCOPED_TRACE(path);
    TGIS_MemoryStream memory(manyElements().Finish());
    // Leaves the position at the end, so opening succeeds only if the layer goes back to the start
    // itself.
    memory.Seek(0, TGIS_SeekOrigin::End);
    TGIS_BufferedStream stream(&memory);
    // Declared after the streams, so it is destroyed before them; it works on a pointer to the
    // stream.
    TGIS_LayerDGN layer;
    layer.SetPath(path);
    layer.SetStream(&stream);
    layer.Open();
    // The second pass checks that the layer returns to the start of a stream it has already read
    // to the end.
    for (int pass = 0; pass < 2; ++pass) {
      const std::vector<Seen> all = walk(layer);
      ASSERT_EQ(all.size(), expected.size());
      for (std::size_t i = 0; i < all.size(); ++i) expectSame(all[i], expected[i]);
    }
    // Index 1024 is uid 1026, the chain's last component, since the chain itself comes only after
    // it.
    TGIS_Shape* shape = layer.GetShape(expected[1024].uid, 0);
    ASSERT_NE(shape, nullptr);
    expectSame(seen(*shape), expected[1024]);
  }
  TGIS_MemoryStream text(Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  TGIS_BufferedStream stream(&text);
  TGIS_LayerDGN layer;
  // Nothing is read from this path; it is set because the error message names it.
  layer.SetPath("/no/such/folder/notes.dgn");
  layer.SetStream(&stream);
  try {
    layer.Open();
    FAIL() << "a text opened";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(std::string(e.what()), "0034 File \"/no/such/folder/notes.dgn\" has wrong format or was corrupted");
  }
}

// A design OGR writes reads whole and without a warning: its cells (a polygon with a hole) count
// 16 words fewer in their length word than their members take.
TEST(DgnLayer, CellsWrittenByOgrReadWhole) {
  if (std::system("/usr/bin/python3 -c 'from osgeo import ogr' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "GDAL's Python module is not installed";
  const std::string path = (shp_test::ScratchDir("dgn_ogr") / "cells.dgn").string();
  // A file left by an earlier run could otherwise be read in place of the one written now.
  std::filesystem::remove(path);
  // Setting ds to None at the end of the script closes the data source, which completes the file
  // before it is opened here.
  test_support::CommandOutput(
      "/usr/bin/python3 -c \"from osgeo import ogr\n"
      "ds = ogr.GetDriverByName('DGN').CreateDataSource('" + path + "')\n"
      "layer = ds.CreateLayer('e')\n"
      "for wkt in ['POLYGON ((0 0,10 0,10 10,0 10,0 0),(2 2,3 2,3 3,2 2))', 'POINT (1 1)']:\n"
      "    f = ogr.Feature(layer.GetLayerDefn())\n"
      "    f.SetGeometry(ogr.CreateGeometryFromWkt(wkt))\n"
      "    layer.CreateFeature(f)\n"
      "ds = None\"");
  const auto layer = openLayer(path);
  std::size_t shapes = 0;
  for (layer->CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !layer->CursorEof(0);
       layer->CursorNext(0))
    ++shapes;
  EXPECT_TRUE(layer->ReadWarnings().empty())
      << (layer->ReadWarnings().empty() ? "" : layer->ReadWarnings()[0]);
  // The shell, the hole and the point.
  EXPECT_EQ(shapes, 3u);
}

}  // namespace
