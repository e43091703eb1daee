/*
 * Converts shapes from one class to another and compares the geometry point by point. A table
 * drives the main test: each row names a source class, the parts to fill in, the conversion and
 * the expected result. The source is filled with stored layer coordinates, while the result
 * belongs to no layer and holds viewer coordinates, so expected points are shifted by the fake
 * layer's offset before comparing. Two smaller tests cover Z values and empty shapes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "shapes/shape_arc.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/fake_layer.h"

namespace {

using shapes_test::FakeLayer;
using Points = std::vector<std::vector<TGIS_Point>>;

// Builds a shape in the layer from stored coordinates, one part per list.
void Fill(TGIS_Shape& _shape, const Points& _parts) {
  // Held while points go in so that they are taken as stored coordinates; otherwise the layer's
  // shift would come into play and the expected values would no longer match.
  _shape.Lock(gisLockProjection);
  for (const auto& part : _parts) {
    _shape.AddPart();
    for (const TGIS_Point& p : part) _shape.AddPoint(p);
  }
  _shape.Unlock();
}

// The parts as the shape holds them in its own (stored) coordinates.
Points Stored(TGIS_Shape& _shape) {
  _shape.Lock(gisLockProjection);
  Points parts;
  for (int part = 0; part < _shape.GetNumParts(); ++part) {
    parts.emplace_back();
    for (int i = 0; i < _shape.GetPartSize(part); ++i)
      parts.back().push_back(_shape.GetPoint(part, i));
  }
  _shape.Unlock();
  return parts;
}

// Stored layer coordinates as the viewer sees them.
Points Shifted(const Points& _parts) {
  // Works on a copy, so the unshifted lists in the case table stay as written.
  Points out = _parts;
  for (auto& part : out)
    for (TGIS_Point& p : part) p = {p.X + FakeLayer::kShiftX, p.Y + FakeLayer::kShiftY};
  return out;
}

using Conversion = std::function<std::unique_ptr<TGIS_Shape>(const TGIS_Shape&)>;

// One row of the table. The source is a factory and not a finished shape, because the layer it
// attaches to is created anew for each row.
struct Case {
  const char* name;
  std::function<std::unique_ptr<TGIS_Shape>(FakeLayer&)> source;
  Points parts;
  Conversion convert;
  TGIS_ShapeType type;
  // What the new shape holds, in the source layer's stored coordinates.
  Points expected;
};

// Gives back a factory for shapes of class T. The uid 9 is checked again after the conversion, so
// the two places must agree.
template <class T>
std::function<std::unique_ptr<TGIS_Shape>(FakeLayer&)> In() {
  return [](FakeLayer& layer) {
    return std::make_unique<T>(nullptr, shapes::RecordBlocks{}, false, 9, &layer);
  };
}

TEST(ShapeConversions, NewShapeOfTheClassWithTheGeometryInViewerCoordinates) {
  const Points square = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}};
  const Points twoLines = {{{0, 0}, {5, 5}}, {{7, 7}, {8, 9}}};
  // The expected lists spell out the point rules. A two-point line gains its first point again to
  // become a ring of three, a lone point is doubled to make a line or a ring, the parts of a line
  // are joined into one multipoint part, and of several points the last one wins.
  const std::vector<Case> cases = {
      {"polygon as polygon", In<TGIS_ShapePolygon>(), square,
       [](const TGIS_Shape& s) { return s.AsPolygon(); }, gisShapeTypePolygon, square},
      {"polygon as arc keeps the closing point", In<TGIS_ShapePolygon>(), square,
       [](const TGIS_Shape& s) { return s.AsArc(); }, gisShapeTypeArc, square},
      {"arc as polygon closes each ring", In<TGIS_ShapeArc>(), twoLines,
       [](const TGIS_Shape& s) { return s.AsPolygon(); }, gisShapeTypePolygon,
       {{{0, 0}, {5, 5}, {0, 0}}, {{7, 7}, {8, 9}, {7, 7}}}},
      {"arc as multipoint", In<TGIS_ShapeArc>(), twoLines,
       [](const TGIS_Shape& s) { return s.AsMultiPoint(); }, gisShapeTypeMultiPoint,
       {{{0, 0}, {5, 5}, {7, 7}, {8, 9}}}},
      {"point as arc", In<TGIS_ShapePoint>(), {{{3, 4}}},
       [](const TGIS_Shape& s) { return s.AsArc(); }, gisShapeTypeArc, {{{3, 4}, {3, 4}}}},
      {"point as polygon", In<TGIS_ShapePoint>(), {{{3, 4}}},
       [](const TGIS_Shape& s) { return s.AsPolygon(); }, gisShapeTypePolygon,
       {{{3, 4}, {3, 4}}}},
      {"multipoint as point keeps the last point", In<TGIS_ShapeMultiPoint>(),
       {{{1, 2}, {3, 4}}}, [](const TGIS_Shape& s) { return s.AsPoint(); }, gisShapeTypePoint,
       {{{3, 4}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the source so that it is destroyed after it; the shape keeps a pointer to
    // this layer.
    FakeLayer layer;
    const std::unique_ptr<TGIS_Shape> source = c.source(layer);
    Fill(*source, c.parts);
    const std::unique_ptr<TGIS_Shape> converted = c.convert(*source);
    ASSERT_TRUE(converted);
    EXPECT_NE(converted.get(), source.get());
    EXPECT_EQ(converted->ShapeType(), c.type);
    // With no layer to convert through any more, the result must already hold viewer coordinates,
    // and -1 marks that it has no uid in a layer.
    EXPECT_EQ(converted->Layer(), nullptr);
    EXPECT_EQ(converted->Uid(), -1);
    const Points got = Stored(*converted);
    const Points want = Shifted(c.expected);
    // The sizes are asserted before indexing, since a shorter result would otherwise be read past
    // its end. A failure here ends the whole test, including the rows still to come.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t part = 0; part < want.size(); ++part) {
      ASSERT_EQ(got[part].size(), want[part].size()) << part;
      for (std::size_t i = 0; i < want[part].size(); ++i) {
        EXPECT_DOUBLE_EQ(got[part][i].X, want[part][i].X) << part << "/" << i;
        EXPECT_DOUBLE_EQ(got[part][i].Y, want[part][i].Y) << part << "/" << i;
      }
    }
    // The source is untouched.
    EXPECT_EQ(source->Layer(), &layer);
    EXPECT_EQ(source->Uid(), 9);
  }
}

TEST(ShapeConversions, KeepTheDimensionAndZ) {
  TGIS_ShapeArc arc(gisDimensionXYZ);
  arc.AddPart();
  arc.AddPoint3D({1, 2, 30, 0});
  arc.AddPoint3D({4, 5, 60, 0});
  const std::unique_ptr<TGIS_Shape> polygon = arc.AsPolygon();
  EXPECT_EQ(polygon->Dimension(), gisDimensionXYZ);
  // The ring's closing point is added at the end, so index 1 is still the line's second vertex.
  EXPECT_DOUBLE_EQ(polygon->GetPoint3D(0, 1).Z, 60);
}

TEST(ShapeConversions, EmptyShapeGivesAnEmptyShape) {
  const TGIS_ShapePolygon empty;
  // An empty source gives a real shape with no parts, not a null pointer, so callers need no extra
  // check.
  const std::unique_ptr<TGIS_Shape> arc = empty.AsArc();
  ASSERT_TRUE(arc);
  EXPECT_TRUE(arc->IsEmpty());
  EXPECT_EQ(arc->GetNumParts(), 0);
}

}  // namespace
