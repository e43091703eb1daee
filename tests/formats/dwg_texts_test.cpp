/*
 * Checks how DWG texts and hatches become shapes, and how both are read from a drawing's bits. The
 * building tests fill TDWG objects by hand and pass them to DwgMemoryBuild; the reading tests
 * write an object bit by bit, let DwgTestDrawing wrap it into a file and take it back from
 * TDWG_Reader. The two halves meet at the TDWG fields: reading leaves a text's codes raw, building
 * converts them. Each drawing adds its layer first, since the entities refer to it by handle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "formats/vector/dwg/dwg_block_objects.h"
#include "formats/vector/dwg/dwg_hatch.h"
#include "formats/vector/dwg/dwg_texts.h"
#include "foundation/variant_convert.h"
#include "styling/params_label.h"
#include "styling/params_section_vector.h"
#include "tests/formats/dwg_memory_build.h"
#include "tests/formats/dwg_test_objects.h"

namespace {

TEST(DwgTexts, AlignmentPlacesTheLabelAwayFromTheAnchor) {
  struct Case {
    std::uint32_t h, v;
    TGIS_LabelPosition position;
  };
  // The label lies on the side the text runs to: a right and top aligned text (2, 3) extends left
  // and down from its anchor, which is DownLeft. Horizontal 3 and 5 count as left, 4 as centre.
  // Horizontal 6 and vertical 4 fall back to MiddleCenter.
  const Case cases[] = {
      {2, 3, gisLabelPositionDownLeft},     {0, 0, gisLabelPositionMiddleRight},
      {3, 2, gisLabelPositionMiddleRight},  {5, 1, gisLabelPositionUpRight},
      {1, 3, gisLabelPositionDownCenter},   {4, 1, gisLabelPositionUpCenter},
      {2, 0, gisLabelPositionMiddleLeft},   {6, 0, gisLabelPositionMiddleCenter},
      {0, 4, gisLabelPositionMiddleCenter},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DwgLabelPosition(c.h, c.v), c.position) << c.h << " " << c.v;
}

std::string Label(const TGIS_Shape& _shape) {
  return GisVarToStrOrEmpty(const_cast<TGIS_Shape&>(_shape).GetField("DWG_LABEL"));
}

TEST(DwgTexts, TextsBuildLabelledPoints) {
  DwgMemoryBuild b;
  TDWG_Text text;
  // The two points differ in both coordinates, so the expected 7 and 8 can only come from the
  // alignment point.
  text.insertionPoint = {1, 2};
  text.alignmentPoint = {7, 8};
  text.elevation = 3;
  // A single-line text has no backslash codes: only its special characters are converted.
  text.text = "{\\fArial;108%%d}\\P";
  text.rotationAngle = 0.5;
  text.hAlign = 2;
  text.vAlign = 3;
  text.extrusion = {0, 0, 1};
  TGIS_Shape* shape = b.Build(text);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->ShapeType(), gisShapeTypePoint);
  // A justified text sits at its alignment point.
  EXPECT_EQ(shape->GetPoint3D(0, 0).X, 7);
  EXPECT_EQ(shape->GetPoint3D(0, 0).Y, 8);
  EXPECT_EQ(shape->GetPoint3D(0, 0).Z, 3);
  // %%d becomes the degree sign, while the braces, the font code and the \P stay as plain
  // characters.
  EXPECT_EQ(Label(*shape), "{\\fArial;108\u00B0}\\P");
  const TGIS_ParamsLabel& label = shape->Params().Labels();
  EXPECT_EQ(label.Field(), "DWG_LABEL");
  // The label's angle has the opposite sign to the text's; a mere change of sign is exact and
  // needs no tolerance.
  EXPECT_EQ(label.Rotate(), -0.5);
  EXPECT_EQ(label.Position(), TGIS_LabelPositions{gisLabelPositionDownLeft});
  EXPECT_EQ(label.Alignment(), gisLabelAlignmentCenter);
  // Left, aligned and fitted texts start at their insertion point.
  for (const std::uint32_t h : {0u, 3u, 5u}) {
    text.hAlign = h;
    // alignmentPoint still holds (7, 8), so finding (1, 2) shows that it was passed over. The 3
    // set above has to be cleared as well, or the text would stay top aligned.
    text.vAlign = 0;
    shape = b.Build(text);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetPoint3D(0, 0).X, 1) << h;
    EXPECT_EQ(shape->GetPoint3D(0, 0).Y, 2) << h;
  }

  TDWG_Attdef definition;
  definition.tag = "TAG%%D";
  definition.text = "default";
  EXPECT_EQ(Label(*b.Build(definition)), "TAG%%D");  // a tag is a name, never converted
  TDWG_Attrib attribute;
  attribute.tag = "TAG";
  attribute.text = "value\\P%%p1";
  EXPECT_EQ(Label(*b.Build(attribute)), "value\\P\u00B11");

  struct Direction {
    TDWG_3D x;
    double rotation;
  };
  // (1, 1, 0) stands at 45 degrees and gives -pi/4, the sign turned as for a single-line text. The
  // directions along an axis have expected values of their own.
  const Direction directions[] = {
      {{0, 1, 0}, std::numbers::pi / 2}, {{-1, 0, 0}, 0}, {{0, -1, 0}, 3 * std::numbers::pi / 2},
      {{1, 1, 0}, -std::numbers::pi / 4}};
  for (const Direction& d : directions) {
    TDWG_MText mtext;
    mtext.xAxisDirection = d.x;
    mtext.text = "%%c25";
    shape = b.Build(mtext);
    ASSERT_NE(shape, nullptr);
    EXPECT_NEAR(shape->Params().Labels().Rotate(), d.rotation, 1e-12) << d.x.x << " " << d.x.y;
    EXPECT_EQ(shape->Params().Labels().Position(), TGIS_LabelPositions{gisLabelPositionMiddleCenter});
    EXPECT_EQ(Label(*shape), "\u230025");
  }
}

TEST(DwgTexts, HatchesBuildTheirBoundaryRings) {
  DwgMemoryBuild b;
  TDWG_Hatch hatch;
  hatch.z_coord = 2;
  hatch.extrusion = {0, 0, 1};
  hatch.paths.resize(1);
  for (const TDWG_2D& p : {TDWG_2D{0, 0}, {4, 0}, {4, 4}, {0, 4}})
    hatch.paths[0].polyline_paths.push_back({p, 0});
  // Four corners give five points, the first repeated to close the ring; Z comes from z_coord, as
  // the path points are flat.
  auto ring = DwgMemoryBuild::Points(*b.Build(hatch));
  ASSERT_EQ(ring.size(), 5u);
  EXPECT_EQ(ring[4].X, 0);
  EXPECT_EQ(ring[4].Y, 0);
  EXPECT_EQ(ring[2].Z, 2);

  // A hatch bounded by one circular edge of a whole turn: the circle's ring.
  TDWG_Hatch circle;
  circle.extrusion = {0, 0, 1};
  circle.paths.resize(1);
  circle.paths[0].segs.resize(1);
  circle.paths[0].segs[0].type_status = 2;
  circle.paths[0].segs[0].center = {1, 2};
  circle.paths[0].segs[0].radius = 5;
  circle.paths[0].segs[0].end_angle = 2 * std::numbers::pi;
  circle.paths[0].segs[0].is_ccw = 1;
  TGIS_Shape* shape = b.Build(circle);
  ASSERT_NE(shape, nullptr);
  EXPECT_FALSE(shape->IsDeleted());
  ring = DwgMemoryBuild::Points(*shape);
  ASSERT_GE(ring.size(), 91u);  // steps of 4 degrees, the ring closed
  // Compared exactly on purpose: in doubles sin(2 pi) is about -2.4e-16, so an end point computed
  // from the end angle would miss the first one in Y.
  EXPECT_EQ(ring.front().X, ring.back().X);
  EXPECT_EQ(ring.front().Y, ring.back().Y);
  for (const TGIS_Point3D& p : ring) EXPECT_NEAR(std::hypot(p.X - 1, p.Y - 2), 5, 1e-12);

  // Two paths, lines of an edge path and an empty path between them.
  TDWG_Hatch edges = TDWG_Hatch();
  edges.extrusion = {0, 0, 1};
  edges.paths.resize(3);
  for (const auto& [a, c] : {std::pair{TDWG_2D{0, 0}, TDWG_2D{1, 0}}, {TDWG_2D{1, 0}, TDWG_2D{1, 1}}}) {
    TDWG_HatchPathSeg seg;
    seg.type_status = 1;
    seg.first_endpoint = a;
    seg.second_endpoint = c;
    edges.paths[0].segs.push_back(seg);
    edges.paths[2].segs.push_back(seg);
  }
  shape = b.Build(edges);
  ASSERT_NE(shape, nullptr);
  // Three paths but two parts: the empty one adds none.
  EXPECT_EQ(shape->GetNumParts(), 2);
}

// ---- Reading from the bit stream ---------------------------------------------------------------

TEST(DwgTexts, A2000TextReadsOnlyTheFieldsItsDataFlagKeeps) {
  DwgTestDrawing d;
  const std::uint32_t layer = d.AddLayer("0", 0, 7);
  // The entity already carries the handle that the next Add will give, so no other object may be
  // added before this one.
  DwgTestBits w = d.StartEntity(1);
  // A set bit leaves its field out. 0x7F sets the seven low bits; the clear high bit keeps the
  // vertical alignment, written as 3 after the string.
  w.RC(0x7F);  // only the vertical alignment of the flagged fields follows
  DwgTestDrawing::RawDouble(w, 5);
  DwgTestDrawing::RawDouble(w, 6);
  w.Bits("1").Bits("1");  // upwards, no thickness
  DwgTestDrawing::RawDouble(w, 2.5);  // height
  w.TV("Hi%%d").SmallBS(3);
  DwgTestDrawing::EntityHandles(w, layer);
  DwgTestDrawing::Ref(w, 0);  // style
  d.Add(w);
  TDWG_Reader reader("");
  reader.ReadBytes(d.File());
  // Objects come back in map order: the layer at 0, the text at 1.
  ASSERT_EQ(reader.dwgObjects.size(), 2u);
  const auto* text = dynamic_cast<const TDWG_Text*>(reader.dwgObjects[1].get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->insertionPoint.x, 5);
  EXPECT_EQ(text->insertionPoint.y, 6);
  EXPECT_EQ(text->rotationAngle, 0);
  EXPECT_EQ(text->height, 2.5);
  // The code is still unconverted here; that happens when the shape is built.
  EXPECT_EQ(text->text, "Hi%%d");
  EXPECT_EQ(text->vAlign, 3u);
  EXPECT_EQ(text->hAlign, 0u);
  ASSERT_NE(text->layer, nullptr);
  // The handles come after the data, so the right layer also shows that the fields before it were
  // read to their exact length in bits.
  EXPECT_EQ(text->layer->absoluteRef, layer);
}

// A 2000 hatch with one polyline path of the given points, and another of _claimed points (more
// than its data holds when above 0).
DwgTestBits HatchObject(const DwgTestDrawing& _d, std::uint32_t _layer, std::uint32_t _claimed) {
  DwgTestBits w = _d.StartEntity(78);
  // The two bits before a number choose its form: 00 a full value follows, 01 a one for a double
  // or a single byte for a count, 10 zero with nothing following.
  w.Bits("00");
  DwgTestDrawing::RawDouble(w, 1.5);            // z
  w.Bits("10").Bits("10").Bits("01");           // extrusion (0, 0, 1)
  w.TV("SOLID").Bits("1").Bits("0");            // solid, not associative
  w.Bits("01").RC(_claimed ? 2 : 1);            // paths
  w.Bits("01").RC(2).Bits("0").Bits("1");       // a closed polyline path without bulges
  w.Bits("01").RC(4);
  for (const double v : {0.0, 0.0, 3.0, 0.0, 3.0, 3.0, 0.0, 3.0}) DwgTestDrawing::RawDouble(w, v);
  w.Bits("10");                                  // no boundary objects
  if (_claimed) {
    w.Bits("01").RC(2).Bits("0").Bits("1");
    // Only the four-byte form can hold such a count. At two doubles a point, 0xFFFFFFF0 points
    // would need about 64 GiB, while just the few closing fields follow.
    DwgTestDrawing::LongBL(w, _claimed);
  }
  w.Bits("10").SmallBS(1);                       // style, pattern type
  w.Bits("10");                                  // no seed points
  DwgTestDrawing::EntityHandles(w, _layer);
  return w;
}

TEST(DwgTexts, A2000HatchReadsItsPathsAndStopsAtCountsItsDataCannotHold) {
  DwgTestDrawing d;
  const std::uint32_t layer = d.AddLayer("0", 0, 7);
  // HatchObject asks the drawing for the next handle, so each hatch must be added before the next
  // is made.
  d.Add(HatchObject(d, layer, 0));
  d.Add(HatchObject(d, layer, 0xFFFFFFF0));
  TDWG_Reader reader("");
  reader.ReadBytes(d.File());
  ASSERT_EQ(reader.dwgObjects.size(), 3u);
  const auto* whole = dynamic_cast<const TDWG_Hatch*>(reader.dwgObjects[1].get());
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->z_coord, 1.5);
  EXPECT_EQ(whole->name, "SOLID");
  ASSERT_EQ(whole->paths.size(), 1u);
  ASSERT_EQ(whole->paths[0].polyline_paths.size(), 4u);
  EXPECT_EQ(whole->paths[0].polyline_paths[2].point.y, 3);
  EXPECT_EQ(whole->patterntype, 1u);
  ASSERT_NE(whole->layer, nullptr);
  EXPECT_EQ(whole->layer->absoluteRef, layer);

  const auto* inflated = dynamic_cast<const TDWG_Hatch*>(reader.dwgObjects[2].get());
  ASSERT_NE(inflated, nullptr);
  EXPECT_EQ(inflated->paths.size(), 2u);  // the first whole, the second without its points
  EXPECT_TRUE(inflated->paths[1].polyline_paths.empty());
  // Reading stopped at the impossible count, before the handles, so no layer was set; the object
  // itself stays in the list.
  EXPECT_EQ(inflated->layer, nullptr);
}

}  // namespace
