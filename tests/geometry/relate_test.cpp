// Spatial relations on small figures whose answers are known: the pattern rules, each pair of
// shape kinds, degenerate operands and the preparation that keeps one contour across calls.

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "relate_fixtures.h"
#include "shapes/shape_complex.h"

namespace {

using namespace geometry_test;

// A 10 x 10 square with a 4 x 4 hole in the middle, and the polygon that fills the hole.
std::unique_ptr<TGIS_ShapePolygon> Holed() {
  return Polygon({Square(0, 0, 10), Square(3, 3, 4, true)});
}
std::unique_ptr<TGIS_ShapePolygon> HoleFiller() { return Polygon({Square(3, 3, 4)}); }

TEST(Relate, PatternRules) {
  auto polygon = Polygon({Square(0, 0, 10)});
  auto inside = Point(5, 5);
  TGIS_Topology engine;
  EXPECT_TRUE(engine.Relate(polygon.get(), inside.get(), ""));
  EXPECT_FALSE(engine.Relate(polygon.get(), nullptr, ""));
  EXPECT_FALSE(engine.Relate(nullptr, inside.get(), "*"));

  EXPECT_EQ(TGIS_Topology::TransposePattern("*********"), "");
  EXPECT_EQ(TGIS_Topology::TransposePattern("T*****FF"), "T*F**F");
  EXPECT_EQ(TGIS_Topology::TransposePattern("Tf0"), "T**f**0");
  // A polygon first is answered as the point first with the transposed pattern.
  EXPECT_TRUE(engine.Relate(polygon.get(), inside.get(), "T*****FF"));
  EXPECT_TRUE(engine.Relate(inside.get(), polygon.get(), "T*F**F"));
  EXPECT_EQ(engine.smatrixPreparedInv, "T*F**F");
  EXPECT_TRUE(engine.Relate(polygon.get(), inside.get(), "*********"));
  // Lower case letters, other symbols, and characters after the ninth.
  EXPECT_TRUE(engine.Relate(inside.get(), polygon.get(), "t?f#-f"));
  EXPECT_TRUE(engine.Relate(inside.get(), polygon.get(), "0FFFFF212TTT0"));
  EXPECT_FALSE(engine.Relate(inside.get(), polygon.get(), "0FFFFF211"));

  // Complex shapes relate to nothing.
  TGIS_ShapeComplex complex;
  complex.AddShape(Point(5, 5));
  EXPECT_FALSE(engine.Relate(inside.get(), &complex, "T"));
  EXPECT_FALSE(engine.Relate(&complex, inside.get(), "T"));
}

TEST(Relate, PolygonAgainstPolygon) {
  auto square = Polygon({Square(0, 0, 10)});
  auto same = Polygon({Square(0, 0, 10, true)});
  auto neighbour = Polygon({Square(10, 0, 10)});
  auto crossing = Polygon({Square(5, 5, 10)});
  auto holed = Holed();
  auto filler = HoleFiller();
  // Outlines sharing a stretch of their bottom sides, with a hole touching that stretch at a
  // point: the stretch is still a line in BB. The rings turn as a WKT reader may hand them over.
  auto overhang = Polygon({{{-1, 2}, {3, 2}, {3, 6}, {-1, 6}}});
  auto notched =
      Polygon({{{0, 2}, {4, 2}, {4, 5}, {0, 5}}, {{1.5, 2}, {2, 2.5}, {1.5, 3}, {1, 2.5}}});
  // The hole's filler with a part inside the holed polygon: not every edge is shared, yet the
  // filler's interior lies outside.
  auto fillerAndInside = Polygon({Square(3, 3, 4), Square(1, 1, 1)});
  const struct {
    const char* name;
    TGIS_Shape* a;
    TGIS_Shape* b;
    const char* holds;
    const char* fails;
  } cases[] = {
      {"equal", square.get(), same.get(), "T*F**FFF", "FT"},
      {"equal, digits", square.get(), same.get(), "2FFF1FFF2", "****0"},
      {"sharing an edge", square.get(), neighbour.get(), "F***T", "T"},
      {"sharing an edge, digits", square.get(), neighbour.get(), "FF2F1*2*2", "****0"},
      {"crossing", square.get(), crossing.get(), "2T2TTT2T2", "****1"},
      {"crossing, BB", square.get(), crossing.get(), "****0", "****F"},
      // The filler's outline is all on the holed polygon's: its inner point decides.
      {"filling the hole", filler.get(), holed.get(), "FF2F1FTT2", "T"},
      {"holed around its filler", holed.get(), filler.get(), "FF2F1TT*2", "T"},
      // GEOS: 2F211F212 and 212F112F2 (the boundary cells other than BB answer T or F).
      {"filler and a part inside", fillerAndInside.get(), holed.get(), "2F2T1F2T2", "*T"},
      {"holed around a filler and a part", holed.get(), fillerAndInside.get(), "2T2F1T2F2", "***T"},
      // GEOS: 212111212 both ways (the boundary cells other than BB answer T or F).
      {"a hole touching a shared stretch", overhang.get(), notched.get(), "2T2T1T2T2", "****0"},
      {"a shared stretch a hole touches", notched.get(), overhang.get(), "2T2T1T2T2", "****0"},
  };
  for (const auto& c : cases) {
    TGIS_Topology engine;
    EXPECT_TRUE(engine.Relate(c.a, c.b, c.holds)) << c.name << " " << c.holds;
    EXPECT_FALSE(engine.Relate(c.a, c.b, c.fails)) << c.name << " " << c.fails;
  }
  TGIS_Topology engine;
  EXPECT_FALSE(engine.Within(filler.get(), holed.get()));
  EXPECT_FALSE(engine.Contains(holed.get(), filler.get()));
  EXPECT_TRUE(engine.Touch(filler.get(), holed.get()));
  EXPECT_TRUE(engine.Equality(square.get(), same.get()));
  EXPECT_TRUE(engine.Overlap(square.get(), crossing.get()));
  EXPECT_FALSE(engine.Overlap(square.get(), neighbour.get()));
}

TEST(Relate, LineAgainstPolygon) {
  auto square = Polygon({Square(0, 0, 10)});
  auto endOnOutline = Line({{{10, 5}, {15, 5}}});
  auto chord = Line({{{0, 5}, {10, 5}}});
  auto crossing = Line({{{5, 5}, {15, 5}}});
  auto alongSide = Line({{{0, 2}, {0, 8}}});
  // 3e7 off the origin: a line from a corner along a side to the side's middle, on across the
  // polygon and back across that stretch of its own, whose crossing there no double holds. The
  // stretch is cut at the crossing on both, not left to be judged by its middle, which rounding
  // puts a hair off the polygon's side (the exact answer, decided in fractions; GEOS's misses
  // the stretch too).
  auto farPolygon = Polygon({{{-9999995.516752, 30000000.625336},
                              {-10000003.599817, 30000002.017668},
                              {-10000004.157336, 30000000.738486},
                              {-9999998.919575, 29999997.422075}}});
  auto farBackAcross = Line({{{-10000003.599817, 30000002.017668},
                              {-10000003.8785765, 30000001.378077},
                              {-9999992.78054, 29999998.736983},
                              {-10000003.52985, 30000005.646275},
                              {-10000004.319691, 29999995.381083}}});
  const struct {
    const char* name;
    TGIS_Shape* line;
    TGIS_Shape* polygon;
    const char* holds;
    const char* fails;
  } cases[] = {
      {"outside, one end on the outline", endOnOutline.get(), square.get(), "FF1F00212", "T"},
      {"chord between two sides", chord.get(), square.get(), "1FFF0F212", "*T"},
      {"from inside out", crossing.get(), square.get(), "1T10F0212", "****T"},
      {"along a side", alongSide.get(), square.get(), "F1FF0F212", "T"},
      {"back across its own stretch along a side, far off", farBackAcross.get(),
       farPolygon.get(), "111F00212", "*0"},
  };
  for (const auto& c : cases) {
    TGIS_Topology engine;
    EXPECT_TRUE(engine.Relate(c.line, c.polygon, c.holds)) << c.name << " " << c.holds;
    EXPECT_FALSE(engine.Relate(c.line, c.polygon, c.fails)) << c.name << " " << c.fails;
    // The same seen from the polygon.
    EXPECT_TRUE(engine.Relate(c.polygon, c.line, TGIS_Topology::TransposePattern(c.holds)))
        << c.name;
  }
  TGIS_Topology engine;
  EXPECT_TRUE(engine.Intersect(endOnOutline.get(), square.get()));
  EXPECT_TRUE(engine.Touch(endOnOutline.get(), square.get()));
  EXPECT_TRUE(engine.Cross(crossing.get(), square.get()));
  EXPECT_TRUE(engine.Cross(square.get(), crossing.get()));
  EXPECT_FALSE(engine.Overlap(crossing.get(), square.get()));
  EXPECT_TRUE(engine.Within(chord.get(), square.get()));
}

TEST(Relate, LineAgainstLine) {
  auto line = Line({{{0, 0}, {10, 0}}});
  auto crossing = Line({{{5, -5}, {5, 5}}});
  auto endOnIt = Line({{{5, 0}, {5, 5}}});
  auto endToEnd = Line({{{10, 0}, {15, 5}}});
  auto overlapping = Line({{{5, 0}, {15, 0}}});
  auto ring = Line({{{0, 0}, {0, 5}, {5, 5}, {0, 0}}});
  // 1e7 off the origin: a line through a corner that lies exactly on the other's segment (the
  // segment's middle, decided in fractions), after a first crossing has cut that segment at a
  // rounded point. The crossing is the corner alone (GEOS's matrix); computed on the cut piece it
  // came out 1.2e-8 beside the corner, beyond the joining reach, and the corner joined the piece
  // too: the two ran along each other between them.
  auto farSegment = Line({{{-10000004.727115, 29999995.818832}, {-9999995.01538, 30000003.571009}}});
  auto farThroughItsMiddle = Line({{{-9999996.904944, 30000005.666258},
                                    {-9999997.761635, 29999996.207808},
                                    {-9999995.19109, 30000002.826951},
                                    {-9999999.8712475, 29999999.6949205},
                                    {-9999998.881809, 30000005.243794}}});
  const struct {
    const char* name;
    TGIS_Shape* a;
    TGIS_Shape* b;
    const char* holds;
    const char* fails;
  } cases[] = {
      {"through a corner exactly on the other, far off", farThroughItsMiddle.get(),
       farSegment.get(), "0F1FF0102", "1"},
      {"crossing", line.get(), crossing.get(), "0F1FF0102", "1"},
      {"an end on the other", endOnIt.get(), line.get(), "FF10F0102", "T"},
      {"the other's end on it", line.get(), endOnIt.get(), "F01FF0102", "T"},
      {"end to end", line.get(), endToEnd.get(), "FF1F00102", "****F"},
      {"overlapping", line.get(), overlapping.get(), "1010F0102", "0"},
      {"a ring has no boundary", ring.get(), line.get(), "F01FFF102", "***T"},
  };
  for (const auto& c : cases) {
    TGIS_Topology engine;
    EXPECT_TRUE(engine.Relate(c.a, c.b, c.holds)) << c.name << " " << c.holds;
    EXPECT_FALSE(engine.Relate(c.a, c.b, c.fails)) << c.name << " " << c.fails;
  }
  TGIS_Topology engine;
  EXPECT_TRUE(engine.Cross(line.get(), crossing.get()));
  EXPECT_FALSE(engine.Cross(line.get(), overlapping.get()));
  EXPECT_TRUE(engine.Overlap(line.get(), overlapping.get()));
  EXPECT_TRUE(engine.Touch(line.get(), endToEnd.get()));
}

TEST(Relate, PointsAgainstLinesPolygonsAndPoints) {
  auto square = Polygon({Square(0, 0, 10)});
  auto line = Line({{{0, 0}, {10, 0}}});
  auto ring = Line({{{0, 0}, {0, 5}, {5, 5}, {0, 0}}});
  auto inside = Point(5, 5);
  auto onOutline = Point(10, 5);
  auto atEnd = Point(0, 0);
  auto onLine = Point(4, 0);
  TGIS_Topology engine;
  // A point on a line's end is on its boundary, on a ring in its interior.
  EXPECT_TRUE(engine.Relate(atEnd.get(), line.get(), "F0FFFF102"));
  EXPECT_TRUE(engine.Relate(atEnd.get(), ring.get(), "0FFFFF1F2"));
  EXPECT_TRUE(engine.Relate(onLine.get(), line.get(), "0FFFFF102"));
  EXPECT_TRUE(engine.Relate(inside.get(), square.get(), "0FFFFF212"));
  EXPECT_TRUE(engine.Relate(onOutline.get(), square.get(), "F0FFFF212"));

  EXPECT_TRUE(engine.Intersect(inside.get(), square.get()));
  EXPECT_TRUE(engine.Intersect(onOutline.get(), square.get()));
  EXPECT_TRUE(engine.Within(inside.get(), square.get()));
  EXPECT_FALSE(engine.Within(onOutline.get(), square.get()));
  EXPECT_FALSE(engine.Touch(inside.get(), square.get()));
  EXPECT_TRUE(engine.Touch(onOutline.get(), square.get()));
  EXPECT_TRUE(engine.Contains(square.get(), inside.get()));
  EXPECT_FALSE(engine.Intersect(Point(20, 20).get(), square.get()));

  // A multipoint whose points cover both ends of a line leaves none of its boundary outside.
  auto ends = MultiPoint({{0, 0}, {10, 0}});
  EXPECT_TRUE(engine.Relate(ends.get(), line.get(), "F0FFFF1F2"));
  auto across = MultiPoint({{4, 0}, {4, 4}});
  EXPECT_TRUE(engine.Cross(across.get(), line.get()));
  EXPECT_FALSE(engine.Cross(ends.get(), across.get()));
  EXPECT_FALSE(engine.Cross(inside.get(), square.get()));
  EXPECT_FALSE(engine.Overlap(across.get(), line.get()));
  EXPECT_FALSE(engine.Overlap(across.get(), Point(4, 4).get()));
  EXPECT_TRUE(engine.Overlap(across.get(), MultiPoint({{4, 4}, {9, 9}}).get()));

  // Points meet within 0.9 grid steps: none on a fresh engine, unless identical.
  TGIS_Topology fresh;
  EXPECT_TRUE(fresh.Relate(Point(1, 1).get(), Point(1, 1).get(), "0FFFFFFF2"));
  EXPECT_FALSE(fresh.Relate(Point(1, 1).get(), Point(1, 1 + 1e-12).get(), "T"));
  fresh.SetTolerance(1e-9);
  EXPECT_TRUE(fresh.Relate(Point(1, 1).get(), Point(1, 1 + 1e-12).get(), "T"));
}

TEST(Relate, DegenerateOperands) {
  auto flat = Polygon({{{0, 0}, {5, 0}, {10, 0}}});  // no area
  auto square = Polygon({Square(-5, -5, 20)});
  auto point = Point(1, 1);
  TGIS_Topology engine;
  // Its first row may ask only for empty cells; the rest is asked of a tiny stand-in.
  EXPECT_TRUE(engine.Relate(flat.get(), square.get(), "FFF*"));
  EXPECT_TRUE(engine.Relate(flat.get(), square.get(), "*********"));
  EXPECT_FALSE(engine.Relate(flat.get(), square.get(), "T"));
  EXPECT_TRUE(engine.Relate(square.get(), flat.get(), "F**F**F"));
  EXPECT_FALSE(engine.Relate(point.get(), flat.get(), "T"));
  EXPECT_TRUE(engine.Relate(point.get(), flat.get(), "F"));
  auto dot = Line({{{3, 3}, {3, 3}}});
  EXPECT_FALSE(engine.Relate(dot.get(), square.get(), "T"));
  EXPECT_TRUE(engine.Relate(dot.get(), square.get(), "F"));
}

TEST(Relate, PreparedShapeBuildsItsContourOnce) {
  auto square = Polygon({Square(0, 0, 100)});
  std::vector<std::unique_ptr<TGIS_Shape>> others;
  for (int i = 0; i < 20; ++i) others.push_back(Point(i * 7.0, 50));
  TGIS_Topology engine;
  engine.RelatePrepare(square.get());
  int inside = 0;
  for (const auto& other : others) inside += engine.Relate(other.get(), square.get(), "T") ? 1 : 0;
  for (const auto& other : others) inside += engine.Relate(square.get(), other.get(), "T") ? 1 : 0;
  EXPECT_EQ(inside, 2 * 14);
  EXPECT_EQ(engine.relateContoursBuilt, 1);
  ASSERT_TRUE(engine.pcontourPrepared);
  EXPECT_TRUE(engine.pcontourPrepared->bmpGrid);

  // Against lines each call builds the line's contour only, and the kept one stays clean.
  auto line = Line({{{-10, -10}, {110, 110}}});
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(engine.Relate(line.get(), square.get(), "1T1FF0212"));
  EXPECT_EQ(engine.relateContoursBuilt, 1 + 5);

  // Another preparation frees the kept contour.
  engine.RelatePrepare(line.get());
  EXPECT_FALSE(engine.pcontourPrepared);
  EXPECT_EQ(engine.pshapePrepared, line.get());
  EXPECT_TRUE(engine.Relate(line.get(), square.get(), "1T1FF0212"));
  EXPECT_TRUE(engine.Relate(line.get(), square.get(), "1T1FF0212"));
  EXPECT_EQ(engine.relateContoursBuilt, 6 + 2 + 1);
  engine.RelatePrepare(nullptr);
  EXPECT_FALSE(engine.pcontourPrepared);
}

TEST(Relate, ShapesAnswerThroughTheEngine) {
  auto square = Polygon({Square(0, 0, 10)});
  auto inside = Point(5, 5);
  auto onOutline = Point(10, 5);
  EXPECT_TRUE(square->Relate(inside.get(), "T*****FF"));
  EXPECT_FALSE(square->Relate(nullptr, ""));
  EXPECT_TRUE(square->Disjoint(nullptr));
  for (const auto& [name, answer] : std::initializer_list<std::pair<const char*, bool>>{
           {"Equality", square->Equality(nullptr)},
           {"Intersect", square->Intersect(nullptr)},
           {"Touch", square->Touch(nullptr)},
           {"Cross", square->Cross(nullptr)},
           {"Within", square->Within(nullptr)},
           {"Contains", square->Contains(nullptr)},
           {"Overlap", square->Overlap(nullptr)}})
    EXPECT_FALSE(answer) << name;
  EXPECT_TRUE(square->Contains(inside.get()));
  EXPECT_TRUE(inside->Within(square.get()));
  EXPECT_TRUE(square->Touch(onOutline.get()));
  EXPECT_TRUE(onOutline->Touch(square.get()));
  EXPECT_FALSE(square->Disjoint(onOutline.get()));
  EXPECT_TRUE(square->Intersect(inside.get()));
  EXPECT_FALSE(square->Equality(inside.get()));
  EXPECT_FALSE(square->Overlap(inside.get()));
  EXPECT_FALSE(square->Cross(inside.get()));
  EXPECT_FALSE(square->GetCrossings(nullptr));
  EXPECT_EQ(square->GetCrossings(Line({{{5, 5}, {15, 5}}}).get())->Count(), 1);
}

}  // namespace

// The matrix from one run of the evaluator is what a pattern of each cell alone answers, with
// the operands in either order (a higher kind first is related transposed).
TEST(Relate, CellsFromOneRunAnswerAsPatternsDo) {
  auto square = Polygon({Square(0, 0, 10)});
  auto holed = Polygon({Square(0, 0, 10), Square(3, 3, 4, true)});
  auto crossing = Polygon({Square(5, 5, 10)});
  auto across = Line({{{-5, 5}, {15, 5}}});
  auto along = Line({{{0, 0}, {10, 0}, {10, 4}}});
  auto loop = Line({{{0, 0}, {6, 6}, {6, 0}, {0, 6}}});
  auto inside = Point(5, 5);
  auto corner = MultiPoint({{0, 0}, {4, 4}, {20, 20}});
  const std::vector<TGIS_Shape*> shapes{square.get(), holed.get(),  crossing.get(),
                                        across.get(), along.get(),  loop.get(),
                                        inside.get(), corner.get()};
  for (TGIS_Shape* a : shapes)
    for (TGIS_Shape* b : shapes) {
      TGIS_Topology engine;
      std::array<geometry::RelateCell, 9> cells;
      ASSERT_TRUE(engine.RelateCells(a, b, cells));
      for (int cell = 0; cell < 9; ++cell) {
        const std::string before(static_cast<std::size_t>(cell), '*');
        const geometry::RelateCell& found = cells[static_cast<std::size_t>(cell)];
        SCOPED_TRACE(a->ExportToWKT() + " / " + b->ExportToWKT() + " cell " +
                     std::to_string(cell));
        EXPECT_EQ(found.met, engine.Relate(a, b, before + 'T'));
        for (const unsigned d : {0u, 1u, 2u})
          EXPECT_EQ((found.digits >> d & 1u) != 0,
                    engine.Relate(a, b, before + static_cast<char>('0' + d)));
      }
    }
  // An operand without area has cells only patterns tell.
  auto flat = Polygon({{{0, 0}, {5, 0}, {10, 0}}});
  TGIS_Topology engine;
  std::array<geometry::RelateCell, 9> cells;
  EXPECT_FALSE(engine.RelateCells(flat.get(), square.get(), cells));
}
