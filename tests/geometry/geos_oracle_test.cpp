// Contours against GEOS on random polygons: the inside test, with and without the byte grid, for
// 100,000 points (leaving out those within a hair of the boundary, where the two rules for
// boundary points differ), and the crossing engine's vertices against the points where GEOS
// finds the boundaries crossing.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "contour_fixtures.h"

#ifdef CORVAXA_HAVE_GEOS
#include <geos_c.h>

#include "tests/support/sweep_seed.h"
#endif

namespace {

#ifdef CORVAXA_HAVE_GEOS

using namespace geometry_test;

constexpr int kPolygons = 100;
constexpr int kPointsEach = 1000;

// Gives each test its own GEOS context, a ring builder and a random source. Geometries are not
// tracked here: a test must destroy those it makes before TearDown finishes the context they
// belong to.
class GeosOracle : public ::testing::Test {
 protected:
  void SetUp() override { context = GEOS_init_r(); }
  void TearDown() override { GEOS_finish_r(context); }

  // GEOS wants a closed ring, so one more coordinate is written and the modulo brings the index
  // back to the first point: three vertices give four coordinates, the last from index 3 % 3 = 0.
  // The ring must not be empty. The new ring takes over the sequence, and the caller owns the
  // ring.
  GEOSGeometry* RingOf(const Ring& _ring) {
    GEOSCoordSequence* seq =
        GEOSCoordSeq_create_r(context, static_cast<unsigned>(_ring.size() + 1), 2);
    for (unsigned i = 0; i <= _ring.size(); ++i) {
      const TGIS_Point& p = _ring[i % _ring.size()];
      GEOSCoordSeq_setXY_r(context, seq, i, p.X, p.Y);
    }
    return GEOSGeom_createLinearRing_r(context, seq);
  }

  // A star-shaped ring around a centre: radii between the bounds at increasing angles.
  Ring Star(TGIS_Point _centre, double _rmin, double _rmax, int _minCount) {
    // Both ends are inclusive, so _minCount may not exceed 40.
    std::uniform_int_distribution<int> count(_minCount, 40);
    std::uniform_real_distribution<double> radius(_rmin, _rmax);
    std::bernoulli_distribution clockwise(0.5);
    const int n = count(random);
    // Drawn once per ring, so the sweep covers rings of both directions.
    const double turn = clockwise(random) ? -1 : 1;
    Ring ring;
    for (int i = 0; i < n; ++i) {
      // Angles advance in equal steps within one turn, so the edges cannot cross each other
      // whatever the radii; with at least three vertices the centre lies inside.
      const double angle = turn * 2 * std::numbers::pi * i / n;
      const double r = radius(random);
      ring.push_back({_centre.X + r * std::cos(angle), _centre.Y + r * std::sin(angle)});
    }
    return ring;
  }

  GEOSContextHandle_t context = nullptr;
  // GoogleTest makes a new fixture for each test, so each starts from a freshly seeded generator
  // and does not depend on what ran before.
  std::mt19937 random{SweepSeed()};
};

TEST_F(GeosOracle, RandomPointsAgainstRandomPolygonsWithHoles) {
  std::uniform_real_distribution<double> place(-1e6, 1e6);
  int compared = 0;
  int boundaryCells = 0;
  for (int sample = 0; sample < kPolygons; ++sample) {
    // Braced initializers are evaluated left to right, so X is drawn before Y and a given seed
    // yields the same polygons again.
    const TGIS_Point centre{place(random), place(random)};
    // Eight vertices stand 45 degrees apart, so an edge between radii of 50 comes no nearer to the
    // centre than 50 * cos(22.5°), about 46. The hole reaches 40 at most and stays inside.
    std::vector<Ring> rings{Star(centre, 50, 100, 8)};
    // With at least 8 vertices the outer ring keeps out of 0.92 of its smallest radius.
    if (sample % 3 != 0) rings.push_back(Star(centre, 10, 40, 3));
    // The contours below are given the polygon and the engine by pointer and reference, so both
    // are declared first and outlive them.
    auto polygon = Polygon(rings);
    auto engine = EngineFor(polygon.get());
    const T_Contour gridded(false, polygon.get(), *engine, true);
    const T_Contour plain(false, polygon.get(), *engine, false);
    // Without a grid both contours would take the same path, and the cell count below would
    // dereference null.
    ASSERT_TRUE(gridded.bmpGrid);

    std::vector<GEOSGeometry*> holes;
    for (std::size_t r = 1; r < rings.size(); ++r) holes.push_back(RingOf(rings[r]));
    // The polygon takes over the outer ring and the holes, so they are not destroyed separately.
    GEOSGeometry* theirs = GEOSGeom_createPolygon_r(context, RingOf(rings[0]), holes.data(),
                                                    static_cast<unsigned>(holes.size()));
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(context, theirs);
    // Distance is measured to the boundary because the distance to the polygon itself is 0 for
    // each point inside.
    GEOSGeometry* boundary = GEOSBoundary_r(context, theirs);

    // The outer ring reaches 100 at most, so offsets up to 110 put points inside, in the hole and
    // outside.
    std::uniform_real_distribution<double> offset(-110, 110);
    for (int i = 0; i < kPointsEach; ++i) {
      const TGIS_Point p{centre.X + offset(random), centre.Y + offset(random)};
      GEOSGeometry* point = GEOSGeom_createPointFromXY_r(context, p.X, p.Y);
      double distance = 0;
      GEOSDistance_r(context, boundary, point, &distance);
      if (distance > 1e-7) {
        // The call returns 2 on an error, so the result is compared with 1 rather than used as a
        // truth value.
        const bool expected = GEOSPreparedContains_r(context, prepared, point) == 1;
        EXPECT_EQ(gridded.IsPointInsideContour(p), expected) << "sample " << sample << " " << p;
        EXPECT_EQ(plain.IsPointInsideContour(p), expected) << "sample " << sample << " " << p;
        ++compared;
      }
      GEOSGeom_destroy_r(context, point);
    }
    // The grid must leave most points to one cell read: count band cells as a sanity check.
    for (std::uint8_t cell : gridded.bmpGrid->Cells()) boundaryCells += cell != 0 && cell != 255;
    GEOSGeom_destroy_r(context, boundary);
    // The prepared geometry refers to the polygon and has to go before it.
    GEOSPreparedGeom_destroy_r(context, prepared);
    GEOSGeom_destroy_r(context, theirs);
  }
  // At least 99,000 of the 100,000 points must have been compared, so the boundary filter cannot
  // quietly empty the test.
  EXPECT_GT(compared, kPolygons * kPointsEach * 99 / 100);
  EXPECT_LT(boundaryCells, kPolygons * 512 * 512 / 4);
}

TEST_F(GeosOracle, CrossingVerticesStandWhereTheBoundariesCross) {
  // Shifts this large also produce pairs that do not meet, for which no crossing is expected.
  std::uniform_real_distribution<double> shift(-120, 120);
  int crossings = 0;
  for (int sample = 0; sample < 200; ++sample) {
    const TGIS_Point centre{1000, 2000};
    const std::vector<Ring> ringsA{Star(centre, 50, 100, 8), Star(centre, 10, 40, 3)};
    const std::vector<Ring> ringsB{
        Star({centre.X + shift(random), centre.Y + shift(random)}, 30, 90, 3)};
    auto a = Polygon(ringsA);
    auto b = Polygon(ringsB);
    auto engine = EngineFor(a.get(), b.get());
    // Both contours must be in the engine before FindCrossings runs, and the engine owns them from
    // here.
    engine->contour1 = std::make_unique<T_Contour>(false, a.get(), *engine);
    engine->contour2 = std::make_unique<T_Contour>(false, b.get(), *engine);
    engine->FindCrossings();
    ASSERT_FALSE(engine->doBreak);

    GEOSGeometry* holes[] = {RingOf(ringsA[1])};
    GEOSGeometry* theirsA = GEOSGeom_createPolygon_r(context, RingOf(ringsA[0]), holes, 1);
    GEOSGeometry* theirsB = GEOSGeom_createPolygon_r(context, RingOf(ringsB[0]), nullptr, 0);
    GEOSGeometry* boundaryA = GEOSBoundary_r(context, theirsA);
    GEOSGeometry* boundaryB = GEOSBoundary_r(context, theirsB);
    GEOSGeometry* points = GEOSIntersection_r(context, boundaryA, boundaryB);
    // An empty result can still count as one geometry, so emptiness is asked for separately.
    const int count = GEOSGetNumGeometries_r(context, points);
    const bool empty = GEOSisEmpty_r(context, points) == 1;
    const int expected = empty ? 0 : count;
    EXPECT_EQ(engine->crossingsNo, expected) << "sample " << sample;
    for (int i = 0; i < expected; ++i) {
      // The point belongs to the collection and must not be destroyed on its own.
      const GEOSGeometry* point = GEOSGetGeometryN_r(context, points, i);
      TGIS_Point at;
      GEOSGeomGetX_r(context, point, &at.X);
      GEOSGeomGetY_r(context, point, &at.Y);
      // Both contours hold a crossing vertex there.
      for (const T_Contour* contour : {engine->contour1.get(), engine->contour2.get()}) {
        bool found = false;
        for (int p = 0; p < contour->PartsCount() && !found; ++p)
          for (const auto& v : contour->GetPart(p)->VerticesList)
            if (v->CommonVertex && GisPointDistance(v->NativePoint2, at) < 1e-9) found = true;
        EXPECT_TRUE(found) << "sample " << sample << " " << at;
      }
    }
    crossings += expected;
    for (GEOSGeometry* g : {points, boundaryA, boundaryB, theirsA, theirsB})
      GEOSGeom_destroy_r(context, g);
  }
  // More than one crossing per sample on average shows that the comparison had something to
  // compare.
  EXPECT_GT(crossings, 200);
}

#else

// Keeps the suite visible as skipped in builds without GEOS.
TEST(GeosOracle, Skipped) { GTEST_SKIP() << "GEOS is not installed"; }

#endif

}  // namespace
