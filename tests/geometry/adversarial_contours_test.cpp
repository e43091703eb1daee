// Awkward operands (repeated points, collinear overlaps, spikes, rings meeting at a vertex,
// identical rings, coordinates near 1e15 and 1e-10) go through building, crossing and splitting
// without breaking a chain or a coincidence ring, and without reaching the engine's bounds.

#include <gtest/gtest.h>

#include "contour_fixtures.h"

namespace {

using namespace geometry_test;

// The scale is applied before the shift, so the shift is in final units: 500 with scale 1 and
// shift 1e15 gives 1e15 + 500. Doubles near 1e15 are 0.125 apart, so such whole coordinates stay
// exact.
Ring Scaled(const Ring& _ring, double _scale, TGIS_Point _shift = {0, 0}) {
  Ring out;
  for (const TGIS_Point& p : _ring)
    out.push_back({p.X * _scale + _shift.X, p.Y * _scale + _shift.Y});
  return out;
}

// Each operand is a list of rings, because some cases need several parts in one shape; the name
// only labels failures.
struct Case {
  const char* name;
  std::vector<Ring> a;
  std::vector<Ring> b;
};

std::vector<Case> Cases() {
  // Consecutive vertices skip one tip of the star, so the five edges cross each other instead of
  // tracing a convex pentagon.
  const Ring pentagram = {{0, 3}, {1.8, -2.4}, {-2.9, 1}, {2.9, 1}, {-1.8, -2.4}};
  return {
      {"repeated points",
       {{{0, 0}, {0, 0}, {0, 2}, {0, 2}, {0, 2}, {2, 2}, {2, 0}, {2, 0}}},
       {Square(1, 1, 2)}},
      {"collinear overlapping edges", {Square(0, 0, 4)}, {{{-1, 0}, {2, 0}, {2, -1}, {-1, -1}}}},
      {"edge inside another edge", {Square(0, 0, 4)}, {{{1, 0}, {3, 0}, {3, -2}, {1, -2}}}},
      {"spike", {{{0, 0}, {0, 4}, {2, 4}, {2, 9}, {2, 4}, {4, 4}, {4, 0}}}, {Square(1, 1, 5)}},
      {"rings touching at a vertex", {Square(0, 0, 2), Square(2, 2, 2)}, {Square(1, 1, 2)}},
      {"identical rings", {Square(0, 0, 3)}, {Square(0, 0, 3)}},
      {"identical rings reversed", {Square(0, 0, 3)}, {Square(0, 0, 3, true)}},
      {"self-crossing star", {pentagram}, {Square(-1, -1, 2)}},
      {"near 1e15",
       {Scaled(Square(0, 0, 1000), 1, {1e15, 1e15})},
       {Scaled(Square(500, 500, 1000), 1, {1e15, 1e15})}},
      {"near 1e-10", {Scaled(Square(0, 0, 1), 1e-10)}, {Scaled(Square(0.5, 0.5, 1), 1e-10)}},
      {"tiny against huge", {Scaled(Square(0, 0, 1), 1e-10)}, {Scaled(Square(-1, -1, 2), 1e12)}},
  };
}

TEST(AdversarialContours, BuildCrossAndSplitWithoutBreakingAnything) {
  for (const Case& c : Cases()) {
    // The same vertices run once as polygons and once as lines, so every case covers both kinds of
    // contour.
    for (const bool open : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (open ? " (open)" : " (closed)"));
      // The shapes are declared before the engine and so destroyed after it; the contours it owns
      // are built from these raw pointers.
      std::unique_ptr<TGIS_Shape> a =
          open ? std::unique_ptr<TGIS_Shape>(Line(c.a)) : std::unique_ptr<TGIS_Shape>(Polygon(c.a));
      std::unique_ptr<TGIS_Shape> b =
          open ? std::unique_ptr<TGIS_Shape>(Line(c.b)) : std::unique_ptr<TGIS_Shape>(Polygon(c.b));
      auto engine = EngineFor(a.get(), b.get());
      engine->contour1 = std::make_unique<T_Contour>(open, a.get(), *engine, true, true);
      engine->contour2 = std::make_unique<T_Contour>(open, b.get(), *engine, true, false);
      // Both contours must be in place by now, since the crossings are sought between them; the
      // edge sites below are then defined on the crossed chains.
      engine->FindCrossings();
      EXPECT_FALSE(engine->doBreak);
      T_Contour& ca = *engine->contour1;
      T_Contour& cb = *engine->contour2;
      ca.DefineEdgesSite(&cb);
      cb.DefineEdgesSite(&ca);
      EXPECT_EQ(ca.EdgesNo(), ca.GetEdgesNo());
      const double spread = 2 * engine->Tolerance();
      EXPECT_TRUE(ChainsConsistent(ca) && ChainsConsistent(cb));
      EXPECT_TRUE(RingsConsistent(ca, spread) && RingsConsistent(cb, spread));
      // The grid (drawn before the crossings) and the exact test still agree off the boundary.
      if (!open) {
        // Built from the untouched shape with the fourth argument false where contour1 had true,
        // this gives a second answer to compare with.
        const T_Contour plain(false, a.get(), *engine, false, true);
        const TGIS_Extent e = ca.Extent();
        // Steps of a sixteenth give 17 by 17 samples, including the extent's own border; those on
        // the contour are skipped because inside and outside are ambiguous there.
        for (int i = 0; i <= 16; ++i)
          for (int j = 0; j <= 16; ++j) {
            const TGIS_Point p{e.XMin + (e.XMax - e.XMin) * i / 16,
                               e.YMin + (e.YMax - e.YMin) * j / 16};
            if (plain.IsPointOnContour(p)) continue;
            EXPECT_EQ(ca.IsPointInsideContour(p), plain.IsPointInsideContour(p)) << p;
          }
      }
      // Splitting comes last, as the comparisons above need the contour still uncut.
      ca.SplitSelfCrossings();
      cb.SplitSelfCrossings();
      EXPECT_FALSE(ca.repairAborted || cb.repairAborted);
      EXPECT_TRUE(ChainsConsistent(ca) && ChainsConsistent(cb));
    }
  }
}

TEST(AdversarialContours, ASelfCrossingStarIsCutIntoSimpleRings) {
  auto star = Polygon({{{0, 3}, {1.8, -2.4}, {-2.9, 1}, {2.9, 1}, {-1.8, -2.4}}});
  auto engine = EngineFor(star.get());
  // The flag is set before the contour is built from the shape.
  star->SetIsFixed(true);
  T_Contour contour(false, star.get(), *engine);
  EXPECT_TRUE(contour.SplitSelfCrossings());
  // Five points and the middle pentagon: the cuts leave no part crossing itself.
  EXPECT_FALSE(contour.SplitSelfCrossings());
  EXPECT_GE(contour.PartsCount(), 2);
  EXPECT_TRUE(ChainsConsistent(contour));
}

}  // namespace
