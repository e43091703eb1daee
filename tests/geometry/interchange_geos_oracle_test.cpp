// Well-known text and binary against GEOS: random shapes of every class, written by us, parse in
// GEOS to the same coordinates (WKB rings turned as the writer promises: outer rings
// counter-clockwise, holes clockwise), and GEOS's own WKT, WKB and EWKB with an SRID read back in
// ours to the same coordinates. GEOS 3.11 has no measures, so the shapes are XY and XYZ.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "geometry/wkb_reader.h"
#include "geometry/wkb_writer.h"
#include "geometry/wkt_reader.h"
#include "geometry/wkt_writer.h"
#include "interchange_fixtures.h"
#include "random_interchange_shapes.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/support/c_numeric_locale.h"

#ifdef CORVAXA_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

#ifdef CORVAXA_HAVE_GEOS

using namespace interchange_test;

// Each test runs 60 shapes for each of 5 kinds in 2 dimensions, so 600 comparisons, the number
// that the final checks expect.
constexpr int kShapesPerKind = 60;

// The points of a geometry as parts: a point or a line one part, a polygon its rings, a
// multipoint all its points in one part, other collections their members' parts in order.
struct Flat {
  Parts parts;
  // For every part, whether it is a polygon's outer ring, a hole, or no ring.
  std::vector<int> ringRole;  // 0 no ring, 1 outer, 2 hole
};

// Holds the GEOS context that every call of the fixture goes through. The readers are made from
// it, so it has to be created before them and finished after them.
class GeosInterchange : public ::testing::Test {
 protected:
  void SetUp() override {
    context = GEOS_init_r();
    wktReader = GEOSWKTReader_create_r(context);
    wkbReader = GEOSWKBReader_create_r(context);
  }
  // gtest runs this after the test body, so geometries held by local GeosPtr variables are already
  // destroyed while the context was still alive.
  void TearDown() override {
    GEOSWKTReader_destroy_r(context, wktReader);
    GEOSWKBReader_destroy_r(context, wkbReader);
    GEOS_finish_r(context);
  }

  using GeosPtr = std::unique_ptr<GEOSGeometry, std::function<void(GEOSGeometry*)>>;
  // Takes ownership of a GEOS geometry. The deleter needs the context and so captures the fixture,
  // which means the pointer must not outlive it. A null from a failed parse stays an empty pointer
  // for which the deleter is not called, so the tests can assert on it.
  GeosPtr Own(GEOSGeometry* _g) {
    return GeosPtr(_g, [this](GEOSGeometry* g) { GEOSGeom_destroy_r(context, g); });
  }

  // Copies the coordinates of a point, a line string or a single ring. The sequence still belongs
  // to the geometry, so it is not destroyed here. A missing Z is stored as 0, as is the measure in
  // every point.
  Part Sequence(const GEOSGeometry* _g) {
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(context, _g);
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(context, seq, &size);
    // GEOSHasZ_r reports an error as 2, so only an exact 1 counts as having Z.
    const bool z = GEOSHasZ_r(context, _g) == 1;
    Part points;
    for (unsigned i = 0; i < size; ++i) {
      double x = 0, y = 0, zv = 0;
      GEOSCoordSeq_getXYZ_r(context, seq, i, &x, &y, &zv);
      points.push_back({x, y, z ? zv : 0, 0});
    }
    return points;
  }

  // Appends to the caller's Flat and recurses into collections, so nested members keep their
  // order. An empty point, polygon or multipoint adds no part, while an empty line string adds a
  // part without points.
  void Flatten(const GEOSGeometry* _g, Flat& _out) {
    if (GEOSisEmpty_r(context, _g) == 1 && GEOSGeomTypeId_r(context, _g) == GEOS_POINT) return;
    switch (GEOSGeomTypeId_r(context, _g)) {
      case GEOS_POINT:
      case GEOS_LINESTRING:
        _out.parts.push_back(Sequence(_g));
        _out.ringRole.push_back(0);
        return;
      case GEOS_POLYGON: {
        if (GEOSisEmpty_r(context, _g) == 1) return;
        _out.parts.push_back(Sequence(GEOSGetExteriorRing_r(context, _g)));
        _out.ringRole.push_back(1);
        for (int i = 0; i < GEOSGetNumInteriorRings_r(context, _g); ++i) {
          _out.parts.push_back(Sequence(GEOSGetInteriorRingN_r(context, _g, i)));
          _out.ringRole.push_back(2);
        }
        return;
      }
      // All points are gathered before one part is added, because a multipoint counts as a single
      // part and not as one part for each point.
      case GEOS_MULTIPOINT: {
        Part all;
        for (int i = 0; i < GEOSGetNumGeometries_r(context, _g); ++i) {
          const Part one = Sequence(GEOSGetGeometryN_r(context, _g, i));
          all.insert(all.end(), one.begin(), one.end());
        }
        if (!all.empty()) {
          _out.parts.push_back(all);
          _out.ringRole.push_back(0);
        }
        return;
      }
      default:
        for (int i = 0; i < GEOSGetNumGeometries_r(context, _g); ++i)
          Flatten(GEOSGetGeometryN_r(context, _g, i), _out);
    }
  }

  // Our shape's parts, members in order.
  void Flatten(const TGIS_Shape& _shape, Parts& _out) { FlatParts(_shape, _out); }

  // With _reversed set, point i of the first part meets point size - 1 - i of the second: in a
  // ring of 4 points, 0 meets 3 and 1 meets 2. A closed ring stays closed when reversed, so this
  // compares the same ring walked the other way.
  static bool SameParts(const Part& _a, const Part& _b, bool _reversed) {
    if (_a.size() != _b.size()) return false;
    for (std::size_t i = 0; i < _a.size(); ++i)
      if (!SamePoint(_a[i], _b[_reversed ? _b.size() - 1 - i : i])) return false;
    return true;
  }

  // Shoelace sum, which is twice the area; callers use only its sign, positive for
  // counter-clockwise. The ring must repeat its first point at the end, since the last point is
  // not joined to the first here. For (0,0), (1,0), (1,1), (0,0) the terms are 0, 1 and 0, so the
  // sum is 1.
  static double SignedArea(const Part& _ring) {
    double sum = 0;
    for (std::size_t i = 0; i + 1 < _ring.size(); ++i)
      sum += _ring[i].X * _ring[i + 1].Y - _ring[i + 1].X * _ring[i].Y;
    return sum;
  }

  std::unique_ptr<TGIS_Shape> RandomShape(int _kind, TGIS_DimensionType _dim) {
    return shapes.Make(_kind, _dim);
  }

  GEOSContextHandle_t context = nullptr;
  GEOSWKTReader* wktReader = nullptr;
  GEOSWKBReader* wkbReader = nullptr;
  RandomShapes shapes{46};
  // GEOS's own numbers must be read with a decimal point.
  test_support::CNumericLocale cNumbers;
};

TEST_F(GeosInterchange, GeosReadsOurTextAndBinaryToTheSameCoordinates) {
  int compared = 0;
  for (TGIS_DimensionType dim : {gisDimensionXY, gisDimensionXYZ}) {
    for (int kind = 0; kind < 5; ++kind) {
      for (int n = 0; n < kShapesPerKind; ++n) {
        const auto shape = RandomShape(kind, dim);
        Parts ours;
        Flatten(*shape, ours);

        const std::string wkt = geometry::ExportShapeToWKT(*shape);
        const GeosPtr fromText = Own(GEOSWKTReader_read_r(context, wktReader, wkt.c_str()));
        ASSERT_TRUE(fromText) << wkt;
        Flat text;
        Flatten(fromText.get(), text);
        // The counts must agree before the loop below, which indexes both lists by the same i.
        ASSERT_EQ(text.parts.size(), ours.size()) << wkt;
        for (std::size_t i = 0; i < ours.size(); ++i)
          ASSERT_TRUE(SameParts(text.parts[i], ours[i], false)) << wkt << " part " << i;

        const std::vector<std::uint8_t> wkb = geometry::ExportShapeToWKB(*shape);
        const GeosPtr fromBinary =
            Own(GEOSWKBReader_read_r(context, wkbReader, wkb.data(), wkb.size()));
        ASSERT_TRUE(fromBinary) << wkt;
        Flat binary;
        Flatten(fromBinary.get(), binary);
        ASSERT_EQ(binary.parts.size(), ours.size()) << wkt;
        for (std::size_t i = 0; i < ours.size(); ++i) {
          const Part& ring = binary.parts[i];
          // A ring may come back in either direction, because the writer turns it to reach the
          // promised orientation. A line or point part has no such freedom and must keep its
          // order.
          if (binary.ringRole[i] != 0) {
            // Outer rings counter-clockwise, holes clockwise, else the stored ring reversed.
            EXPECT_EQ(SignedArea(ring) > 0, binary.ringRole[i] == 1) << wkt << " ring " << i;
            ASSERT_TRUE(SameParts(ring, ours[i], false) || SameParts(ring, ours[i], true))
                << wkt << " ring " << i;
          } else {
            ASSERT_TRUE(SameParts(ring, ours[i], false)) << wkt << " part " << i;
          }
        }
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 2 * 5 * kShapesPerKind);
}

// GEOS parses our text once, and its geometry is then both the expected value and the source of
// four forms: WKT, the same text with an SRID prefix, ISO WKB and EWKB.
TEST_F(GeosInterchange, OurReadersTakeGeosTextAndBinaryWithAnSrid) {
  GEOSWKTWriter* wktWriter = GEOSWKTWriter_create_r(context);
  GEOSWKTWriter_setTrim_r(context, wktWriter, 1);
  // At output dimension 2 the writers would drop Z. With 3, XY shapes are still written with two
  // ordinates.
  GEOSWKTWriter_setOutputDimension_r(context, wktWriter, 3);
  GEOSWKBWriter* wkbWriter = GEOSWKBWriter_create_r(context);
  GEOSWKBWriter_setOutputDimension_r(context, wkbWriter, 3);
  int compared = 0;
  for (TGIS_DimensionType dim : {gisDimensionXY, gisDimensionXYZ}) {
    for (int kind = 0; kind < 5; ++kind) {
      for (int n = 0; n < kShapesPerKind; ++n) {
        const auto shape = RandomShape(kind, dim);
        const std::string ourText = geometry::ExportShapeToWKT(*shape);
        const GeosPtr geos = Own(GEOSWKTReader_read_r(context, wktReader, ourText.c_str()));
        ASSERT_TRUE(geos);
        // The WKB writer takes the SRID from the geometry, but GEOS's WKT has no place for it, so
        // the text form below gets its prefix by hand.
        GEOSSetSRID_r(context, geos.get(), 4326);
        Flat expected;
        Flatten(geos.get(), expected);

        // The first member labels failures and also tells the binary forms apart: the comparison
        // below looks for "WKB" in it to decide whether a reversed ring is acceptable.
        std::vector<std::pair<std::string, std::unique_ptr<TGIS_Shape>>> read;
        char* text = GEOSWKTWriter_write_r(context, wktWriter, geos.get());
        read.emplace_back(text, GisCreateShapeFromWKT(text, nullptr, {}, false, -1, nullptr));
        read.emplace_back(std::string("SRID=4326;") + text,
                          GisCreateShapeFromEWKT(std::string("SRID=4326;") + text, nullptr, {},
                                                 false, -1, nullptr));
        // The label has copied the text and both readers are done with it, so GEOS's buffer can
        // go.
        GEOSFree_r(context, text);
        for (int flavor : {GEOS_WKB_ISO, GEOS_WKB_EXTENDED}) {
          GEOSWKBWriter_setFlavor_r(context, wkbWriter, flavor);
          // Only the extended flavor can carry an SRID; ISO WKB has no field for one.
          GEOSWKBWriter_setIncludeSRID_r(context, wkbWriter, flavor == GEOS_WKB_EXTENDED);
          // Odd n writes big-endian and even n little-endian, so each byte order gets 30 of the 60
          // shapes of a kind.
          GEOSWKBWriter_setByteOrder_r(context, wkbWriter, n % 2 ? GEOS_WKB_XDR : GEOS_WKB_NDR);
          std::size_t size = 0;
          unsigned char* bytes = GEOSWKBWriter_write_r(context, wkbWriter, geos.get(), &size);
          read.emplace_back(flavor == GEOS_WKB_ISO ? "ISO WKB" : "EWKB",
                            GisCreateShapeFromEWKB({bytes, size}, nullptr, {}, false, -1, nullptr));
          // The shape is flattened only after this buffer is freed, so the reader must have copied
          // the coordinates out of it.
          GEOSFree_r(context, bytes);
        }

        for (const auto& [form, back] : read) {
          Parts got;
          Flatten(*back, got);
          ASSERT_EQ(got.size(), expected.parts.size()) << form << " of " << ourText;
          for (std::size_t i = 0; i < got.size(); ++i) {
            // Our binary reader turns rings its own way; the text reader keeps them.
            const bool turns = expected.ringRole[i] != 0 && form.find("WKB") != std::string::npos;
            ASSERT_TRUE(SameParts(got[i], expected.parts[i], false) ||
                        (turns && SameParts(got[i], expected.parts[i], true)))
                << form << " of " << ourText << " part " << i;
          }
        }
        ++compared;
      }
    }
  }
  // GEOS writes an empty point as a point of NaN coordinates.
  const GeosPtr empty = Own(GEOSGeom_createEmptyPoint_r(context));
  std::size_t size = 0;
  // The loop left the writer on the extended flavor. Its byte order stays as the last shape set
  // it: n was 59, so the empty point is written big-endian.
  GEOSWKBWriter_setFlavor_r(context, wkbWriter, GEOS_WKB_ISO);
  unsigned char* bytes = GEOSWKBWriter_write_r(context, wkbWriter, empty.get(), &size);
  const auto emptyPoint = GisCreateShapeFromWKB({bytes, size}, nullptr, {}, false, -1, nullptr);
  GEOSFree_r(context, bytes);
  EXPECT_TRUE(dynamic_cast<TGIS_ShapePoint*>(emptyPoint.get()));
  EXPECT_TRUE(emptyPoint->IsEmpty());

  // The writers were made in this test and need the context to be destroyed, so they go before
  // TearDown finishes it.
  GEOSWKTWriter_destroy_r(context, wktWriter);
  GEOSWKBWriter_destroy_r(context, wkbWriter);
  EXPECT_EQ(compared, 2 * 5 * kShapesPerKind);
}

#else

// The fixture class is compiled only in the other branch, so a plain TEST can use its name and the
// suite still shows up as skipped.
TEST(GeosInterchange, SkippedWithoutGeos) { GTEST_SKIP() << "GEOS is not installed"; }

#endif

}  // namespace
