// The DXF layer on small drawings written group by group: what each entity kind yields with its
// fields and symbology, the tables, visibility, blocks and inserts, the file information and the
// structure error.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "formats/vector/dxf/dxf_curves.h"
#include "formats/vector/dxf/layer_dxf.h"
#include "formats/vector/vector_layers.h"
#include "foundation/color_non_zero.h"
#include "foundation/buffered_stream.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "styling/params_area.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_section_vector.h"
#include "tests/formats/dxf_test_files.h"
#include "vector/sub_layer_vector.h"
#include "viewer/layers/layer_registry.h"

namespace {

using dxf_test::Drawing;
using dxf_test::Groups;

std::vector<TGIS_Point3D> PointsOf(const TGIS_Shape& _shape, int _part = -1) {
  std::vector<TGIS_Point3D> points;
  for (int part = 0; part < _shape.GetNumParts(); ++part) {
    if (_part >= 0 && part != _part) continue;
    for (int i = 0; i < _shape.GetPartSize(part); ++i) points.push_back(_shape.GetPoint3D(part, i));
  }
  return points;
}

void ExpectPoints(const std::vector<TGIS_Point3D>& _points,
                  const std::vector<std::pair<double, double>>& _expected, double _tol = 1e-9) {
  ASSERT_EQ(_points.size(), _expected.size());
  for (std::size_t i = 0; i < _points.size(); ++i) {
    EXPECT_NEAR(_points[i].X, _expected[i].first, _tol) << i;
    EXPECT_NEAR(_points[i].Y, _expected[i].second, _tol) << i;
  }
}

std::string Text(TGIS_Shape& _shape, const char* _field) {
  return GisVarToStrOrEmpty(_shape.GetField(_field));
}

double Number(TGIS_Shape& _shape, const char* _field) {
  return GisVarToDoubleOrZero(_shape.GetField(_field));
}

std::unique_ptr<TGIS_LayerDXF> OpenDrawing(const Groups& _groups, const std::string& _name) {
  return dxf_test::Open(dxf_test::Save(dxf_test::Ascii(_groups), _name));
}

TGIS_Shape& Item(TGIS_LayerDXF& _layer, std::size_t _i) { return *_layer.Items().at(_i); }

TEST(DxfLayer, PointsLinesAndTextsWithFieldsAndSubLayers) {
  auto layer = OpenDrawing(
      Drawing({{0, "POINT"}, {8, "Marks"}, {5, "1A"}, {10, "1.5"}, {20, "2.5"}, {30, "3"},
               {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "5"},
               {0, "TEXT"}, {8, "Notes"}, {10, "5"}, {20, "6"}, {1, "Hello"}, {50, "30"},
               {40, "3"},
               {0, "LWPOLYLINE"}, {8, "Roads"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "4"},
               {20, "0"}, {10, "4"}, {20, "3"}}),
      "basic");
  ASSERT_EQ(layer->Items().size(), 4u);
  TGIS_Shape& point = Item(*layer, 0);
  EXPECT_EQ(point.ShapeType(), gisShapeTypePoint);
  ExpectPoints(PointsOf(point), {{1.5, 2.5}});
  EXPECT_EQ(point.GetPoint3D(0, 0).Z, 3);
  EXPECT_EQ(Text(point, "DXF_HANDLE"), "1A");
  EXPECT_EQ(Text(point, "DXF_TYPE"), "POINT");
  EXPECT_EQ(Text(point, "DXF_LAYER"), "Marks");
  EXPECT_EQ(Number(point, "DXF_ELEVATION"), 3);
  TGIS_Shape& line = Item(*layer, 1);
  ExpectPoints(PointsOf(line), {{0, 0}, {10, 5}});
  EXPECT_EQ(Text(line, "DXF_LAYER"), "0");
  TGIS_Shape& text = Item(*layer, 2);
  EXPECT_EQ(Text(text, "DXF_LABEL"), "Hello");
  EXPECT_EQ(Number(text, "DXF_LABEL_ANGLE"), 30);
  EXPECT_EQ(Number(text, "DXF_LABEL_HEIGHT"), 3);
  EXPECT_NEAR(text.Params().Labels().Rotate(), -30 * std::numbers::pi / 180, 1e-12);
  ExpectPoints(PointsOf(Item(*layer, 3)), {{0, 0}, {4, 0}, {4, 3}});
  // One sub-layer per drawing layer, in name order, each shape pointing to its own.
  ASSERT_NE(layer->SubLayers(), nullptr);
  std::vector<std::string> names;
  for (const auto& sub : *layer->SubLayers()) names.push_back(sub->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Marks", "0", "Notes", "Roads"}));
  EXPECT_EQ(point.Layer(), (*layer->SubLayers())[0].get());
  EXPECT_EQ(layer->FileInfo(), "AutoCAD Export (AutoCAD 2000 DXF)");
}

// Extended data end with their entity when no braces close them, and data of another
// application that follow are no fields: the entities after them are read all the same.
TEST(DxfLayer, ExtendedDataWithoutBracesEndWithTheirEntity) {
  auto layer = OpenDrawing(
      Drawing({{0, "POINT"}, {10, "1"}, {20, "2"}, {1001, "ADE"}, {1000, "NOTE=first"},
               {1001, "OTHER"}, {1000, "NOTE=other"}, {1000, "KIND=other"},
               {0, "TEXT"}, {10, "3"}, {20, "4"}, {1, "T"}, {1001, "ADE"}, {1000, "NOTE=second"},
               {0, "LWPOLYLINE"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "4"}, {20, "0"},
               {1001, "ADE"}, {1002, "{"}, {1000, "NOTE=third"}, {1002, "}"},
               {0, "POINT"}, {10, "5"}, {20, "6"}}),
      "xdata_unbraced");
  ASSERT_EQ(layer->Items().size(), 4u);
  EXPECT_EQ(Text(Item(*layer, 0), "NOTE"), "first");
  EXPECT_EQ(Text(Item(*layer, 1), "NOTE"), "second");
  EXPECT_EQ(Text(Item(*layer, 2), "NOTE"), "third");
  EXPECT_EQ(Text(Item(*layer, 3), "NOTE"), "");
  EXPECT_LT(layer->FindField("KIND"), 0);
}

TEST(DxfLayer, SolidsFacesAndMultilines) {
  auto layer = OpenDrawing(
      Drawing({{0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"},
               {13, "1"}, {23, "1"},
               {0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"},
               {0, "3DFACE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "1"}, {22, "1"},
               {13, "1"}, {23, "1"},
               {0, "MLINE"}, {10, "0"}, {20, "0"}, {72, "2"}, {11, "1"}, {21, "1"}, {11, "2"},
               {21, "0"}, {11, "9"}, {21, "9"},
               {0, "MLINE"}, {10, "5"}, {20, "5"}, {71, "3"}, {72, "3"}, {11, "5"}, {21, "5"},
               {11, "8"}, {21, "5"}, {11, "8"}, {21, "9"}}),
      "faces");
  ASSERT_EQ(layer->Items().size(), 5u);
  EXPECT_EQ(Item(*layer, 0).ShapeType(), gisShapeTypePolygon);
  ExpectPoints(PointsOf(Item(*layer, 0)), {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  ExpectPoints(PointsOf(Item(*layer, 1)), {{0, 0}, {1, 0}, {0, 1}, {0, 0}});
  ExpectPoints(PointsOf(Item(*layer, 2)), {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 0}});
  // The vertex count bounds the vertices taken.
  ExpectPoints(PointsOf(Item(*layer, 3)), {{0, 0}, {1, 1}, {2, 0}});
  // A closed multiline (flag 2) is drawn back to its start (its first vertex, the start again,
  // joins it).
  ExpectPoints(PointsOf(Item(*layer, 4)), {{5, 5}, {8, 5}, {8, 9}, {5, 5}});
}

TEST(DxfLayer, TextPositionsAndDirections) {
  auto layer = OpenDrawing(
      Drawing({{0, "TEXT"}, {10, "1"}, {20, "1"}, {11, "5"}, {21, "5"}, {72, "1"}, {73, "2"},
               {1, "centred"},
               {0, "TEXT"}, {10, "1"}, {20, "1"}, {11, "0"}, {21, "5"}, {72, "1"}, {73, "2"},
               {1, "on axis"},
               {0, "MTEXT"}, {10, "2"}, {20, "3"}, {11, "0"}, {21, "1"},
               {1, "{\\fArial|b0;First\\PSecond}"},
               {0, "TEXT"}, {10, "1"}, {20, "1"}, {72, "9"}, {1, "odd"},
               {0, "TEXT"}, {10, "1"}, {20, "4"}, {11, "3"}, {21, "4"}, {72, "3"}, {1, "aligned"},
               {0, "TEXT"}, {10, "2"}, {20, "4"}, {11, "6"}, {21, "4"}, {72, "5"}, {1, "fit"}}),
      "texts");
  ASSERT_EQ(layer->Items().size(), 6u);
  TGIS_Shape& centred = Item(*layer, 0);
  ExpectPoints(PointsOf(centred), {{5, 5}});
  EXPECT_TRUE(centred.Params().Labels().Position().Contains(gisLabelPositionMiddleCenter));
  ExpectPoints(PointsOf(Item(*layer, 1)), {{1, 1}});
  TGIS_Shape& mtext = Item(*layer, 2);
  EXPECT_EQ(Text(mtext, "DXF_LABEL"), "First<BR>Second");
  EXPECT_NEAR(mtext.Params().Labels().Rotate(), -std::numbers::pi / 2, 1e-12);
  EXPECT_EQ(Number(mtext, "DXF_LABEL_ANGLE"), 90);
  ExpectPoints(PointsOf(mtext), {{2, 3}});
  // A justification outside the table keeps the default position.
  EXPECT_EQ(Item(*layer, 3).Params().Labels().Position().ToBits(),
            TGIS_ParamsLabel().Position().ToBits());
  // Aligned and fitted texts run from the insertion point, which their label keeps to its right.
  for (const std::size_t i : {4u, 5u}) {
    ExpectPoints(PointsOf(Item(*layer, i)), {{static_cast<double>(i) - 3, 4}});
    EXPECT_TRUE(Item(*layer, i).Params().Labels().Position().Contains(gisLabelPositionMiddleRight));
  }
}

// A TEXT shows its backslashes and semicolons as they stand; a long MTEXT comes in pieces (3
// groups before its 1 group) that the label joins.
TEST(DxfLayer, TextsAndMTextsLabelTheirOwnCodes) {
  auto layer = OpenDrawing(
      Drawing({{0, "TEXT"}, {10, "1"}, {20, "1"}, {1, "C:\\Plans;108\\U+00B0 %%c5"},
               {0, "MTEXT"}, {10, "2"}, {20, "3"}, {3, "{\\fArial|b0;Long "}, {3, "te"},
               {1, "xt\\P108\\U+00B0}"}}),
      "texts");
  ASSERT_EQ(layer->Items().size(), 2u);
  EXPECT_EQ(Text(Item(*layer, 0), "DXF_LABEL"), "C:\\Plans;108\u00B0 \u23005");
  EXPECT_EQ(Text(Item(*layer, 1), "DXF_LABEL"), "Long text<BR>108\u00B0");
}

// Release 13 names its code page in lower case; its texts are in that code page all the same.
TEST(DxfLayer, LowerCaseCodePageOfReleaseThirteen) {
  using dxf_test::Section;
  auto layer = OpenDrawing(
      dxf_test::Concat({Section("HEADER", {{9, "$ACADVER"}, {1, "AC1012"}, {9, "$DWGCODEPAGE"},
                                           {3, "ansi_1252"}}),
                        Section("ENTITIES", {{0, "TEXT"}, {10, "1"}, {20, "1"}, {1, "108\xB0"}}),
                        {{0, "EOF"}}}),
      "code_page");
  ASSERT_EQ(layer->Items().size(), 1u);
  EXPECT_EQ(Text(Item(*layer, 0), "DXF_LABEL"), "108\u00B0");
}

TEST(DxfLayer, TextsLieOnTheirExtrusionPlaneWherePointsAndMTextsKeepWorldCoordinates) {
  // Positions as ogr2ogr reads them: a mirrored plane (extrusion 0 0 -1) turns X over.
  auto layer = OpenDrawing(
      Drawing({{0, "TEXT"}, {10, "7"}, {20, "8"}, {1, "t"}, {210, "0"}, {220, "0"}, {230, "-1"},
               {0, "ATTRIB"}, {10, "7"}, {20, "8"}, {1, "a"}, {210, "0"}, {220, "0"}, {230, "-1"},
               {0, "MTEXT"}, {10, "7"}, {20, "8"}, {1, "m"}, {210, "0"}, {220, "0"}, {230, "-1"},
               {0, "POINT"}, {10, "7"}, {20, "8"}, {210, "0"}, {220, "1"}, {230, "0"},
               {0, "POINT"}, {10, "7"}, {20, "8"}, {210, "0"}, {220, "0"}, {230, "-1"}}),
      "planes");
  const std::vector<std::pair<double, double>> expected = {{-7, 8}, {-7, 8}, {7, 8}, {7, 8}, {7, 8}};
  ASSERT_EQ(layer->Items().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(Text(Item(*layer, i), "DXF_TYPE"));
    ExpectPoints(PointsOf(Item(*layer, i)), {expected[i]});
    EXPECT_EQ(Item(*layer, i).GetPoint3D(0, 0).Z, 0);
  }
}

TEST(DxfLayer, PolylinesMeshesAndPolyfaces) {
  auto v = [](double _x, double _y, int _flags = 0, double _bulge = 0) {
    Groups g{{0, "VERTEX"}, {10, std::to_string(_x)}, {20, std::to_string(_y)},
             {70, std::to_string(_flags)}};
    if (_bulge != 0) g.push_back({42, std::to_string(_bulge)});
    return g;
  };
  auto face = [](int _a, int _b, int _c, int _d) {
    return Groups{{0, "VERTEX"}, {70, "128"}, {71, std::to_string(_a)}, {72, std::to_string(_b)},
                  {73, std::to_string(_c)}, {74, std::to_string(_d)}};
  };
  const Groups seqend{{0, "SEQEND"}};
  auto layer = OpenDrawing(
      Drawing(dxf_test::Concat(
          {{{0, "POLYLINE"}, {66, "1"}, {70, "1"}}, v(0, 0), v(10, 0), v(10, 10), seqend,
           {{0, "POLYLINE"}, {66, "1"}, {70, "0"}}, v(0, 0, 0, 1), v(2, 0), v(4, 0), seqend,
           {{0, "POLYLINE"}, {66, "1"}, {70, "64"}, {71, "4"}, {72, "1"}}, v(0, 0, 192),
           v(1, 0, 192), v(1, 1, 192), v(0, 1, 192), face(1, 2, -3, 4), seqend,
           {{0, "POLYLINE"}, {66, "1"}, {70, "16"}, {71, "2"}, {72, "3"}}, v(0, 0, 64),
           v(0, 1, 64), v(0, 2, 64), v(1, 0, 64), v(1, 1, 64), v(1, 2, 64), seqend,
           {{0, "LWPOLYLINE"}, {70, "1"}, {38, "5"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"},
            {10, "1"}, {20, "1"}},
           {{0, "LWPOLYLINE"}, {70, "129"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}, {10, "1"},
            {20, "1"}},
           {{0, "POLYLINE"}, {66, "1"}, {70, "1"}}, v(0, 0), v(2, 0, 0, -1), seqend,
           {{0, "LWPOLYLINE"}, {70, "129"}, {10, "0"}, {20, "0"}, {10, "2"}, {20, "0"},
            {42, "-1"}}})),
      "polylines");
  ASSERT_EQ(layer->Items().size(), 8u);
  TGIS_Shape& closed = Item(*layer, 0);
  EXPECT_EQ(closed.ShapeType(), gisShapeTypePolygon);
  EXPECT_EQ(closed.Params().Area().Pattern(), bsClear);
  // The polygon closes its ring itself.
  ExpectPoints(PointsOf(closed), {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  const std::vector<TGIS_Point3D> bulged = PointsOf(Item(*layer, 1));
  ASSERT_EQ(bulged.size(), 48u);
  EXPECT_NEAR(bulged[45].X, 2, 1e-12);
  EXPECT_NEAR(bulged[46].X, 2, 1e-12);
  EXPECT_NEAR(bulged[47].X, 4, 1e-12);
  TGIS_Shape& polyface = Item(*layer, 2);
  ASSERT_EQ(polyface.GetNumParts(), 3);
  ExpectPoints(PointsOf(polyface, 0), {{0, 0}, {1, 0}});
  ExpectPoints(PointsOf(polyface, 1), {{1, 0}, {1, 1}});
  ExpectPoints(PointsOf(polyface, 2), {{0, 1}, {0, 0}});
  TGIS_Shape& mesh = Item(*layer, 3);
  EXPECT_EQ(mesh.GetNumParts(), 1);
  EXPECT_EQ(mesh.GetNumPoints(), 14);
  TGIS_Shape& lw = Item(*layer, 4);
  EXPECT_EQ(lw.ShapeType(), gisShapeTypeArc);
  ExpectPoints(PointsOf(lw), {{0, 0}, {1, 0}, {1, 1}, {0, 0}});
  EXPECT_EQ(lw.GetPoint3D(0, 2).Z, 5);
  EXPECT_EQ(Number(lw, "DXF_ELEVATION"), 5);
  EXPECT_EQ(Item(*layer, 5).ShapeType(), gisShapeTypePolygon);
  // The last vertex's bulge bends the closing segment of a closed polyline: a half circle from
  // (2, 0) back to (0, 0) through (1, -1).
  for (const std::size_t i : {6u, 7u}) {
    const std::vector<TGIS_Point3D> ring = PointsOf(Item(*layer, i));
    ASSERT_GE(ring.size(), 46u) << i;
    double lowest = 0;
    for (const TGIS_Point3D& p : ring) lowest = std::min(lowest, p.Y);
    EXPECT_NEAR(lowest, -1, 1e-3) << i;
    EXPECT_NEAR(ring.back().X, 0, 1e-12) << i;
  }
  ExpectPoints(PointsOf(Item(*layer, 5)), {{0, 0}, {1, 0}, {1, 1}, {0, 0}});
}

TEST(DxfLayer, HatchesAndMultiPolygons) {
  auto layer = OpenDrawing(
      Drawing({{0, "HATCH"}, {10, "0"}, {20, "0"}, {91, "1"}, {92, "2"}, {72, "0"}, {73, "1"},
               {93, "4"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}, {10, "1"}, {20, "1"},
               {10, "0"}, {20, "1"}, {97, "0"}, {75, "0"}, {98, "1"}, {10, "7"}, {20, "7"},
               {0, "HATCH"}, {91, "1"}, {92, "1"}, {93, "4"}, {72, "1"}, {10, "0"}, {20, "0"},
               {11, "1"}, {21, "0"}, {72, "1"}, {10, "1"}, {20, "0"}, {11, "1"}, {21, "1"},
               {72, "1"}, {10, "1"}, {20, "1"}, {11, "0"}, {21, "1"}, {72, "1"}, {10, "0"},
               {20, "1"}, {11, "0"}, {21, "0"}, {75, "0"},
               {0, "HATCH"}, {91, "1"}, {92, "1"}, {93, "1"}, {72, "2"}, {10, "0"}, {20, "0"},
               {40, "5"}, {50, "0"}, {51, "360"}, {73, "1"}, {98, "0"},
               {0, "HATCH"}, {91, "1"}, {92, "2"}, {72, "0"}, {93, "2"}, {10, "0"}, {20, "0"},
               {10, "1"}, {20, "0"},
               {0, "MPOLYGON"}, {10, "0"}, {20, "0"}, {91, "1"}, {92, "2"}, {73, "1"}, {72, "0"},
               {93, "4"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}, {10, "1"}, {20, "1"},
               {10, "0"}, {20, "1"},
               // An outer square and an inner one: a shell and its hole, as ezdxf reads them.
               {0, "MPOLYGON"}, {10, "0"}, {20, "0"}, {91, "2"}, {92, "2"}, {73, "1"}, {72, "0"},
               {93, "4"}, {10, "0"}, {20, "0"}, {10, "10"}, {20, "0"}, {10, "10"}, {20, "10"},
               {10, "0"}, {20, "10"}, {92, "2"}, {73, "1"}, {72, "0"}, {93, "4"}, {10, "3"},
               {20, "3"}, {10, "6"}, {20, "3"}, {10, "6"}, {20, "6"}, {10, "3"}, {20, "6"},
               {76, "1"}, {11, "1"}, {21, "0"}}),
      "hatches");
  ASSERT_EQ(layer->Items().size(), 6u);
  ExpectPoints(PointsOf(Item(*layer, 0)), {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  EXPECT_EQ(Item(*layer, 0).GetNumParts(), 1);
  // Line edges meet end to start: each corner once.
  ExpectPoints(PointsOf(Item(*layer, 1)), {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  std::vector<TGIS_Point3D> circle;
  dxf::AddEllipseArc(cad::CircleArc({0, 0, 0, 0}, 5, 0, 2 * std::numbers::pi),
                     cad::Matrix::Identity(), circle);
  EXPECT_EQ(Item(*layer, 2).GetNumPoints(), static_cast<int>(circle.size()) + 1);
  EXPECT_EQ(Item(*layer, 3).GetNumPoints(), 0);
  ExpectPoints(PointsOf(Item(*layer, 4)), {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  const TGIS_Shape& holed = Item(*layer, 5);
  ASSERT_EQ(holed.GetNumParts(), 2);
  EXPECT_EQ(holed.GetPartSize(0), 5);
  EXPECT_EQ(holed.GetPartSize(1), 5);
  ExpectPoints(PointsOf(holed), {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                                 {3, 3}, {6, 3}, {6, 6}, {3, 6}, {3, 3}});
}

// The last vertex's bulge bends the closing segment of a closed polyline path (73 = 1) back to
// the first vertex, a half circle out to x = -1; an open path (73 = 0) has no closing arc.
TEST(DxfLayer, ClosedHatchPolylinePathsBendTheirClosingSegment) {
  const struct {
    const char* Closed;
    double LeastX;
  } cases[] = {{"1", -1}, {"0", 0}};
  for (const auto& c : cases) {
    auto layer = OpenDrawing(
        Drawing({{0, "HATCH"}, {91, "1"}, {92, "2"}, {72, "1"}, {73, c.Closed}, {93, "4"},
                 {10, "0"}, {20, "0"}, {42, "0"}, {10, "2"}, {20, "0"}, {42, "0"}, {10, "2"},
                 {20, "2"}, {42, "0"}, {10, "0"}, {20, "2"}, {42, "1"}, {97, "0"}, {75, "0"},
                 {98, "0"}}),
        "hatch_closing_bulge");
    ASSERT_EQ(layer->Items().size(), 1u);
    double least = 0;
    for (const TGIS_Point3D& p : PointsOf(Item(*layer, 0))) least = std::min(least, p.X);
    EXPECT_NEAR(least, c.LeastX, 1e-3) << c.Closed;
  }
}

// An edge path of lines and arcs, as drawing programs write rounded corners: every edge drawn in
// turn, arcs as arcs (counter-clockwise, clockwise with their angles mirrored, elliptic with a
// turned major axis), no vertex twice in a row.
TEST(DxfLayer, HatchEdgePathsDrawEveryEdgeInTurn) {
  const Groups edgeHeader = {{0, "HATCH"}, {91, "1"}, {92, "1"}, {93, "3"}};
  auto layer = OpenDrawing(
      Drawing(dxf_test::Concat(
          {edgeHeader,
           {{72, "1"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"},
            {72, "2"}, {10, "10"}, {20, "5"}, {40, "5"}, {50, "270"}, {51, "0"}, {73, "1"},
            {72, "1"}, {10, "15"}, {20, "5"}, {11, "0"}, {21, "0"}, {97, "0"}, {75, "0"},
            {98, "0"}},
           edgeHeader,
           {{72, "1"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"},
            {72, "2"}, {10, "10"}, {20, "5"}, {40, "5"}, {50, "0"}, {51, "90"}, {73, "0"},
            {72, "1"}, {10, "15"}, {20, "5"}, {11, "0"}, {21, "0"}, {75, "0"}},
           {{0, "HATCH"}, {91, "1"}, {92, "1"}, {93, "2"},
            {72, "3"}, {10, "0"}, {20, "0"}, {11, "0"}, {21, "10"}, {40, "0.5"}, {50, "0"},
            {51, "90"}, {73, "1"},
            {72, "1"}, {10, "-5"}, {20, "0"}, {11, "0"}, {21, "10"}, {75, "0"}}})),
      "hatch_edges");
  ASSERT_EQ(layer->Items().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::vector<TGIS_Point3D> points = PointsOf(Item(*layer, i));
    ASSERT_GT(points.size(), 6u) << i;
    for (std::size_t k = 1; k < points.size(); ++k)
      EXPECT_FALSE(points[k].X == points[k - 1].X && points[k].Y == points[k - 1].Y) << i << " " << k;
  }
  // The quarter arcs: between the lines, points on the circle round (10, 5) below and right of
  // it, one of them near its middle.
  for (std::size_t i = 0; i < 2; ++i) {
    const std::vector<TGIS_Point3D> points = PointsOf(Item(*layer, i));
    int onArc = 0;
    bool middle = false;
    for (const TGIS_Point3D& p : points) {
      if (p.X > 10 && p.Y < 5) {
        EXPECT_NEAR(std::hypot(p.X - 10, p.Y - 5), 5, 1e-9) << i;
        ++onArc;
      }
      middle = middle || (std::fabs(p.X - 10 - 5 / std::sqrt(2.0)) < 1 &&
                          std::fabs(p.Y - 5 + 5 / std::sqrt(2.0)) < 1);
    }
    EXPECT_GE(onArc, 3) << i;
    EXPECT_TRUE(middle) << i;
  }
  // The elliptic edge: major axis 10 along Y, minor 5, from (0, 10) to (-5, 0).
  const std::vector<TGIS_Point3D> ellipse = PointsOf(Item(*layer, 2));
  EXPECT_NEAR(ellipse.front().X, 0, 1e-9);
  EXPECT_NEAR(ellipse.front().Y, 10, 1e-9);
  for (std::size_t k = 0; k + 2 < ellipse.size(); ++k)
    EXPECT_NEAR(ellipse[k].X * ellipse[k].X / 25 + ellipse[k].Y * ellipse[k].Y / 100, 1, 1e-9) << k;
}

Groups Block(const std::string& _name, const Groups& _body, double _bx = 0, double _by = 0) {
  return dxf_test::Concat({{{0, "BLOCK"}, {8, "0"}, {2, _name}, {70, "0"},
                            {10, std::to_string(_bx)}, {20, std::to_string(_by)}, {30, "0"}},
                           _body, {{0, "ENDBLK"}}});
}

TEST(DxfLayer, BlocksPlacedAtInserts) {
  const Groups blocks = dxf_test::Concat(
      {Block("B", {{0, "LINE"}, {8, "0"}, {10, "10"}, {20, "10"}, {11, "20"}, {21, "10"},
                   {0, "LINE"}, {8, "DOORS"}, {10, "10"}, {20, "10"}, {11, "20"}, {21, "10"}},
             10, 10),
       Block("C", {{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "10"}, {20, "10"},
                   {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}})});
  auto layer = OpenDrawing(
      Drawing({{0, "INSERT"}, {8, "WALLS"}, {2, "B"}, {10, "100"}, {20, "0"}, {41, "2"},
               {42, "2"}, {50, "90"},
               {0, "INSERT"}, {8, "WALLS"}, {2, "B"}, {10, "100"}, {20, "0"}, {41, "2"},
               {42, "2"}, {50, "90"}, {230, "-1"},
               {0, "INSERT"}, {8, "ROOMS"}, {2, "C"}, {10, "5"}, {20, "0"}},
              {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "WALLS"}, {62, "1"}, {70, "0"},
               {0, "ENDTAB"}},
              blocks),
      "blocks");
  ASSERT_EQ(layer->Items().size(), 7u);
  ExpectPoints(PointsOf(Item(*layer, 0)), {{100, 0}, {100, 20}});
  EXPECT_EQ(Text(Item(*layer, 0), "DXF_LAYER"), "WALLS");
  EXPECT_EQ(Number(Item(*layer, 0), "DXF_COLOR"), 1);
  EXPECT_EQ(Item(*layer, 0).Params().Line().Color(), 0x0000FFu);
  EXPECT_EQ(Text(Item(*layer, 1), "DXF_LAYER"), "DOORS");
  ExpectPoints(PointsOf(Item(*layer, 2)), {{-100, 0}, {-100, 20}});
  // C places B at (10, 10) and is itself placed at (5, 0); B's insert on layer "0" inside C
  // lies on C's layer ROOMS, and so do B's layer-"0" entities placed there.
  ExpectPoints(PointsOf(Item(*layer, 4)), {{15, 10}, {25, 10}});
  EXPECT_EQ(Text(Item(*layer, 4), "DXF_LAYER"), "ROOMS");
  EXPECT_EQ(Text(Item(*layer, 5), "DXF_LAYER"), "DOORS");
  ExpectPoints(PointsOf(Item(*layer, 6)), {{5, 0}, {6, 0}});
  EXPECT_EQ(Text(Item(*layer, 6), "DXF_LAYER"), "ROOMS");
}

// A dimension is drawn by its block, placed at the origin less the block's base point in the
// dimension's object system; its definition points, angle and type place nothing. The expected
// points are ogrinfo's of the same drawings. A dimension without its block (which OGR draws from
// its definition points) is left out with a read warning.
TEST(DxfLayer, DimensionsAreDrawnByTheirBlocks) {
  const Groups blocks = dxf_test::Concat(
      {Block("*D1",
             {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"},
              {0, "POINT"}, {8, "DEFPOINTS"}, {10, "3"}, {20, "4"}},
             100, 200),
       Block("B", {{0, "POINT"}, {8, "0"}, {10, "1"}, {20, "1"}}),
       Block("*D2", {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"},
                     {0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "5"}, {20, "0"}})});
  const auto dimension = [](const char* _block, const char* _layer, const Groups& _extra) {
    return dxf_test::Concat({{{0, "DIMENSION"}, {8, _layer}, {2, _block}, {10, "7"}, {20, "8"},
                              {11, "5"}, {21, "5"}, {70, "1"}, {71, "5"}, {13, "0"}, {23, "0"},
                              {14, "10"}, {24, "0"}, {41, "3"}, {42, "10"}, {50, "30"}},
                             _extra});
  };
  const struct {
    const char* Name;
    Groups Entity;
    std::vector<std::vector<std::pair<double, double>>> Points;
    std::vector<const char*> Layers;
  } cases[] = {
      {"block with a base point", dimension("*D1", "DIMS", {}),
       {{{-100, -200}, {-90, -200}}, {{-97, -196}}}, {"DIMS", "DEFPOINTS"}},
      {"mirrored object system", dimension("*D1", "0", {{210, "0"}, {220, "0"}, {230, "-1"}}),
       {{{100, -200}, {90, -200}}, {{97, -196}}}, {"0", "DEFPOINTS"}},
      {"block placing a block", dimension("*D2", "0", {}),
       {{{0, 0}, {10, 0}}, {{6, 1}}}, {"0", "0"}},
      {"no block", dimension("*D9", "0", {}), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto layer = OpenDrawing(Drawing(c.Entity, {}, blocks), "dimension");
    ASSERT_EQ(layer->Items().size(), c.Points.size());
    for (std::size_t i = 0; i < c.Points.size(); ++i) {
      ExpectPoints(PointsOf(Item(*layer, i)), c.Points[i]);
      EXPECT_EQ(Text(Item(*layer, i), "DXF_LAYER"), c.Layers[i]);
    }
    const std::vector<std::string> warnings = layer->ReadWarnings();
    if (c.Points.empty())
      EXPECT_EQ(warnings, std::vector<std::string>{
                              "1 dimensions have no block that draws them: they are left out"});
    else
      EXPECT_TRUE(warnings.empty());
  }
}

// An attribute definition standing in the drawing is a point labelled with its tag (not its
// default value), placed and turned as a text; the definitions inside a block stay out of its
// inserts, which show the attributes that follow them.
TEST(DxfLayer, AttributeDefinitionsShowTheirTagsOutsideBlocksOnly) {
  const Groups block =
      Block("B", {{0, "ATTDEF"}, {8, "0"}, {10, "1"}, {20, "1"}, {1, "inner default"},
                  {3, "prompt"}, {2, "INNER"}, {70, "0"},
                  {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
  auto layer = OpenDrawing(
      Drawing({{0, "ATTDEF"}, {5, "2A"}, {8, "NOTES"}, {10, "3"}, {20, "4"}, {40, "2"},
               {1, "default"}, {50, "30"}, {3, "prompt"}, {2, "TAG"}, {70, "0"},
               {0, "ATTDEF"}, {8, "NOTES"}, {10, "1"}, {20, "1"}, {11, "5"}, {21, "6"},
               {72, "2"}, {1, "right"}, {2, "RIGHT"}, {70, "0"},
               {0, "INSERT"}, {8, "DOORS"}, {66, "1"}, {2, "B"}, {10, "100"}, {20, "0"},
               {0, "ATTRIB"}, {8, "DOORS"}, {10, "101"}, {20, "1"}, {1, "value"}, {2, "INNER"},
               {70, "0"},
               {0, "SEQEND"}, {8, "DOORS"}},
              {}, block),
      "definitions");
  ASSERT_EQ(layer->Items().size(), 4u);
  TGIS_Shape& definition = Item(*layer, 0);
  EXPECT_EQ(definition.ShapeType(), gisShapeTypePoint);
  ExpectPoints(PointsOf(definition), {{3, 4}});
  EXPECT_EQ(Text(definition, "DXF_TYPE"), "ATTDEF");
  EXPECT_EQ(Text(definition, "DXF_HANDLE"), "2A");
  EXPECT_EQ(Text(definition, "DXF_LAYER"), "NOTES");
  EXPECT_EQ(Text(definition, "DXF_LABEL"), "TAG");
  EXPECT_EQ(definition.Params().Labels().Field(), "DXF_LABEL");
  EXPECT_NEAR(definition.Params().Labels().Rotate(), -30 * std::numbers::pi / 180, 1e-12);
  EXPECT_EQ(Number(definition, "DXF_LABEL_HEIGHT"), 2);
  // Right-justified: at its alignment point, labelled to its left.
  TGIS_Shape& justified = Item(*layer, 1);
  ExpectPoints(PointsOf(justified), {{5, 6}});
  EXPECT_EQ(Text(justified, "DXF_LABEL"), "RIGHT");
  EXPECT_TRUE(justified.Params().Labels().Position().Contains(gisLabelPositionMiddleLeft));
  // The insert: the block's line, then its own attribute; no tag of the block's definition.
  ExpectPoints(PointsOf(Item(*layer, 2)), {{100, 0}, {101, 0}});
  EXPECT_EQ(Text(Item(*layer, 3), "DXF_TYPE"), "ATTRIB");
  EXPECT_EQ(Text(Item(*layer, 3), "DXF_LABEL"), "value");
}

// An array insert (MINSERT, or an INSERT with row and column counts) places a copy at every cell
// of its grid, in the insert's rotated axes; the placement cap stops the grid and says so.
TEST(DxfLayer, ArrayInsertsPlaceEveryCellOfTheirGrid) {
  const Groups blocks = Block("P", {{0, "POINT"}, {8, "0"}, {10, "1"}, {20, "1"}}, 1, 1);
  for (const char* entity : {"MINSERT", "INSERT"}) {
    const Groups grid = {{0, entity}, {8, "0"}, {2, "P"}, {10, "100"}, {20, "0"}, {50, "90"},
                         {70, "3"}, {71, "2"}, {44, "10"}, {45, "20"}};
    auto layer = OpenDrawing(Drawing(grid, {}, blocks), "minsert");
    ASSERT_EQ(layer->Items().size(), 6u) << entity;
    std::vector<std::pair<double, double>> seen;
    for (std::size_t i = 0; i < 6; ++i) {
      const TGIS_Point3D p = Item(*layer, i).GetPoint3D(0, 0);
      seen.emplace_back(std::round(p.X * 1e6) / 1e6, std::round(p.Y * 1e6) / 1e6);
    }
    std::sort(seen.begin(), seen.end());
    // Column c, row r at (100, 0) + the rotation of (10 c, 20 r) by 90 degrees.
    const std::vector<std::pair<double, double>> expected = {{80, 0}, {80, 10}, {80, 20},
                                                             {100, 0}, {100, 10}, {100, 20}};
    EXPECT_EQ(seen, expected) << entity;
    EXPECT_TRUE(layer->ReadWarnings().empty());

    auto capped = std::make_unique<TGIS_LayerDXF>();
    capped->SetExpansionBudget(4);
    capped->SetPath(dxf_test::Save(dxf_test::Ascii(Drawing(grid, {}, blocks)), "minsert_cap"));
    capped->Open();
    EXPECT_EQ(capped->Items().size(), 4u);
    ASSERT_EQ(capped->ReadWarnings().size(), 1u);
    EXPECT_NE(capped->ReadWarnings()[0].find("block copies stopped at 4"), std::string::npos);
  }
}

// Lines longer than the stream's pieces are one value each: a coordinate of 70,000 digits and a
// text of 40,000 characters, with every group after them in its place.
TEST(DxfLayer, LongValuesAreReadWhole) {
  const std::string longNumber = "2.5" + std::string(70000, '0');
  const std::string longText(40000, 'x');
  auto layer = OpenDrawing(Drawing({{0, "LINE"}, {10, longNumber}, {20, "3"}, {11, "4"},
                                    {21, longNumber}, {0, "TEXT"}, {1, longText}, {10, "7"},
                                    {20, "8"}}),
                           "long_values");
  ASSERT_EQ(layer->Items().size(), 2u);
  ExpectPoints(PointsOf(Item(*layer, 0)), {{2.5, 3}, {4, 2.5}});
  EXPECT_EQ(Text(Item(*layer, 1), "DXF_LABEL"), longText);
  ExpectPoints(PointsOf(Item(*layer, 1)), {{7, 8}});
  EXPECT_TRUE(layer->ReadWarnings().empty());
}

TEST(DxfLayer, HiddenLayersAndColours) {
  auto layer = OpenDrawing(
      Drawing({{0, "LINE"}, {8, "FROZEN"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
               {0, "LINE"}, {5, "2F"}, {8, "FROZEN"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
               {0, "LINE"}, {8, "OFF"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
               {0, "LINE"}, {8, "SHOWN"}, {62, "7"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
               {0, "INSERT"}, {8, "FROZEN"}, {2, "X"}},
              {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "FROZEN"}, {62, "3"}, {70, "1"},
               {0, "LAYER"}, {2, "OFF"}, {62, "-4"}, {70, "0"}, {0, "LAYER"}, {2, "SHOWN"},
               {62, "2"}, {70, "64"}, {0, "LAYER"}, {2, "FROZEN LOCKED"}, {70, "5"},
               {0, "LAYER"}, {2, "LOCKED"}, {70, "4"}, {0, "ENDTAB"}}),
      "visibility");
  ASSERT_EQ(layer->Items().size(), 2u);
  EXPECT_EQ(Text(Item(*layer, 0), "DXF_HANDLE"), "2F");
  EXPECT_EQ(layer->Layers().Find("FROZEN"), 0);
  EXPECT_EQ(layer->Layers().Find("OFF"), 0);
  EXPECT_EQ(layer->Layers().Find("shown"), 1);
  // Frozen is one bit of the flags: a layer frozen and locked is hidden, one only locked is not.
  EXPECT_EQ(layer->Layers().Find("FROZEN LOCKED"), 0);
  EXPECT_EQ(layer->Layers().Find("LOCKED"), 1);
  // Colour 7 on the white of a layer without viewer is drawn black (the darkest grey the
  // styling hands to devices).
  EXPECT_EQ(Item(*layer, 1).Params().Line().Color(), GisColorNonZero(0));
  EXPECT_EQ(Number(Item(*layer, 1), "DXF_COLOR"), 7);
  // The frozen layer's sub-layer is off, so its shapes are out of the layer's scope.
  EXPECT_NE(layer->Scope().find("FROZEN"), std::string::npos);
}

// Entities styled alike share one style; any difference in what styled them (colour, line type,
// weight, rotation, justification, kind of shape) keeps them apart, and a write to a shared
// style reaches only the shape written.
TEST(DxfLayer, EntitiesStyledAlikeShareTheirStyleUntilOneChanges) {
  auto layer = OpenDrawing(
      Drawing({{0, "LINE"}, {8, "A"}, {62, "1"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
               {0, "LINE"}, {8, "A"}, {62, "1"}, {10, "2"}, {20, "0"}, {11, "3"}, {21, "1"},
               {0, "LINE"}, {8, "A"}, {62, "2"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
               {0, "LINE"}, {8, "A"}, {62, "1"}, {6, "DASHED"}, {10, "0"}, {20, "0"},
               {11, "1"}, {21, "1"},
               {0, "LINE"}, {8, "A"}, {62, "1"}, {370, "50"}, {10, "0"}, {20, "0"},
               {11, "1"}, {21, "1"},
               {0, "TEXT"}, {8, "A"}, {62, "1"}, {10, "0"}, {20, "0"}, {1, "a"}, {50, "30"},
               {0, "TEXT"}, {8, "A"}, {62, "1"}, {10, "4"}, {20, "0"}, {1, "b"}, {50, "30"},
               {0, "TEXT"}, {8, "A"}, {62, "1"}, {10, "0"}, {20, "0"}, {1, "c"}, {50, "45"},
               {0, "TEXT"}, {8, "A"}, {62, "1"}, {10, "0"}, {20, "0"}, {1, "d"}, {50, "30"},
               {72, "1"}, {73, "2"},
               {0, "POINT"}, {8, "A"}, {62, "1"}, {10, "0"}, {20, "0"}},
              {{0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "DASHED"}, {3, "Dashed __ __"},
               {73, "2"}, {49, "0.5"}, {49, "-0.25"}, {0, "ENDTAB"}}),
      "shared_styles");
  ASSERT_EQ(layer->Items().size(), 10u);
  const auto section = [&](std::size_t _i) { return Item(*layer, _i).SharedParams().get(); };
  for (std::size_t i = 0; i < 10; ++i) ASSERT_NE(section(i), nullptr) << i;
  EXPECT_EQ(section(0), section(1));
  EXPECT_EQ(section(5), section(6));
  EXPECT_EQ(Item(*layer, 3).Params().Line().Style(), psDash);
  for (const auto& [a, b] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 2}, {0, 3}, {0, 4}, {5, 7}, {5, 8}, {5, 9}})
    EXPECT_NE(section(a), section(b)) << a << " " << b;
  EXPECT_NEAR(Item(*layer, 6).Params().Labels().Rotate(), -std::numbers::pi / 6, 1e-12);
  EXPECT_NEAR(Item(*layer, 7).Params().Labels().Rotate(), -std::numbers::pi / 4, 1e-12);

  const std::uint32_t red = Item(*layer, 0).Params().Line().Color();
  Item(*layer, 1).Params().Line().SetColor(red ^ 0xFFFFFF);
  EXPECT_EQ(Item(*layer, 0).Params().Line().Color(), red);
  EXPECT_EQ(Item(*layer, 1).Params().Line().Color(), red ^ 0xFFFFFF);
  EXPECT_NE(section(0), section(1));
}

// A layer's line weight is hundredths of a millimetre, drawn as that many twips' worth: 0.5 mm
// is 28 twips. "Default", "by layer" and "by block" (-3, -2, -1) are no widths: such lines are
// drawn thin, as the same drawing's lines are from its DWG file.
TEST(DxfLayer, LayerLineWeightsAreMillimetres) {
  auto layer = OpenDrawing(
      Drawing({{0, "LINE"}, {8, "HALF"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
               {0, "LINE"}, {8, "DEFAULT"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
               {0, "LINE"}, {8, "BYLAYER"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}},
              {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "HALF"}, {62, "1"}, {370, "50"},
               {0, "LAYER"}, {2, "DEFAULT"}, {62, "1"}, {370, "-3"}, {0, "LAYER"},
               {2, "BYLAYER"}, {62, "1"}, {370, "-2"}, {0, "ENDTAB"}}),
      "line_weights");
  ASSERT_EQ(layer->Items().size(), 3u);
  EXPECT_EQ(Item(*layer, 0).Params().Line().Width(), 28);
  EXPECT_EQ(Number(Item(*layer, 0), "DXF_WEIGHT"), 50);
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(Item(*layer, i).Params().Line().Width(), 1) << i;
    EXPECT_EQ(Number(Item(*layer, i), "DXF_WEIGHT"), 1) << i;
  }
}

// The defaults the layer takes once read (the ground of its 3D view) reach the layer's own
// style, not the section of the shape styled last.
TEST(DxfLayer, DefaultsAfterReadingReachTheLayerNotItsLastStyledShape) {
  auto layer = OpenDrawing(
      Drawing({{0, "LINE"}, {8, "A"}, {62, "1"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
               {0, "LINE"}, {8, "B"}, {62, "2"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}),
      "layer_defaults");
  ASSERT_EQ(layer->Items().size(), 2u);
  EXPECT_EQ(layer->VectorParams()->Ground(), gis3DGroundTypeAboveZero);
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_NE(Item(*layer, i).SharedParams()->Ground(), gis3DGroundTypeAboveZero) << i;
}

TEST(DxfLayer, UserVisibilityAndLetterCaseOfLayerNames) {
  const Groups groups = Drawing({{0, "POINT"}, {8, "WALLS"}, {10, "1"}, {20, "1"},
                                 {0, "POINT"}, {8, "Walls"}, {10, "2"}, {20, "2"},
                                 {0, "POINT"}, {8, "DOORS"}, {10, "3"}, {20, "3"},
                                 {0, "POINT"}, {8, "0"}, {10, "4"}, {20, "4"}},
                                {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "WALLS"},
                                 {70, "0"}, {0, "LAYER"}, {2, "DOORS"}, {70, "0"},
                                 {0, "ENDTAB"}});
  auto layer = std::make_unique<TGIS_LayerDXF>();
  layer->SetLayerVisibility("walls", false);
  layer->SetPath(dxf_test::Save(dxf_test::Ascii(groups), "user_visibility"));
  layer->Open();
  // Both spellings of WALLS are hidden; DOORS and "0" stay.
  ASSERT_EQ(layer->Items().size(), 2u);
  EXPECT_TRUE(layer->GetLayerVisibility("0"));
  EXPECT_FALSE(layer->GetLayerVisibility("WALLS"));
  // One entry in the name lists, but sub-layers match names exactly.
  EXPECT_EQ(layer->Layers().Count(), 3u);
  auto reopened = OpenDrawing(groups, "letter_case");
  std::vector<std::string> names;
  for (const auto& sub : *reopened->SubLayers()) names.push_back(sub->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"DOORS", "WALLS", "Walls", "0"}));
}

TEST(DxfLayer, HeaderExtentClipsAndReleaseNames) {
  const Groups header = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1027"},
                         {9, "$EXTMIN"}, {10, "0"}, {20, "0"}, {30, "0"}, {9, "$EXTMAX"},
                         {10, "10"}, {20, "10"}, {30, "0"}, {0, "ENDSEC"}};
  const Groups body = dxf_test::Concat(
      {header, dxf_test::Section("ENTITIES", {{0, "POINT"}, {10, "5"}, {20, "5"}, {0, "POINT"},
                                              {10, "10"}, {20, "10"}, {0, "POINT"}, {10, "20"},
                                              {20, "20"}}),
       {{0, "EOF"}}});
  auto layer = OpenDrawing(body, "extent");
  EXPECT_EQ(layer->Items().size(), 2u);
  EXPECT_EQ(layer->FileInfo(), "AutoCAD Export (Unknown DXF)");
  auto all = std::make_unique<TGIS_LayerDXF>();
  all->SetForceExtent(false);
  all->SetPath(dxf_test::Save(dxf_test::Ascii(body), "extent_off"));
  all->Open();
  EXPECT_EQ(all->Items().size(), 3u);
}

TEST(DxfLayer, StructureErrorNamesTheLinesRead) {
  Groups groups = Drawing({{0, "LINE"}, {10, "0"}, {20, "0"}, {62, "red"}});
  const std::string path = dxf_test::Save(dxf_test::Ascii(groups), "broken");
  try {
    dxf_test::Open(path);
    FAIL() << "no error";
  } catch (const EGIS_Exception& e) {
    // Header section 10 lines, entities section head 4, LINE 2, its groups 6, the colour 2.
    EXPECT_EQ(e.Message(), "0090 File structure error in file \"" + path + "\" as line 22");
    EXPECT_EQ(e.RefCode(), 22);
  }
  // What was read before the break still tells the file.
  auto layer = std::make_unique<TGIS_LayerDXF>();
  layer->SetPath(path);
  EXPECT_THROW(layer->Open(), EGIS_Exception);
  EXPECT_EQ(layer->FileInfo(), "AutoCAD Export (AutoCAD 2000 DXF)");
}

// A drawing handed over as a stream (standing anywhere) reads as the same file does, blocks
// read again included; a path, when there is one too, is not opened.
TEST(DxfLayer, DrawingsReadFromAStreamInsteadOfAFile) {
  const Groups groups = Drawing(
      {{0, "POINT"}, {8, "WALLS"}, {10, "1"}, {20, "2"}, {0, "INSERT"}, {8, "DOORS"}, {2, "B"},
       {10, "100"}, {20, "0"}, {0, "TEXT"}, {8, "TEXTS"}, {10, "3"}, {20, "4"}, {1, "d\xc3\xa9j\xc3\xa0"}},
      {}, Block("B", {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}));
  const std::string text = dxf_test::Ascii(groups);
  for (const char* path : {"", "/no/such/folder/drawing.dxf"}) {
    TGIS_MemoryStream memory(std::vector<uint8_t>(text.begin(), text.end()));
    memory.Seek(0, TGIS_SeekOrigin::End);
    TGIS_BufferedStream stream(&memory);
    auto layer = std::make_unique<TGIS_LayerDXF>();
    layer->SetPath(path);
    layer->SetStream(&stream);
    layer->Open();
    ASSERT_EQ(layer->Items().size(), 3u) << path;
    ExpectPoints(PointsOf(Item(*layer, 1)), {{100, 0}, {101, 0}});
    EXPECT_EQ(Text(Item(*layer, 1), "DXF_LAYER"), "DOORS");
    EXPECT_EQ(Text(Item(*layer, 2), "DXF_LABEL"), "d\xc3\xa9j\xc3\xa0");
    EXPECT_EQ(layer->FileInfo(), "AutoCAD Export (AutoCAD 2000 DXF)");
  }
}

TEST(DxfLayer, RegisteredForItsExtension) {
  formats::RegisterVectorLayers();
  const std::string path = dxf_test::Save(dxf_test::Ascii(Drawing({{0, "POINT"}})), "registry");
  std::unique_ptr<TGIS_LayerAbstract> layer = GisCreateLayer("registry", path);
  ASSERT_NE(dynamic_cast<TGIS_LayerDXF*>(layer.get()), nullptr);
}

}  // namespace
