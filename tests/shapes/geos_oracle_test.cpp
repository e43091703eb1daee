// Measures and spatial tests of random polygons (with holes) and lines, against GEOS.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "shapes/geometry_routines.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_polygon.h"

#ifdef CORVAXA_HAVE_GEOS
#include <geos_c.h>

#include "tests/support/sweep_seed.h"
#endif

namespace {

#ifdef CORVAXA_HAVE_GEOS

using Ring = std::vector<TGIS_Point>;

// Builds each random shape twice from the same vertex lists, once as a TGIS shape and once as a
// GEOS geometry, and expects both to agree on measures, distances and containment. The fixture
// owns the GEOS context and the random engine, and its helpers make the GEOS side while Fill makes
// the other. Every draw comes from that one engine, so adding or reordering draws changes all
// later samples of a test. Without CORVAXA_HAVE_GEOS only a skipped placeholder is compiled.
constexpr int kCases = 200;

// Equal within 1e-9 of the larger magnitude (absolutely near zero).
void ExpectClose(double ours, double theirs, const char* what, int sample) {
  // The 1.0 floor makes the tolerance absolute for small values: an area of 20000 may differ by
  // 2e-5, a distance of 0.001 by 1e-9.
  const double scale = std::max({1.0, std::fabs(ours), std::fabs(theirs)});
  EXPECT_LE(std::fabs(ours - theirs), 1e-9 * scale) << what << " of sample " << sample;
}

// GoogleTest builds a new fixture for each test, so context and engine start afresh every time.
// Geometries are locals of the test bodies and so are destroyed before TearDown ends the context
// they need.
class GeosOracle : public ::testing::Test {
 protected:
  void SetUp() override { context = GEOS_init_r(); }
  void TearDown() override { GEOS_finish_r(context); }

  // The reentrant GEOS calls need the handle even to destroy a geometry, so each owner carries it.
  struct Deleter {
    GEOSContextHandle_t context;
    void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(context, g); }
  };
  using Geometry = std::unique_ptr<GEOSGeometry, Deleter>;

  // The caller owns the result until a GEOS ring or line constructor takes it over.
  GEOSCoordSequence* Sequence(const Ring& points) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(context, static_cast<unsigned>(points.size()), 2);
    for (unsigned i = 0; i < points.size(); ++i)
      GEOSCoordSeq_setXY_r(context, seq, i, points[i].X, points[i].Y);
    return seq;
  }
  // The first ring is the shell and the rest are holes; each must be closed. The GEOS polygon
  // takes ownership of the ring geometries, but not of the array that lists them.
  Geometry Polygon(const std::vector<Ring>& rings) {
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(context, Sequence(rings[0]));
    std::vector<GEOSGeometry*> holes;
    for (std::size_t r = 1; r < rings.size(); ++r)
      holes.push_back(GEOSGeom_createLinearRing_r(context, Sequence(rings[r])));
    return Geometry(GEOSGeom_createPolygon_r(context, shell, holes.data(),
                                             static_cast<unsigned>(holes.size())),
                    Deleter{context});
  }
  Geometry Line(const Ring& points) {
    return Geometry(GEOSGeom_createLineString_r(context, Sequence(points)), Deleter{context});
  }
  Geometry Point(const TGIS_Point& p) {
    return Geometry(GEOSGeom_createPointFromXY_r(context, p.X, p.Y), Deleter{context});
  }
  double Distance(const GEOSGeometry* a, const GEOSGeometry* b) {
    double d = 0;
    GEOSDistance_r(context, a, b, &d);
    return d;
  }

  // A closed star-shaped ring around a centre: radii between rmin and rmax at increasing angles,
  // anticlockwise, or clockwise when reversed. With at least 8 vertices the ring keeps out of the
  // circle of 0.92 rmin, so a hole within 40 stays inside a shell of radius 50 and more.
  Ring StarRing(TGIS_Point centre, double rmin, double rmax, bool clockwise, int minCount = 3) {
    std::uniform_int_distribution<int> count(minCount, 24);
    std::uniform_real_distribution<double> radius(rmin, rmax);
    const int n = count(random);
    Ring ring;
    for (int i = 0; i < n; ++i) {
      // Equal steps bound how near an edge comes to the centre: with 8 vertices they are 45
      // degrees apart, so an edge stays at least rmin * cos(22.5°) away, about 46.2 for rmin 50.
      const double angle = 2 * std::numbers::pi * i / n * (clockwise ? -1 : 1);
      const double r = radius(random);
      ring.push_back({centre.X + r * std::cos(angle), centre.Y + r * std::sin(angle)});
    }
    // The first vertex is copied, not computed again at the full angle, because GEOS needs the
    // ends of a ring to be exactly equal. A ring of n vertices thus holds n + 1 points.
    ring.push_back(ring.front());
    return ring;
  }
  Ring RandomLine() {
    std::uniform_int_distribution<int> count(2, 15);
    std::uniform_real_distribution<double> coordinate(-500, 500);
    Ring line(static_cast<std::size_t>(count(random)));
    // Braces evaluate left to right, so X is always drawn before Y and a seed gives the same
    // points with any compiler.
    for (TGIS_Point& p : line) p = {coordinate(random), coordinate(random)};
    return line;
  }
  TGIS_Point RandomPoint(double range) {
    std::uniform_real_distribution<double> coordinate(-range, range);
    return {coordinate(random), coordinate(random)};
  }

  GEOSContextHandle_t context = nullptr;
  std::mt19937 random{SweepSeed()};
};

// Each ring becomes a part of its own, in the given order and with its closing vertex. Serves
// polygons and arcs alike.
template <class Shape>
void Fill(Shape& shape, const std::vector<Ring>& parts) {
  shape.Lock(gisLockProjection);
  for (const Ring& part : parts) {
    shape.AddPart();
    for (const TGIS_Point& p : part) shape.AddPointUnconditional(p);
  }
  shape.Unlock();
}

TEST_F(GeosOracle, PolygonsWithHoles) {
  for (int sample = 0; sample < kCases; ++sample) {
    const TGIS_Point centre = RandomPoint(1000);
    std::vector<Ring> rings{StarRing(centre, 50, 100, false, 8)};
    // Odd samples get a hole. Three vertices are enough here, since no point of the hole lies
    // further out than 40.
    if (sample % 2) rings.push_back(StarRing(centre, 10, 40, true));
    TGIS_ShapePolygon ours;
    Fill(ours, rings);
    const Geometry theirs = Polygon(rings);

    double area = 0;
    double length = 0;
    GEOSArea_r(context, theirs.get(), &area);
    // For a polygon GEOS adds up all rings, so the hole's outline counts in the perimeter, while
    // its area is subtracted.
    GEOSLength_r(context, theirs.get(), &length);
    ExpectClose(ours.Area(), area, "area", sample);
    ExpectClose(ours.Length(), length, "perimeter", sample);

    const Geometry centroid(GEOSGetCentroid_r(context, theirs.get()), Deleter{context});
    double cx = 0;
    double cy = 0;
    GEOSGeomGetX_r(context, centroid.get(), &cx);
    GEOSGeomGetY_r(context, centroid.get(), &cy);
    ExpectClose(ours.Centroid().X, cx, "centroid X", sample);
    ExpectClose(ours.Centroid().Y, cy, "centroid Y", sample);

    // Distance to the polygon itself would be 0 for every inner point; its boundary is just the
    // rings.
    const Geometry boundary(GEOSBoundary_r(context, theirs.get()), Deleter{context});
    for (int probe = 0; probe < 10; ++probe) {
      // Reaches past the largest shell radius of 100, so probes can fall outside, in the polygon
      // or in the hole.
      std::uniform_real_distribution<double> offset(-110, 110);
      const TGIS_Point p{centre.X + offset(random), centre.Y + offset(random)};
      const Geometry point = Point(p);
      EXPECT_EQ(GisIsPointInsidePolygon(p, &ours),
                GEOSContains_r(context, theirs.get(), point.get()) == 1)
          << "contains, sample " << sample;
      // A negative precision measures to the rings without the inside bonus.
      ExpectClose(ours.Distance(p, -1), Distance(boundary.get(), point.get()), "ring distance",
                  sample);
    }
  }
}

// Islands (some with a hole, now and then an island in that hole) in cells of a 4 x 4 grid, so
// that they stand one above another, side by side or apart at the middle height of the whole
// box: the point on the polygon lies inside what GEOS covers (not on its boundary), and the point
// on a multipatch of the same islands, as ring parts or as triangle fans round their centres,
// inside one of its faces.
TEST_F(GeosOracle, PointOnShapeOfIslandsLiesInside) {
  for (int sample = 0; sample < kCases; ++sample) {
    std::vector<int> cells(16);
    for (int k = 0; k < 16; ++k) cells[static_cast<std::size_t>(k)] = k;
    // Taking cells from a shuffled list keeps them distinct. Centres are 300 apart and radii at
    // most 100, so islands never touch.
    std::shuffle(cells.begin(), cells.end(), random);
    const int islands = std::uniform_int_distribution<int>(2, 5)(random);
    std::vector<std::vector<Ring>> pieces;
    for (int k = 0; k < islands; ++k) {
      const int cell = cells[static_cast<std::size_t>(k)];
      // Cell 6 is column 2, row 1, centred on (600, 300).
      const TGIS_Point centre{300.0 * (cell % 4), 300.0 * (cell / 4)};
      pieces.push_back({StarRing(centre, 50, 100, false, 8)});
      if (random() % 2) pieces.back().push_back(StarRing(centre, 10, 40, true));
      // The inner island always fits: even a triangular hole of radius 10 keeps its edges 10 *
      // cos(60°) = 5 from the centre, beyond the island's 4. It becomes a piece of its own, as it
      // is a separate polygon to GEOS.
      if (pieces.back().size() == 2 && random() % 3 == 0)
        pieces.push_back({StarRing(centre, 1, 4, false)});
    }
    std::vector<Ring> rings;
    std::vector<GEOSGeometry*> polygons;
    for (const auto& piece : pieces) {
      rings.insert(rings.end(), piece.begin(), piece.end());
      // Released because the collection takes over its members.
      polygons.push_back(Polygon(piece).release());
    }
    const Geometry theirs(GEOSGeom_createCollection_r(context, GEOS_MULTIPOLYGON, polygons.data(),
                                                      static_cast<unsigned>(polygons.size())),
                          Deleter{context});
    TGIS_ShapePolygon ours;
    Fill(ours, rings);
    EXPECT_EQ(GEOSContains_r(context, theirs.get(), Point(ours.PointOnShape()).get()), 1)
        << "polygon, sample " << sample;

    // The multipatch: each island as its rings, or (without a hole) as a fan round its centre.
    TGIS_ShapeMultiPatch patch(gisDimensionXYZ);
    patch.Lock(gisLockInternal);
    std::vector<GEOSGeometry*> faces;
    for (const auto& piece : pieces) {
      const bool fan = piece.size() == 1 && random() % 2;
      if (fan) {
        TGIS_Point centre{0, 0};
        // Leaves out the repeated closing vertex, which would pull the mean towards the first one.
        for (std::size_t k = 0; k + 1 < piece[0].size(); ++k)
          centre = {centre.X + piece[0][k].X, centre.Y + piece[0][k].Y};
        const double n = static_cast<double>(piece[0].size() - 1);
        centre = {centre.X / n, centre.Y / n};
        patch.AddPart();
        patch.SetPartType(patch.GetNumParts() - 1, gisPartTypeTriangleFan);
        patch.AddPoint3D({centre.X, centre.Y, 0, 0});
        // The closing vertex is added too, so that the last triangle gets back to the first
        // vertex: a ring of 8 vertices gives 10 points and 8 triangles.
        for (const TGIS_Point& p : piece[0]) patch.AddPoint3D({p.X, p.Y, 0, 0});
        for (std::size_t k = 0; k + 1 < piece[0].size(); ++k)
          faces.push_back(Polygon({{centre, piece[0][k], piece[0][k + 1], centre}}).release());
        continue;
      }
      for (std::size_t r = 0; r < piece.size(); ++r) {
        patch.AddPart();
        patch.SetPartType(patch.GetNumParts() - 1,
                          r == 0 ? gisPartTypeOuterRing : gisPartTypeInnerRing);
        for (const TGIS_Point& p : piece[r]) patch.AddPoint3D({p.X, p.Y, 0, 0});
      }
      faces.push_back(Polygon(piece).release());
    }
    patch.Unlock();
    const Geometry onPatch = Point(patch.PointOnShape());
    bool inFace = false;
    // The faces are raw pointers owned here, so the loop runs to the end and frees each one even
    // after a match.
    for (GEOSGeometry* face : faces) {
      inFace = inFace || GEOSContains_r(context, face, onPatch.get()) == 1;
      GEOSGeom_destroy_r(context, face);
    }
    EXPECT_TRUE(inFace) << "multipatch, sample " << sample;
    // Stops at the first bad sample.
    if (HasFailure()) break;
  }
}

TEST_F(GeosOracle, Lines) {
  for (int sample = 0; sample < kCases; ++sample) {
    const Ring points = RandomLine();
    TGIS_ShapeArc ours;
    Fill(ours, {points});
    const Geometry theirs = Line(points);
    double length = 0;
    GEOSLength_r(context, theirs.get(), &length);
    ExpectClose(ours.Length(), length, "length", sample);

    // The range exceeds the lines' 500, so some points lie beyond their square.
    const TGIS_Point p = RandomPoint(600);
    const Geometry point = Point(p);
    ExpectClose(ours.Distance(p, 0), Distance(theirs.get(), point.get()), "point distance", sample);

    const Ring otherPoints = RandomLine();
    TGIS_ShapeArc other;
    Fill(other, {otherPoints});
    const Geometry otherLine = Line(otherPoints);
    // Crossing lines have distance 0, where the absolute tolerance applies.
    ExpectClose(ours.Distance2Shape(&other), Distance(theirs.get(), otherLine.get()),
                "line distance", sample);
  }
}

TEST_F(GeosOracle, LinesAgainstPolygons) {
  for (int sample = 0; sample < kCases; ++sample) {
    // Centres within 300 and radii up to 100 keep the polygon inside the square the lines are
    // drawn from, so both crossings and gaps can occur.
    const TGIS_Point centre = RandomPoint(300);
    const std::vector<Ring> rings{StarRing(centre, 50, 100, false, 8),
                                  StarRing(centre, 10, 40, true)};
    TGIS_ShapePolygon polygon;
    Fill(polygon, rings);
    const Ring points = RandomLine();
    TGIS_ShapeArc line;
    Fill(line, {points});
    // The temporary geometries live until the end of the full expression, so the raw pointers stay
    // valid during the call.
    ExpectClose(line.Distance2Shape(&polygon), Distance(Line(points).get(), Polygon(rings).get()),
                "line to polygon distance", sample);
  }
}

#else

TEST(GeosOracle, Skipped) { GTEST_SKIP() << "GEOS is not installed"; }

#endif

}  // namespace
