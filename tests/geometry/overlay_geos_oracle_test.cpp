// The overlays against GEOS: over a thousand random and adversarial polygon pairs (holes, shared
// edges, random stars, collinear runs, repeated points, spikes, rings touching at a vertex, one
// polygon inside the other) the area between our result and GEOS's stays within 1e-9 of the
// operands' bounding box, and the rings come out in canonical order; lines clipped by polygons
// agree in length and lie within a few tolerances of GEOS's pieces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "overlay_fixtures.h"
#include "geos_oracle_fixture.h"
#include "random_shapes.h"

#ifdef CORVAXA_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

#ifdef CORVAXA_HAVE_GEOS

using namespace geometry_test;

// Eight kinds of 130 pairs under four operations make 4160 comparisons. The polygon test wants at
// least 4000 of them and allows one skip per hundred made, so with 41 skips (4119 compared) it
// still passes and with 42 it fails. Lowering this number means lowering that floor too.
constexpr int kPairsPerKind = 130;
constexpr TGIS_TopologyCombineType kOperations[] = {
    gisTopologyCombineTypeUnion, gisTopologyCombineTypeIntersection,
    gisTopologyCombineTypeDifference, gisTopologyCombineTypeSymmetricalDifference};

// The helpers pass what they return through Keep, and callers never destroy a geometry they get
// from them; only intermediates are destroyed or handed on by hand. GoogleTest builds a new
// fixture for each test, so the draws of one test do not shift those of the other.
class OverlayOracle : public GeosOracleFixture, protected RandomShapes {
 protected:
  OverlayOracle() : RandomShapes(47) {}
  // Needs a ring with at least one point, since the index is taken modulo its size.
  GEOSGeometry* RingPolygon(const Ring& _ring) {
    GEOSCoordSequence* seq =
        GEOSCoordSeq_create_r(context, static_cast<unsigned>(_ring.size() + 1), 2);
    // Runs one step past the last point and wraps to the first, because GEOS wants a closed ring:
    // three points give four coordinates, the fourth equal to the first.
    for (unsigned i = 0; i <= _ring.size(); ++i) {
      const TGIS_Point& p = _ring[i % _ring.size()];
      GEOSCoordSeq_setXY_r(context, seq, i, p.X, p.Y);
    }
    // GEOS takes over the sequence here and the shell in the next call, so from then on the
    // polygon is the only thing left to free.
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(context, seq);
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(context, shell, nullptr, 0);
    if (GEOSisValid_r(context, polygon)) return Keep(polygon);
    // Spikes and rings touching themselves: the area they enclose.
    GEOSGeometry* valid = GEOSBuffer_r(context, polygon, 0, 8);
    // The buffer is a new geometry, so the polygon it was made from must be freed here; it was
    // never given to Keep.
    GEOSGeom_destroy_r(context, polygon);
    return Keep(valid);
  }

  // The even-odd area of a list of rings, as both the engine and the shapes count it.
  GEOSGeometry* EvenOdd(const std::vector<Ring>& _rings) {
    // Starting from an empty polygon lets an empty list of rings stand for no area. Each symmetric
    // difference then flips what its ring covers: a 10 by 10 square gives 100, a 4 by 4 ring
    // inside it leaves 84, and a 2 by 2 ring inside that brings it to 88. The winding of the rings
    // plays no part.
    GEOSGeometry* area = Keep(GEOSGeom_createEmptyPolygon_r(context));
    for (const Ring& ring : _rings) {
      // Fewer than three points enclose no area, and GEOS would not accept them as a ring.
      if (ring.size() < 3) continue;
      area = Keep(GEOSSymDifference_r(context, area, RingPolygon(ring)));
    }
    return area;
  }

  GEOSGeometry* Chains(const std::vector<Ring>& _chains) {
    // Only the collection goes through Keep: it takes over the lines, though not the array holding
    // their pointers. Keeping the lines as well would free them twice. An empty list gives an
    // empty collection of length 0.
    std::vector<GEOSGeometry*> lines;
    for (const Ring& chain : _chains) {
      GEOSCoordSequence* seq =
          GEOSCoordSeq_create_r(context, static_cast<unsigned>(chain.size()), 2);
      for (unsigned i = 0; i < chain.size(); ++i)
        GEOSCoordSeq_setXY_r(context, seq, i, chain[i].X, chain[i].Y);
      lines.push_back(GEOSGeom_createLineString_r(context, seq));
    }
    return Keep(GEOSGeom_createCollection_r(context, GEOS_MULTILINESTRING, lines.data(),
                                            static_cast<unsigned>(lines.size())));
  }

  // The line work of a result (GEOS adds the points where a line only touches).
  GEOSGeometry* LinesOf(const GEOSGeometry* _g) {
    std::vector<GEOSGeometry*> lines;
    // A std::function rather than a plain lambda, because the collector calls itself by name for
    // nested collections.
    std::function<void(const GEOSGeometry*)> collect = [&](const GEOSGeometry* g) {
      const int type = GEOSGeomTypeId_r(context, g);
      if (type == GEOS_LINESTRING) {
        // A part reached through its collection still belongs to that collection, while the new
        // collection takes over what it is given, so each line has to be cloned.
        lines.push_back(GEOSGeom_clone_r(context, g));
      } else if (type == GEOS_MULTILINESTRING || type == GEOS_GEOMETRYCOLLECTION) {
        for (int i = 0; i < GEOSGetNumGeometries_r(context, g); ++i)
          collect(GEOSGetGeometryN_r(context, g, i));
      }
    };
    collect(_g);
    return Keep(GEOSGeom_createCollection_r(context, GEOS_MULTILINESTRING, lines.data(),
                                            static_cast<unsigned>(lines.size())));
  }

  double Area(const GEOSGeometry* _g) {
    double area = 0;
    GEOSArea_r(context, _g, &area);
    return area;
  }

  double Length(const GEOSGeometry* _g) {
    double length = 0;
    GEOSLength_r(context, _g, &length);
    return length;
  }

  GEOSGeometry* Theirs(const GEOSGeometry* _a, const GEOSGeometry* _b,
                       TGIS_TopologyCombineType _op) {
    // The order of the operands matters for the difference, which is the first minus the second,
    // as in the engine's call. GEOS returns null when an operation fails, and the polygon test
    // counts that as skipped.
    switch (_op) {
      case gisTopologyCombineTypeUnion:
        return Keep(GEOSUnion_r(context, _a, _b));
      case gisTopologyCombineTypeIntersection:
        return Keep(GEOSIntersection_r(context, _a, _b));
      case gisTopologyCombineTypeDifference:
        return Keep(GEOSDifference_r(context, _a, _b));
      case gisTopologyCombineTypeSymmetricalDifference:
        return Keep(GEOSSymDifference_r(context, _a, _b));
    }
    return nullptr;
  }

  // Shapes.

  // Extra vertices on the sides of a ring (collinear runs), and points given twice.
  Ring Subdivided(const Ring& _ring, int _extra) {
    Ring ring;
    for (std::size_t i = 0; i < _ring.size(); ++i) {
      const TGIS_Point& a = _ring[i];
      const TGIS_Point& b = _ring[(i + 1) % _ring.size()];
      ring.push_back(a);
      for (int k = 1; k <= _extra; ++k) {
        // The fractions stay strictly between 0 and 1, so no corner is given twice: three extra
        // points fall at 1/4, 1/2 and 3/4, and zero extra points leave the ring as it was.
        const double t = static_cast<double>(k) / (_extra + 1);
        // On a side parallel to an axis one difference is 0, so that coordinate is copied exactly
        // and the new points lie on the side without rounding.
        ring.push_back({a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)});
      }
    }
    return ring;
  }
  Ring Repeated(const Ring& _ring) {
    Ring ring;
    for (const TGIS_Point& p : _ring) {
      ring.push_back(p);
      if (Coin()) ring.push_back(p);
    }
    return ring;
  }
  // A spike out of the ring after vertex `_at` and back.
  Ring Spiked(const Ring& _ring, std::size_t _at, TGIS_Point _tip) {
    Ring ring = _ring;
    // A copy, not a reference: the insertion below may move the ring's storage.
    const TGIS_Point base = ring[_at];
    // Inserting the tip and then the base again turns A, B, C with the spike at B into A, B, tip,
    // B, C. The way out and the way back coincide, so the spike itself encloses nothing.
    ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(_at) + 1, {_tip, base});
    return ring;
  }
  std::vector<Ring> Oriented(std::vector<Ring> _rings) {
    // One toss decides for the whole list, so a hole reversed against its outer ring stays
    // opposite to it.
    if (Coin())
      for (Ring& ring : _rings) std::reverse(ring.begin(), ring.end());
    return _rings;
  }

  using Pair = std::pair<std::vector<Ring>, std::vector<Ring>>;

  // Pairs of one kind; `_kind` picks the adversity.
  Pair MakePair(int _kind) {
    // Half of the shapes may lie a million units from the origin, where coordinates have fewer
    // digits left for the fraction. The permitted area depends on the size of the box alone, so it
    // is no looser there.
    const double offset = Coin() ? 0 : 1e6;
    const TGIS_Point c{offset + Uniform(-10, 10), offset + Uniform(-10, 10)};
    const TGIS_Point d{c.X + Uniform(-60, 60), c.Y + Uniform(-60, 60)};
    switch (_kind) {
      case 0:  // random stars
        return {{Star(c, 20, 80, Integer(3, 40))}, {Star(d, 20, 80, Integer(3, 40))}};
      case 1: {  // holes
        std::vector<Ring> a{Star(c, 60, 80, Integer(8, 30)), Star(c, 10, 50, Integer(3, 20))};
        std::reverse(a[1].begin(), a[1].end());
        std::vector<Ring> b{Star(d, 50, 70, Integer(8, 30))};
        if (Coin()) {
          b.push_back(Star(d, 5, 40, Integer(3, 20)));
          std::reverse(b[1].begin(), b[1].end());
        }
        return {a, b};
      }
      case 2: {  // shared edges and touching corners on a coarse grid
        // Corners fall on whole steps from 0 to 6 with sides of 1 to 3, so two boxes often share
        // sides, meet at a corner or are equal.
        const auto box = [&] {
          const int x0 = Integer(0, 3);
          const int y0 = Integer(0, 3);
          return Rectangle(offset + x0, offset + y0, offset + x0 + Integer(1, 3),
                           offset + y0 + Integer(1, 3));
        };
        std::vector<Ring> a{box()};
        std::vector<Ring> b{box()};
        return {a, b};
      }
      case 3: {  // collinear runs along shared sides
        // The second rectangle is 2 wide and starts at 0, 1 or 2 within a square of 4, so its left
        // side lies on the square's at 0 and its right side on the square's at 2. It is at least 1
        // high.
        const double x = offset + Integer(0, 2);
        return {{Subdivided(Rectangle(offset, offset, offset + 4, offset + 4), Integer(1, 3))},
                {Subdivided(Rectangle(x, offset + Integer(-2, 2), x + 2, offset + Integer(3, 6)),
                            Integer(0, 4))}};
      }
      case 4:  // repeated points
        return {{Repeated(Star(c, 20, 80, Integer(3, 30)))},
                {Repeated(Star(d, 20, 80, Integer(3, 30)))}};
      case 5: {  // spikes
        Ring a = Star(c, 40, 80, Integer(6, 20));
        const std::size_t at = static_cast<std::size_t>(Integer(0, static_cast<int>(a.size()) - 1));
        // Each axis draws its own factor, so the tip moves away from the centre but not exactly
        // along the ray: a vertex at (30, 40) from the centre with factors 0.5 and 1 gives a tip
        // at (45, 80).
        const TGIS_Point tip{a[at].X + (a[at].X - c.X) * Uniform(0.2, 1.0),
                             a[at].Y + (a[at].Y - c.Y) * Uniform(0.2, 1.0)};
        return {{Spiked(a, at, tip)}, {Star(d, 20, 80, Integer(3, 30))}};
      }
      case 6: {  // rings touching at a vertex
        const double s = Integer(1, 3);
        // The squares have only the corner (s, s) in common. The rectangle chosen below in place
        // of the star fills the quarter beside them, sharing a whole side with each.
        std::vector<Ring> a{Rectangle(offset, offset, offset + s, offset + s),
                            Rectangle(offset + s, offset + s, offset + 2 * s, offset + 2 * s)};
        std::vector<Ring> b;
        if (Coin())
          b = {Star({offset + s, offset + s}, 0.3, 2.5, Integer(3, 12))};
        else
          b = {Rectangle(offset + s, offset, offset + 2 * s, offset + s)};
        return {a, b};
      }
      case 7: {  // one inside the other
        std::vector<Ring> big{Star(c, 70, 90, Integer(8, 30))};
        std::vector<Ring> small{Star({c.X + Uniform(-10, 10), c.Y + Uniform(-10, 10)}, 10, 40,
                                     Integer(3, 20))};
        // Swapping the operands lets the difference be tried both ways round: as a ring with a
        // hole cut into it, and as nothing left at all.
        return Coin() ? Pair{big, small} : Pair{small, big};
      }
    }
    return {};
  }

};

TEST_F(OverlayOracle, PolygonPairsAgreeWithGeos) {
  // Has to match the cases in MakePair; a kind beyond them would yield two empty operands and
  // compare nothing with nothing.
  constexpr int kKinds = 8;
  int compared = 0;
  int skipped = 0;
  double worst = 0;  // the largest area between the results, as a share of the bounding box
  for (int kind = 0; kind < kKinds; ++kind) {
    for (int sample = 0; sample < kPairsPerKind; ++sample) {
      auto [ringsA, ringsB] = MakePair(kind);
      ringsA = Oriented(ringsA);
      ringsB = Oriented(ringsB);
      auto a = Polygon(ringsA);
      auto b = Polygon(ringsB);
      GEOSGeometry* ga = EvenOdd(ringsA);
      GEOSGeometry* gb = EvenOdd(ringsB);
      const TGIS_Extent box = GisExtentUnion(a->Extent(), b->Extent());
      // For a box of 100 by 100 the limit is 1e-5.
      const double limit = 1e-9 * (box.XMax - box.XMin) * (box.YMax - box.YMin);
      for (const TGIS_TopologyCombineType op : kOperations) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " sample " << sample << " op "
                                        << static_cast<int>(op));
        GEOSGeometry* theirs = ga && gb ? Theirs(ga, gb, op) : nullptr;
        if (!theirs) {
          ++skipped;  // GEOS gave up on the pair
          continue;
        }
        TGIS_Topology engine;
        auto ours = engine.CombinePolygons(a.get(), b.get(), op);
        // A null result counts as no rings, which passes only where the area GEOS finds is within
        // the limit as well.
        const std::vector<Ring> rings = ours ? PartsOf(*ours) : std::vector<Ring>{};
        GEOSGeometry* mine = EvenOdd(rings);
        GEOSGeometry* apart = Keep(GEOSSymDifference_r(context, mine, theirs));
        ASSERT_TRUE(apart);
        EXPECT_LE(Area(apart), limit) << "ours " << Area(mine) << " GEOS " << Area(theirs);
        // Dividing by the limit and multiplying by 1e-9 gives the share of the box back, so a
        // value of 1e-9 means a result right at the limit.
        worst = std::max(worst, Area(apart) / limit * 1e-9);
        // Outer rings clockwise, each followed by the holes that lie in it.
        const GEOSGeometry* outer = nullptr;
        // SignedArea is negative for clockwise rings, so a negative ring becomes the current outer
        // ring and any other is tested as a hole of the latest one. A hole listed after the wrong
        // outer ring fails even though the even-odd area agrees.
        for (const Ring& ring : rings) {
          const double area = SignedArea(ring);
          if (area < 0) {
            outer = RingPolygon(ring);
            continue;
          }
          ASSERT_TRUE(outer) << "a hole before any outer ring";
          GEOSGeometry* outside = Keep(GEOSDifference_r(context, RingPolygon(ring), outer));
          EXPECT_LE(Area(outside), limit) << "a hole outside the outer ring before it";
        }
        ++compared;
      }
    }
  }
  EXPECT_GE(compared, 4 * 1000);
  EXPECT_LE(skipped, compared / 100);
  // Goes into the test report only; it shows how near the results come to the limit without
  // deciding whether the test passes.
  RecordProperty("worst_area_share", testing::PrintToString(worst));
  RecordProperty("skipped", skipped);
}

TEST_F(OverlayOracle, LinesClippedByPolygonsAgreeWithGeos) {
  int compared = 0;
  double worstLength = 0;     // relative to the line's length
  double worstHausdorff = 0;  // in tolerances
  for (int sample = 0; sample < 400; ++sample) {
    SCOPED_TRACE(testing::Message() << "sample " << sample);
    // The two remainders cover every mix evenly: samples 0 and 2 are on the grid, 1 and 3 use
    // stars, and 2 and 3 are the ones shifted far from the origin.
    const bool grid = sample % 2 == 0;
    const double offset = sample % 4 < 2 ? 0 : 1e6;
    std::vector<Ring> rings;
    Ring chain;
    if (grid) {
      // Lines on the grid of the rectangles, so that they run along sides and through corners;
      // monotone, so that GEOS has no overlap of the line with itself to dissolve.
      rings = {Rectangle(offset + Integer(0, 2), offset + Integer(0, 2), offset + Integer(3, 5),
                         offset + Integer(3, 5))};
      const bool transposed = Coin();
      // The first step of 1 or 2 brings this to 0 or 1, and it only grows from there. The other
      // coordinate runs from -1 to 6, past the rectangle's range of 0 to 5 on both sides.
      int along = -1;
      for (int k = 0; k < Integer(2, 8); ++k) {
        along += Integer(1, 2);
        const double across = Integer(-1, 6);
        chain.push_back(transposed ? TGIS_Point{offset + across, offset + along}
                                   : TGIS_Point{offset + along, offset + across});
      }
    } else {
      const TGIS_Point c{offset, offset};
      rings = {Star(c, 60, 80, Integer(8, 30))};
      if (Coin()) {
        rings.push_back(Star(c, 10, 50, Integer(3, 20)));
        std::reverse(rings[1].begin(), rings[1].end());
      }
      for (int k = 0; k < Integer(2, 12); ++k)
        chain.push_back({offset + Uniform(-100, 100), offset + Uniform(-100, 100)});
    }
    if (chain.size() < 2) continue;
    auto line = Line({chain});
    auto polygon = Polygon(rings);
    GEOSGeometry* gline = Chains({chain});
    GEOSGeometry* gpolygon = EvenOdd(rings);
    for (const TGIS_TopologyCombineType op :
         {gisTopologyCombineTypeIntersection, gisTopologyCombineTypeDifference}) {
      TGIS_Topology engine;
      auto ours = engine.CombineArcPolygon(line.get(), polygon.get(), op);
      GEOSGeometry* mine = Chains(ours ? PartsOf(*ours) : std::vector<Ring>{});
      GEOSGeometry* theirs = LinesOf(op == gisTopologyCombineTypeIntersection
                                         ? Keep(GEOSIntersection_r(context, gline, gpolygon))
                                         : Keep(GEOSDifference_r(context, gline, gpolygon)));
      const double expected = Length(theirs);
      // The slack follows the whole line, not just the expected piece, so a piece of length 0
      // still has room for rounding: 2e-7 on a line of length 200.
      EXPECT_NEAR(Length(mine), expected, 1e-9 * std::max(expected, Length(gline)))
          << "op " << static_cast<int>(op);
      worstLength = std::max(worstLength, std::fabs(Length(mine) - expected) / Length(gline));
      // A distance needs something on both sides. Where one result is empty, the length check
      // above already judges it.
      if (expected > 0 && Length(mine) > 0) {
        double hausdorff = 0;
        GEOSHausdorffDistance_r(context, mine, theirs, &hausdorff);
        // Equal lengths could still lie in different places; the Hausdorff distance catches that.
        EXPECT_LE(hausdorff, 4 * engine.Tolerance()) << "op " << static_cast<int>(op);
        worstHausdorff = std::max(worstHausdorff, hausdorff / engine.Tolerance());
      }
      ++compared;
    }
  }
  // 400 samples under two operations give 800 comparisons at most, so up to 50 samples may drop
  // out for having too short a chain.
  EXPECT_GE(compared, 700);
  RecordProperty("worst_length_share", testing::PrintToString(worstLength));
  RecordProperty("worst_hausdorff_in_tolerances", testing::PrintToString(worstHausdorff));
}

#endif

}  // namespace
