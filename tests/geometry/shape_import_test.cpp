// Shapes made from and replaced by the interchange forms through the shape operation hooks, and
// shapes re-created over their stored-geometry byte arrays.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "gdo_blob_fixtures.h"
#include "geometry/install_shape_operations.h"
#include "geometry/wkt_reader.h"
#include "interchange_fixtures.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_operation_hooks.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/fake_layer.h"

namespace {

using namespace interchange_test;
using shapes_test::FakeLayer;

std::unique_ptr<TGIS_Shape> FromWkt(const std::string& _text) {
  return GisCreateShapeFromWKT(_text, nullptr, {}, false, -1, nullptr);
}

// Compares the number of parts, then the points of each part in order. The size checks come first
// because the loops index both sides with the same counters. Order matters: the same ring started
// at another corner counts as different.
bool SameParts(const Parts& _a, const Parts& _b) {
  if (_a.size() != _b.size()) return false;
  for (std::size_t i = 0; i < _a.size(); ++i) {
    if (_a[i].size() != _b[i].size()) return false;
    for (std::size_t j = 0; j < _a[i].size(); ++j)
      if (!SamePoint(_a[i][j], _b[i][j])) return false;
  }
  return true;
}

std::vector<std::uint8_t> Var(const TGIS_Shape& _shape) {
  std::vector<std::uint8_t> bytes;
  _shape.ExportToVAR(bytes);
  return bytes;
}

// The error number a call raises; 0 when it raises none.
int ErrorOf(const std::function<void()>& _call) {
  // Only EGIS_Exception is turned into a number; an exception of another type passes through and
  // fails the calling test.
  try {
    _call();
  } catch (const EGIS_Exception& e) {
    return e.ErrNo();
  }
  return 0;
}

// A polygon with uid 5 on the given layer, which may be null. Its geometry comes by CopyGeometry
// from a shape without a layer, so class, uid and layer remain those set here. It holds 5 points,
// the closing one included, which later tests count to see whether it was touched.
std::unique_ptr<TGIS_Shape> Square(shapes::ShapeLayer* _layer) {
  auto polygon = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 5,
                                                     _layer, gisDimensionXY);
  polygon->CopyGeometry(FromWkt("POLYGON((0 0,0 4,4 4,4 0,0 0))").get());
  return polygon;
}

TEST(ShapeImport, CreateFromGivesANewShapeOfTheTextsClassForTheLayer) {
  FakeLayer layer;
  const auto polygon = Square(&layer);
  const std::unique_ptr<TGIS_Shape> point = polygon->CreateFromWKT("POINT(1 2)");
  ASSERT_NE(dynamic_cast<TGIS_ShapePoint*>(point.get()), nullptr);
  EXPECT_EQ(point->Uid(), -1);
  EXPECT_EQ(point->Layer(), &layer);
  // The new shape refers to the layer but is not added to its items.
  EXPECT_TRUE(layer.items.empty());
  // The point is stored as read. ImportFromWKT into a shape on this layer would take it as viewer
  // coordinates and store it shifted.
  EXPECT_TRUE(SameParts(StoredParts(*point), Parts{{{1, 2, 0, 0}}}));

  // Every form reads through its reader; the collection forms give complex shapes.
  EXPECT_NE(
      dynamic_cast<TGIS_ShapeArc*>(polygon->CreateFromEWKT("SRID=4326;LINESTRING(0 0,1 1)").get()),
      nullptr);
  EXPECT_NE(dynamic_cast<TGIS_ShapeComplex*>(
                polygon->CreateFromJSON(R"({"type":"GeometryCollection","geometries":[]})").get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TGIS_ShapeMultiPoint*>(
                polygon
                    ->CreateFromGML("<gml:MultiPoint><gml:pointMember><gml:Point><gml:pos>1 2"
                                    "</gml:pos></gml:Point></gml:pointMember></gml:MultiPoint>")
                    .get()),
            nullptr);
  // The same bytes go to both binary readers, so plain WKB has to be accepted by the EWKB reader
  // too.
  const auto wkb = FromWkt("POLYGON((0 0,0 1,1 1,0 0))")->ExportToWKB();
  EXPECT_NE(dynamic_cast<TGIS_ShapePolygon*>(polygon->CreateFromWKB(wkb).get()), nullptr);
  EXPECT_NE(dynamic_cast<TGIS_ShapePolygon*>(polygon->CreateFromEWKB(wkb).get()), nullptr);
  EXPECT_NE(
      dynamic_cast<TGIS_ShapePoint*>(polygon->CreateFromGDO(gdo_test::Point(1, 2, 3).bytes).get()),
      nullptr);
  // Empty text is no error and gives null, while text that breaks off raises 139.
  EXPECT_EQ(polygon->CreateFromWKT(""), nullptr);
  EXPECT_EQ(ErrorOf([&] { (void)polygon->CreateFromWKT("POINT(1"); }), 139);
}

TEST(ShapeImport, AnotherClassOrNothingReadLeavesTheShapeEmptyAndAFaultLeavesItAsItWas) {
  FakeLayer layer;
  const auto polygon = Square(&layer);
  // The text breaks off inside the ring. The square still has its 5 points afterwards, so a faulty
  // text must not cost the shape its old geometry.
  EXPECT_EQ(ErrorOf([&] { polygon->ImportFromWKT("POLYGON((0 0,"); }), 139);
  EXPECT_EQ(polygon->GetNumPoints(), 5);
  // This text is well formed but describes a point, which a polygon cannot take. The old geometry
  // goes without an error, while uid and layer stay.
  polygon->ImportFromWKT("POINT(1 2)");
  EXPECT_TRUE(polygon->IsEmpty());
  EXPECT_EQ(polygon->Uid(), 5);
  EXPECT_EQ(polygon->Layer(), &layer);
  const auto again = Square(&layer);
  again->ImportFromJSON("");
  EXPECT_TRUE(again->IsEmpty());
}

TEST(ShapeImport, TextFormsAddViewerPointsAndBinaryFormsStoredOnes) {
  // The fake layer's viewer coordinates are its own shifted by (1000, 2000).
  FakeLayer layer;
  // The line has no layer, so its exports carry these numbers unchanged. Taken as viewer
  // coordinates on the fake layer, (1001, 2002) is stored as (1, 2); taken as stored ones it stays
  // (1001, 2002).
  const auto line = FromWkt("LINESTRING(1001 2002,1003 2004)");
  const Parts viewer{{{1, 2, 0, 0}, {3, 4, 0, 0}}};
  const Parts stored{{{1001, 2002, 0, 0}, {1003, 2004, 0, 0}}};
  struct Case {
    const char* name;
    std::function<void(TGIS_Shape&)> import;
    Parts expected;
  } cases[] = {
      {"WKT", [&](TGIS_Shape& s) { s.ImportFromWKT(line->ExportToWKT()); }, viewer},
      {"EWKT", [&](TGIS_Shape& s) { s.ImportFromEWKT("SRID=3857;" + line->ExportToWKT()); },
       viewer},
      {"JSON", [&](TGIS_Shape& s) { s.ImportFromJSON(line->ExportToJSON()); }, viewer},
      {"GML", [&](TGIS_Shape& s) { s.ImportFromGML(line->ExportToGML()); }, viewer},
      {"WKB", [&](TGIS_Shape& s) { s.ImportFromWKB(line->ExportToWKB()); }, stored},
      {"EWKB", [&](TGIS_Shape& s) { s.ImportFromEWKB(line->ExportToEWKB()); }, stored},
      {"GDO",
       [&](TGIS_Shape& s) {
         std::vector<std::uint8_t> gdo;
         line->ExportToGDO(gdo);
         s.ImportFromGDO(gdo);
       },
       stored},
  };
  for (const Case& c : cases) {
    // Each form gets a fresh arc, so that points left by one form cannot pass for the result of
    // the next.
    TGIS_ShapeArc arc(nullptr, {}, false, 9, &layer, gisDimensionXY);
    c.import(arc);
    EXPECT_TRUE(SameParts(StoredParts(arc), c.expected)) << c.name;
    // An import must leave no lock behind and must not alter the uid.
    EXPECT_EQ(arc.LockLevel(), gisLockNone) << c.name;
    EXPECT_EQ(arc.Uid(), 9) << c.name;
  }
}

TEST(ShapeImport, PolygonsTakeWktRingsWithoutTheirClosingPoint) {
  TGIS_ShapePolygon polygon(gisDimensionXY);
  // The lock is held through the import and not released before the check, which lets the test see
  // the rings before the polygon ends its batch. The first ring is typed with 5 points and arrives
  // with 4; the second is typed open and keeps its 3.
  polygon.Lock(gisLockInternal);
  polygon.ImportFromWKT("POLYGON((0 0,0 4,4 4,4 0,0 0),(1 1,2 1,2 2))");
  // The import adds the open rings; closing them is the polygon's business when its batch ends.
  EXPECT_TRUE(SameParts(StoredParts(polygon),
                        Parts{{{0, 0, 0, 0}, {0, 4, 0, 0}, {4, 4, 0, 0}, {4, 0, 0, 0}},
                              {{1, 1, 0, 0}, {2, 1, 0, 0}, {2, 2, 0, 0}}}));
}

TEST(ShapeImport, BinaryFormsKeepZAndMOfA3DShape) {
  TGIS_ShapePoint point(gisDimensionXYZM);
  point.ImportFromWKB(FromWkt("POINT ZM(1 2 3 4)")->ExportToWKB());
  EXPECT_TRUE(SameParts(StoredParts(point), Parts{{{1, 2, 3, 4}}}));
  // The point held M 4 from the import before. This source gives only X, Y and Z, so M has to come
  // back as 0 rather than keep the old value.
  point.ImportFromGDO(gdo_test::Point(5, 6, 7).bytes);
  EXPECT_TRUE(SameParts(StoredParts(point), Parts{{{5, 6, 7, 0}}}));
}

TEST(ShapeImport, AComplexShapeTakesTheMembersRead) {
  FakeLayer layer;
  TGIS_ShapeComplex complex(nullptr, {}, false, 3, &layer, gisDimensionXY);
  // A member present before the import must disappear: the count below is 2, not 3.
  complex.AddShape(FromWkt("POINT(9 9)"));
  complex.ImportFromWKT("GEOMETRYCOLLECTION(POINT(1 2),LINESTRING(0 0,1 1))");
  ASSERT_EQ(complex.ShapesCount(), 2);
  EXPECT_NE(dynamic_cast<TGIS_ShapePoint*>(complex.GetShape(0)), nullptr);
  EXPECT_NE(dynamic_cast<TGIS_ShapeArc*>(complex.GetShape(1)), nullptr);
  EXPECT_EQ(complex.Uid(), 3);
  // The members read are attached to the layer of the complex shape that takes them.
  EXPECT_EQ(complex.GetShape(1)->Layer(), &layer);
  // A single shape read becomes the only member.
  complex.ImportFromWKT("POINT(5 6)");
  ASSERT_EQ(complex.ShapesCount(), 1);
  EXPECT_TRUE(SameParts(StoredParts(*complex.GetShape(0)), Parts{{{5, 6, 0, 0}}}));
}

TEST(ShapeImport, WithoutTheEngineTheReadersRaise) {
  const auto polygon = Square(nullptr);
  // The square is built first and the hooks are cleared after it, so only the calls below run
  // without them.
  shapes::SetShapeOperationHooks({});
  const std::vector<std::uint8_t> none;
  EXPECT_EQ(ErrorOf([&] { (void)polygon->CreateFromWKT("POINT(1 2)"); }), 1);
  // Even an empty array raises here, whereas with the hooks installed empty WKT simply gives null.
  EXPECT_EQ(ErrorOf([&] { (void)polygon->CreateFromGDO(none); }), 1);
  EXPECT_EQ(ErrorOf([&] { polygon->ImportFromGML("<gml:Point/>"); }), 1);
  // The hooks are shared by the whole test program, so they are put back before the test ends.
  geometry::InstallShapeOperations();
  EXPECT_EQ(polygon->GetNumPoints(), 5);
}

// Every class with a stored form in every dimension, a multipatch with part types among them.
std::vector<std::unique_ptr<TGIS_Shape>> VariantShapes() {
  std::vector<std::unique_ptr<TGIS_Shape>> shapes;
  for (const char* wkt :
       {"POINT(1 2)", "POINT Z(1 2 3)", "POINT M(1 2 4)", "POINT ZM(1 2 3 4)",
        "MULTIPOINT((1 2),(3 4))", "MULTIPOINT M((1 2 3),(4 5 6))",
        "MULTIPOINT ZM((1 2 3 4),(5 6 7 8))", "LINESTRING Z(0 0 1,1 1 2,2 0 3)",
        "MULTILINESTRING ZM((0 0 1 2,1 1 2 3),(5 5 0 0,6 6 1 1))",
        "POLYGON((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 2))",
        "MULTIPOLYGON M(((0 0 1,0 4 2,4 4 3,0 0 1)),((5 5 0,5 6 0,6 6 9,5 5 0)))"})
    shapes.push_back(FromWkt(wkt));
  // One multipatch for each dimension, with two triangles as its parts. The XYZM one comes last,
  // and a later test relies on that when it takes the back of the list.
  for (TGIS_DimensionType dim :
       {gisDimensionXY, gisDimensionXYZ, gisDimensionXYM, gisDimensionXYZM}) {
    auto patch = std::make_unique<TGIS_ShapeMultiPatch>(dim);
    patch->Lock(gisLockInternal);
    patch->AddPart();
    for (const TGIS_Point3D& p : {TGIS_Point3D{0, 0, 1, 5}, {1, 0, 2, 6}, {0, 1, 3, 7}})
      patch->AddPoint3D(p);
    patch->AddPart();
    for (const TGIS_Point3D& p : {TGIS_Point3D{5, 5, 0, 1}, {6, 5, 0, 2}, {5, 6, 0, 3}})
      patch->AddPoint3D(p);
    patch->Unlock();
    // The two parts get different types, so that types lost or swapped on the way through an array
    // show up.
    patch->SetPartType(0, gisPartTypeTriangleFan);
    patch->SetPartType(1, gisPartTypeInnerRing);
    shapes.push_back(std::move(patch));
  }
  return shapes;
}

TEST(ShapeImport, VariantArraysRebuildTheSameShapeForEveryClass) {
  FakeLayer layer;
  for (const auto& shape : VariantShapes()) {
    const std::string name = shape->ExportToWKT();
    const std::vector<std::uint8_t> bytes = Var(*shape);
    // The copy supplies a target of the same class and dimension. It is then given its own layer
    // and uid and emptied by Reset, so whatever geometry it has afterwards came from the array.
    std::unique_ptr<TGIS_Shape> target = shape->CreateCopy();
    target->SetLayer(&layer);
    target->SetUid(12);
    target->Reset();
    target->ImportFromVAR(bytes);
    // The shape must own its points after the import rather than be mapped onto the caller's
    // bytes.
    EXPECT_FALSE(target->IsMapped()) << name;
    EXPECT_EQ(target->Uid(), 12) << name;
    EXPECT_EQ(target->Layer(), &layer) << name;
    EXPECT_TRUE(SameParts(StoredParts(*target), StoredParts(*shape))) << name;
    // Writing the rebuilt shape again must give the same array, byte for byte. The fake layer's
    // shift would show here if the import took the points as viewer coordinates.
    EXPECT_EQ(Var(*target), bytes) << name;
    for (int part = 0; part < shape->GetNumParts(); ++part)
      EXPECT_EQ(target->GetPartType(part), shape->GetPartType(part)) << name;
    // The Z and M ranges must match as well, not just the points.
    EXPECT_EQ(target->PointsZMax(), shape->PointsZMax()) << name;
    EXPECT_EQ(target->PointsMMin(), shape->PointsMMin()) << name;
  }
}

TEST(ShapeImport, MultipatchWritesItsFacesAndKeepsPartTypesInItsArray) {
  // The list stays in a local variable because the reference below points into it.
  const auto shapes = VariantShapes();
  const TGIS_Shape& patch = *shapes.back();
  // A fan and then a ring: GDAL reads a surface of triangles and a multipolygon.
  EXPECT_EQ(patch.ExportToWKT().rfind("GEOMETRYCOLLECTION ZM(TIN ZM(", 0), 0u)
      << patch.ExportToWKT();
  // A single face is still written as a MULTIPOLYGON, not as a POLYGON.
  TGIS_ShapeMultiPatch single(gisDimensionXY);
  single.CopyGeometry(FromWkt("POLYGON((0 0,0 4,4 4,4 0,0 0))").get());
  EXPECT_EQ(single.ExportToWKT(), "MULTIPOLYGON(((0 0,0 4,4 4,4 0,0 0)))");
  TGIS_ShapeMultiPatch copy(gisDimensionXYZM);
  copy.ImportFromVAR(Var(patch));
  EXPECT_EQ(copy.GetPartType(0), gisPartTypeTriangleFan);
  EXPECT_EQ(copy.GetPartType(1), gisPartTypeInnerRing);
}

// Overwrites a 32-bit value of an array.
std::vector<std::uint8_t> WithInt(std::vector<std::uint8_t> _bytes, std::size_t _at,
                                  std::int32_t _value) {
  // Writes the lowest byte first. The value goes through an unsigned type before shifting, so -1
  // becomes four bytes of 0xFF. The array is taken by value, which keeps the caller's intact, and
  // it must hold 4 bytes from _at on.
  for (int i = 0; i < 4; ++i)
    _bytes[_at + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(static_cast<std::uint32_t>(_value) >> (8 * i));
  return _bytes;
}

TEST(ShapeImport, HostileVariantArraysRaise0084AndLeaveTheShapeEmpty) {
  // Two lines of 2 and 3 points: box, counts at 32 and 36, starts at 40 and 44, points from 48.
  const std::vector<std::uint8_t> lines = Var(*FromWkt("MULTILINESTRING((0 0,1 1),(2 2,3 3,4 4))"));
  std::vector<std::uint8_t> longer = lines;
  longer.push_back(0);
  const std::vector<std::uint8_t> point = Var(*FromWkt("POINT(1 2)"));
  // Each case makes its own shape and feeds it one bad array. The second start, at offset 44, is 2
  // in the valid array: 5 is the first value beyond the last point, number 4, and 0 repeats the
  // first start, which leaves the first line without points.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TGIS_Shape>()> shape;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"truncated", [] { return std::make_unique<TGIS_ShapeArc>(gisDimensionXY); },
       std::vector<std::uint8_t>(lines.begin(), lines.end() - 1)},
      {"one byte too many", [] { return std::make_unique<TGIS_ShapeArc>(gisDimensionXY); }, longer},
      {"header cut", [] { return std::make_unique<TGIS_ShapeArc>(gisDimensionXY); },
       std::vector<std::uint8_t>(lines.begin(), lines.begin() + 36)},
      {"points overwritten", [] { return std::make_unique<TGIS_ShapeArc>(gisDimensionXY); },
       WithInt(lines, 36, 0x7FFFFFFF)},
      {"parts negative", [] { return std::make_unique<TGIS_ShapeArc>(gisDimensionXY); },
       WithInt(lines, 32, -1)},
      {"start past the points", [] { return std::make_unique<TGIS_ShapeArc>(gisDimensionXY); },
       WithInt(lines, 44, 5)},
      {"starts falling", [] { return std::make_unique<TGIS_ShapeArc>(gisDimensionXY); },
       WithInt(lines, 44, 0)},
      {"start negative", [] { return std::make_unique<TGIS_ShapeArc>(gisDimensionXY); },
       WithInt(lines, 40, -3)},
      {"another dimension", [] { return std::make_unique<TGIS_ShapeArc>(gisDimensionXYZ); }, lines},
      {"point of another dimension",
       [] { return std::make_unique<TGIS_ShapePoint>(gisDimensionXYM); }, point},
      {"multipatch without part types",
       [] { return std::make_unique<TGIS_ShapeMultiPatch>(gisDimensionXY); }, lines},
      {"complex", [] { return std::make_unique<TGIS_ShapeComplex>(gisDimensionXY); }, point},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TGIS_Shape> shape = c.shape();
    // The shape gets some geometry first, so that being empty afterwards is the work of the
    // import. A complex shape is filled with a member instead of points.
    if (auto* complex = dynamic_cast<TGIS_ShapeComplex*>(shape.get())) {
      complex->AddShape(FromWkt("POINT(1 2)"));
    } else {
      shape->AddPart();
      shape->AddPoint({7, 7});
    }
    try {
      shape->ImportFromVAR(c.bytes);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EGIS_Exception& e) {
      // A prefix test: the message has to open with the number and the name VAR, and whatever
      // follows is left open.
      EXPECT_EQ(std::string(e.Message()).rfind("0084 Layer \"VAR\"", 0), 0u)
          << c.name << ": " << e.Message();
    }
    // Unlike a faulty WKT text, which leaves the old geometry in place, a faulty array costs the
    // shape its geometry.
    EXPECT_TRUE(shape->IsEmpty()) << c.name;
  }
  // An empty array is no geometry.
  TGIS_ShapeArc arc(gisDimensionXY);
  // The unaltered array loads with all 5 points, which shows that the failures above come from the
  // changes made to it.
  arc.ImportFromVAR(lines);
  EXPECT_EQ(arc.GetNumPoints(), 5);
  // Run on a filled arc, so the import has to remove the 5 points, and it must do so without
  // raising.
  arc.ImportFromVAR({});
  EXPECT_TRUE(arc.IsEmpty());
}

}  // namespace
