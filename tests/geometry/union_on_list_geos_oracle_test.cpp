// The union of a list against GEOS's unary union: lists of 100 random polygons (stars, stars
// with holes, squares of a coarse grid sharing sides and corners, the same polygon twice, far
// from the origin) give an area between our result and GEOS's of at most 1e-9 of the bounding
// box.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "geometry/union_on_list.h"
#include "overlay_fixtures.h"
#include "geos_oracle_fixture.h"
#include "random_shapes.h"

#ifdef CORVAXA_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

#ifdef CORVAXA_HAVE_GEOS

using namespace geometry_test;

class UnionOnListOracle : public GeosOracleFixture, protected RandomShapes {
 protected:
  UnionOnListOracle() : RandomShapes(56) {}
  GEOSGeometry* RingPolygon(const Ring& _ring) {
    GEOSCoordSequence* seq =
        GEOSCoordSeq_create_r(context, static_cast<unsigned>(_ring.size() + 1), 2);
    for (unsigned i = 0; i <= _ring.size(); ++i) {
      const TGIS_Point& p = _ring[i % _ring.size()];
      GEOSCoordSeq_setXY_r(context, seq, i, p.X, p.Y);
    }
    return Keep(GEOSGeom_createPolygon_r(context, GEOSGeom_createLinearRing_r(context, seq),
                                         nullptr, 0));
  }

  // The even-odd area of rings, as the shapes count it.
  GEOSGeometry* EvenOdd(const std::vector<Ring>& _rings) {
    GEOSGeometry* area = Keep(GEOSGeom_createEmptyPolygon_r(context));
    for (const Ring& ring : _rings)
      if (ring.size() >= 3) area = Keep(GEOSSymDifference_r(context, area, RingPolygon(ring)));
    return area;
  }

  double Area(const GEOSGeometry* _g) {
    double area = 0;
    GEOSArea_r(context, _g, &area);
    return area;
  }

  // Merges the list both ways and compares the areas.
  void Compare(const std::vector<std::vector<Ring>>& _polygons, const char* _name) {
    std::vector<std::unique_ptr<TGIS_Shape>> shapes;
    std::vector<TGIS_Shape*> list;
    std::vector<GEOSGeometry*> theirs;
    TGIS_Extent box = GisMakeEmptyExtent();
    for (const auto& rings : _polygons) {
      shapes.push_back(Polygon(rings));
      list.push_back(shapes.back().get());
      box = GisExtentUnion(box, shapes.back()->Extent());
      theirs.push_back(GEOSGeom_clone_r(context, EvenOdd(rings)));
    }
    GEOSGeometry* collection = Keep(GEOSGeom_createCollection_r(
        context, GEOS_GEOMETRYCOLLECTION, theirs.data(), static_cast<unsigned>(theirs.size())));
    GEOSGeometry* expected = Keep(GEOSUnaryUnion_r(context, collection));
    const auto result = geometry::UnionOnList(list);
    ASSERT_NE(result, nullptr) << _name;
    GEOSGeometry* ours = EvenOdd(PartsOf(*result));
    const double boxArea = (box.XMax - box.XMin) * (box.YMax - box.YMin);
    EXPECT_LE(Area(Keep(GEOSSymDifference_r(context, ours, expected))), 1e-9 * boxArea) << _name;
    // Outer rings clockwise, holes counter-clockwise: the signed areas add up to the area.
    double signedSum = 0;
    for (const double area : RingAreas(result.get())) signedSum += area;
    EXPECT_NEAR(-signedSum, Area(expected), 1e-9 * boxArea) << _name;
  }

};

TEST_F(UnionOnListOracle, HundredRandomPolygons) {
  for (int round = 0; round < 6; ++round) {
    const double offset = round % 2 == 0 ? 0 : 1e6;
    std::vector<std::vector<Ring>> polygons;
    for (int i = 0; i < 100; ++i) {
      const TGIS_Point c{offset + Uniform(0, 400), offset + Uniform(0, 400)};
      switch (round / 2) {
        case 0:  // stars, some given twice
          polygons.push_back({Star(c, 10, 50, Integer(3, 30))});
          if (Integer(0, 9) == 0) polygons.push_back(polygons.back());
          break;
        case 1: {  // stars with holes
          Ring hole = Star(c, 3, 12, Integer(3, 10));
          std::reverse(hole.begin(), hole.end());
          polygons.push_back({Star(c, 20, 50, Integer(6, 30)), hole});
          break;
        }
        default: {  // grid squares sharing sides and corners
          const double x = offset + 10 * Integer(0, 20);
          const double y = offset + 10 * Integer(0, 20);
          polygons.push_back({Rectangle(x, y, x + 10 * Integer(1, 3), y + 10 * Integer(1, 3))});
        }
      }
    }
    Compare(polygons, ("round " + std::to_string(round)).c_str());
  }
}

#endif

}  // namespace
