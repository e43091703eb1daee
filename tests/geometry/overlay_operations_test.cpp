// The public overlays: missing operands, the builder each pair of kinds reaches, kinds that give
// nothing, operands of one layer getting their lock levels back, repair on request, and the
// shapes' own overlays through the installed hooks.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "foundation/exception.h"
#include "geometry/install_shape_operations.h"
#include "geometry/wkt_reader.h"
#include "overlay_fixtures.h"
#include "relate_fixtures.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_operation_hooks.h"
#include "tests/shapes/record_builder.h"
#include "tests/support/sweep_seed.h"
#include "tests/vector/memory_layer.h"

namespace {

using namespace geometry_test;

constexpr auto kUnion = gisTopologyCombineTypeUnion;
constexpr auto kIntersection = gisTopologyCombineTypeIntersection;
constexpr auto kDifference = gisTopologyCombineTypeDifference;
constexpr auto kSymmetrical = gisTopologyCombineTypeSymmetricalDifference;
constexpr TGIS_TopologyCombineType kOperations[] = {kUnion, kIntersection, kDifference,
                                                    kSymmetrical};

double TotalArea(const TGIS_Shape* _shape) {
  double sum = 0;
  for (const double area : RingAreas(_shape)) sum += area;
  return sum;
}

TEST(OverlayOperations, MissingOperands) {
  auto a = Polygon({Square(0, 0, 2)});
  auto b = Polygon({Square(1, 1, 2)});
  const struct {
    TGIS_TopologyCombineType op;
    bool copyOfBWithoutA;
    bool copyOfAWithoutB;
  } cases[] = {
      {kUnion, true, true},
      {kIntersection, false, false},
      {kDifference, false, true},
      {kSymmetrical, true, true},
  };
  for (const auto& c : cases) {
    TGIS_Topology engine;
    const auto withoutA = engine.Combine(nullptr, b.get(), c.op);
    EXPECT_EQ(withoutA != nullptr, c.copyOfBWithoutA) << c.op;
    if (withoutA) {
      EXPECT_NE(withoutA.get(), b.get());
      EXPECT_EQ(PartsOf(*withoutA), PartsOf(*b));
    }
    const auto withoutB = engine.Combine(a.get(), nullptr, c.op);
    EXPECT_EQ(withoutB != nullptr, c.copyOfAWithoutB) << c.op;
    if (withoutB) {
      EXPECT_EQ(PartsOf(*withoutB), PartsOf(*a));
    }
    EXPECT_EQ(engine.Combine(nullptr, nullptr, c.op), nullptr);
  }
}

TEST(OverlayOperations, EachPairOfKindsReachesItsBuilder) {
  auto point = Point(1, 1);
  auto multipoint = MultiPoint({{1, 1}, {9, 9}});
  auto line = Line({{{-1, 1}, {3, 1}}});
  auto polygon = Polygon({Square(0, 0, 2)});
  TGIS_Shape* const shapes[] = {point.get(), multipoint.get(), line.get(), polygon.get()};
  // Result kind (or null) per pair and operation, rows A, columns B, in the order of kOperations.
  using K = TGIS_ShapeType;
  constexpr K P = gisShapeTypePoint, M = gisShapeTypeMultiPoint, L = gisShapeTypeArc,
              G = gisShapeTypePolygon, N = gisShapeTypeNull;
  const K expected[4][4][4] = {
      // point A: with a point, a multipoint, a line, a polygon
      {{P, P, N, N}, {M, P, N, P}, {N, P, N, N}, {N, P, N, N}},
      // multipoint A (minus a point: SubtractPoint; otherwise the point's builder)
      {{M, P, P, P}, {M, M, N, N}, {N, M, M, N}, {N, M, M, N}},
      // line A: points on it, lines, the part inside or outside the polygon; minus points, A
      {{N, P, L, N}, {N, M, L, N}, {L, L, N, N}, {N, L, L, N}},
      // polygon A: points in it; with a line the intersection; minus points or a line, A
      {{N, P, G, N}, {N, M, G, N}, {N, L, G, N}, {G, G, N, N}},
  };
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b)
      for (int op = 0; op < 4; ++op) {
        TGIS_Topology engine;
        engine.SetTolerance(0.01);
        const auto result = engine.Combine(shapes[a], shapes[b], kOperations[op]);
        EXPECT_EQ(result ? result->ShapeType() : N, expected[a][b][op])
            << "A " << a << ", B " << b << ", operation " << op;
      }
}

TEST(OverlayOperations, LineOrPolygonMinusPointsIsACopyOfIt) {
  auto line = Line({{{0, 0}, {4, 0}}});
  auto polygon = Polygon({Square(0, 0, 2)});
  auto points = MultiPoint({{1, 0}, {1, 1}});
  TGIS_Topology engine;
  for (TGIS_Shape* a : {static_cast<TGIS_Shape*>(line.get()), static_cast<TGIS_Shape*>(polygon.get())}) {
    const auto result = engine.Difference(a, points.get());
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result.get(), a);
    EXPECT_EQ(PartsOf(*result), PartsOf(*a));
  }
}

// The corners of a shape, each once, compared to the bit.
std::set<std::pair<double, double>> Corners(const TGIS_Shape& _shape) {
  std::set<std::pair<double, double>> corners;
  for (const Ring& part : PartsOf(_shape))
    for (const TGIS_Point& p : part) corners.emplace(p.X, p.Y);
  return corners;
}

// A shape less nothing is the shape, and nothing less a shape is nothing, to the last bit far
// from the origin too (where the text the engine writes keeps 15 digits, a hair off).
TEST(OverlayOperations, AnEmptyOperandLeavesTheOtherToTheBitFarFromTheOrigin) {
  const char* const shapes[] = {
      "POLYGON((-9999994.039066 30000002.934833,-9999995.787497818 30000006.0,"
      "-9999993.634813 30000002.134813,-9999994.039066 30000002.934833))",
      "LINESTRING(1000001.0 -2000002.9976558837,1000001.0 -2000002.5)",
      "MULTILINESTRING((-9999997.0 30000003.0,-9999997.0 30000003.0,"
      "-9999998.337686814 30000002.337686814,-9999998.0 30000004.0),"
      "(-9999998.5 30000003.5,-9999998.337686814 30000002.337686814))",
      "MULTIPOINT((1000001.5519693836 -1999998.0519693836),(1000001.667192 -1999997.05863))",
  };
  const char* const empties[] = {"POINT EMPTY",      "LINESTRING EMPTY",      "POLYGON EMPTY",
                                 "MULTIPOINT EMPTY", "MULTILINESTRING EMPTY", "MULTIPOLYGON EMPTY"};
  for (const char* text : shapes) {
    const auto shape = GisCreateShapeFromWKT(text, nullptr, {}, false, -1, nullptr);
    for (const char* empty : empties) {
      SCOPED_TRACE(std::string(text) + " / " + empty);
      const auto nothing = GisCreateShapeFromWKT(empty, nullptr, {}, false, -1, nullptr);
      TGIS_Topology engine;
      const auto kept = engine.Difference(shape.get(), nothing.get());
      ASSERT_NE(kept, nullptr);
      EXPECT_EQ(kept->ShapeType(), shape->ShapeType());
      EXPECT_EQ(Corners(*kept), Corners(*shape));
      for (const auto& none : {engine.Difference(nothing.get(), shape.get()),
                               engine.Intersection(shape.get(), nothing.get()),
                               engine.Intersection(nothing.get(), shape.get())})
        EXPECT_TRUE(!none || none->IsEmpty() || none->GetNumPoints() == 0);
    }
  }
}

TEST(OverlayOperations, PolygonAndLine) {
  auto polygon = Polygon({Square(0, 0, 2)});
  auto line = Line({{{-1, 1}, {3, 1}}});
  TGIS_Topology engine;
  const auto inside = engine.Intersection(polygon.get(), line.get());
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(PartsOf(*inside), (std::vector<Ring>{{{0, 1}, {2, 1}}}));
  for (const auto op : {kUnion, kSymmetrical})
    EXPECT_EQ(engine.Combine(polygon.get(), line.get(), op), nullptr) << op;
  // A line takes nothing away from an area: the polygon itself, also in place.
  const auto minus = engine.Difference(polygon.get(), line.get());
  ASSERT_NE(minus, nullptr);
  EXPECT_EQ(PartsOf(*minus), PartsOf(*polygon));
  auto kept = Polygon({Square(0, 0, 2)});
  EXPECT_EQ(kept->DifferenceInPlace(line.get()), kept.get());
  EXPECT_EQ(PartsOf(*kept), PartsOf(*polygon));
  // The line first: the line overlay answers.
  const auto outside = engine.Difference(line.get(), polygon.get());
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(PartsOf(*outside), (std::vector<Ring>{{{-1, 1}, {0, 1}}, {{2, 1}, {3, 1}}}));
}

TEST(OverlayOperations, ComplexShapesAndMultipatchesGiveNothing) {
  auto polygon = Polygon({Square(0, 0, 2)});
  TGIS_ShapeComplex complex;
  complex.AddShape(Polygon({Square(1, 1, 2)}));
  TGIS_ShapeMultiPatch patch;
  AddParts(patch, {Square(1, 1, 2)});
  for (TGIS_Shape* other : {static_cast<TGIS_Shape*>(&complex), static_cast<TGIS_Shape*>(&patch)})
    for (const auto op : kOperations) {
      TGIS_Topology engine;
      EXPECT_EQ(engine.Combine(polygon.get(), other, op), nullptr);
      EXPECT_EQ(engine.Combine(other, polygon.get(), op), nullptr);
    }
}

TEST(OverlayOperations, ShapesOfOneLayerGetTheirLockLevelsBack) {
  vector_test::MemoryLayer layer;
  TGIS_Shape* a = vector_test::AddPath(layer, gisShapeTypePolygon, {{0, 0}, {0, 2}, {2, 2}, {2, 0}});
  TGIS_Shape* b = vector_test::AddPath(layer, gisShapeTypePolygon, {{1, 1}, {1, 3}, {3, 3}, {3, 1}});
  vector_test::MemoryLayer sameSystem;
  layer.SetCSByEPSG(4326);
  sameSystem.SetCSByEPSG(4326);
  TGIS_Shape* c = vector_test::AddPath(sameSystem, gisShapeTypeArc, {{-1, 1}, {3, 1}});
  for (const TGIS_Lock levelA : {gisLockNone, gisLockExtent, gisLockInternal}) {
    a->Lock(levelA);
    for (TGIS_Shape* other : {b, c}) {
      for (const auto op : kOperations) {
        TGIS_Topology engine;
        const auto result = engine.Combine(a, other, op);
        EXPECT_EQ(a->LockLevel(), levelA);
        EXPECT_EQ(other->LockLevel(), gisLockNone);
        EXPECT_FALSE(engine.lockedProjection);
      }
    }
    a->Unlock();
  }
  TGIS_Topology engine;
  EXPECT_NEAR(TotalArea(engine.Union(a, b).get()), -7, 1e-9);
  EXPECT_NEAR(TotalArea(engine.Intersection(a, b).get()), -1, 1e-9);
}

TEST(OverlayOperations, LockLevelsComeBackWhenAnErrorPasses) {
  // A polygon mapped from a reader's buffer cannot be repaired in place: "0060".
  shapes_test::RecordBuilder parts;
  shapes_test::RecordBuilder points;
  parts.Box(0, 0, 2, 2).Int(1).Int(5).Int(0);
  for (double v : {0., 0., 0., 2., 2., 2., 2., 0., 0., 0.}) points.Double(v);
  vector_test::MemoryLayer layer;
  TGIS_ShapePolygon mapped(nullptr, {parts.Bytes(), {}, points.Bytes(), {}, {}}, true, 1, &layer);
  TGIS_Shape* other =
      vector_test::AddPath(layer, gisShapeTypePolygon, {{1, 1}, {1, 3}, {3, 3}, {3, 1}});
  mapped.Lock(gisLockExtent);
  other->Lock(gisLockInternal);
  TGIS_Topology engine;
  try {
    (void)engine.Union(&mapped, other, true);
    ADD_FAILURE() << "no error";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.ErrNo(), 60);
  }
  EXPECT_EQ(mapped.LockLevel(), gisLockExtent);
  EXPECT_EQ(other->LockLevel(), gisLockInternal);
  EXPECT_FALSE(engine.lockedProjection);
  other->Unlock();
  mapped.Unlock();
}

TEST(OverlayOperations, RepairOnRequestFixesPolygonOperandsInPlace) {
  // A bow-tie: two triangles of area 1 each, crossing at (1, 1).
  auto bowTie = Polygon({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}});
  auto square = Polygon({Square(-1, -1, 4)});
  TGIS_Topology engine;
  const auto result = engine.Intersection(square.get(), bowTie.get(), true);
  ASSERT_NE(result, nullptr);
  EXPECT_NEAR(TotalArea(result.get()), -2, 1e-9);
  // The operand itself now holds the two triangles, each a ring of its own.
  EXPECT_EQ(bowTie->GetNumParts(), 2);
  EXPECT_TRUE(bowTie->IsFixed());
  EXPECT_NEAR(TotalArea(bowTie.get()), -2, 1e-9);
}

TEST(OverlayOperations, RepairOnRequestLeavesAPolygonWithoutFiniteExtentAsItIs) {
  // Such an operand has no tolerance to build a contour with: the repair changes nothing and the
  // overlay gives no result, just as an overlay without repair does.
  const double inf = std::numeric_limits<double>::infinity();
  auto far = Polygon({{{0, 0}, {2, 2}, {inf, 0}, {0, 2}}});
  auto square = Polygon({Square(-1, -1, 4)});
  const auto before = PartsOf(*far);
  TGIS_Topology engine;
  EXPECT_EQ(engine.Intersection(square.get(), far.get(), true), nullptr);
  EXPECT_EQ(PartsOf(*far), before);
  EXPECT_EQ(far->LockLevel(), gisLockNone);
  EXPECT_EQ(engine.FixShape(far.get()), far.get());
  EXPECT_EQ(PartsOf(*far), before);
}

TEST(OverlayOperations, ShapesCombineThroughTheInstalledHook) {
  auto a = Polygon({Square(0, 0, 1)});
  auto b = Polygon({Square(5, 5, 1)});
  const auto both = a->Union(b.get());
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->GetNumParts(), 2);
  EXPECT_EQ(a->Intersection(b.get()), nullptr);
  EXPECT_NEAR(TotalArea(a->Difference(b.get()).get()), -1, 1e-9);
  EXPECT_EQ(a->SymmetricalDifference(b.get())->GetNumParts(), 2);
  EXPECT_EQ(a->Combine(b.get(), kIntersection), nullptr);

  // In place: the union of two disjoint squares holds both, their intersection nothing.
  auto holder = Polygon({Square(0, 0, 1)});
  EXPECT_EQ(holder->UnionInPlace(b.get()), holder.get());
  EXPECT_EQ(holder->GetNumParts(), 2);
  EXPECT_EQ(holder->IntersectionInPlace(a.get()), holder.get());
  EXPECT_EQ(holder->GetNumParts(), 1);
  EXPECT_NEAR(TotalArea(holder.get()), -1, 1e-9);
  EXPECT_EQ(holder->IntersectionInPlace(b.get())->GetNumParts(), 0);
  EXPECT_TRUE(holder->IsEmpty());
}

TEST(OverlayOperations, ShapeCutToAnExtentThroughTheEngine) {
  // A square of side 2 cut by an extent over its upper right quarter: that quarter; a line
  // across the extent keeps its inside stretch; an extent apart gives nothing.
  auto square = Polygon({Square(0, 0, 2)});
  square->Lock(gisLockExtent);
  const auto quarter = square->GetIntersection({1, 1, 3, 3});
  ASSERT_NE(quarter, nullptr);
  EXPECT_EQ(quarter->ShapeType(), gisShapeTypePolygon);
  EXPECT_NEAR(std::abs(TotalArea(quarter.get())), 1, 1e-9);
  EXPECT_EQ(square->LockLevel(), gisLockNone);
  EXPECT_EQ(square->GetIntersection({5, 5, 6, 6}), nullptr);

  auto line = Line({{{-1, 0.5}, {4, 0.5}}});
  const auto inside = line->GetIntersection({0, 0, 2, 1});
  ASSERT_NE(inside, nullptr);
  EXPECT_NEAR(inside->Length(), 2, 1e-9);
}

TEST(OverlayOperations, WithoutTheEngineTheShapesOverlaysRaise) {
  auto a = Polygon({Square(0, 0, 1)});
  auto b = Polygon({Square(0.5, 0.5, 1)});
  shapes::SetShapeOperationHooks({});
  const struct {
    const char* name;
    void (*call)(TGIS_Shape&, const TGIS_Shape&);
  } calls[] = {
      {"Union", [](TGIS_Shape& s, const TGIS_Shape& o) { (void)s.Union(&o); }},
      {"Intersection", [](TGIS_Shape& s, const TGIS_Shape& o) { (void)s.IntersectionInPlace(&o); }},
      {"Difference", [](TGIS_Shape& s, const TGIS_Shape& o) { (void)s.Difference(&o); }},
      {"SymmetricalDifference",
       [](TGIS_Shape& s, const TGIS_Shape& o) { (void)s.SymmetricalDifference(&o); }},
      {"Combine", [](TGIS_Shape& s, const TGIS_Shape& o) { (void)s.Combine(&o, kUnion); }},
      {"Intersection",
       [](TGIS_Shape& s, const TGIS_Shape&) { (void)s.GetIntersection({0, 0, 1, 1}); }},
  };
  for (const auto& c : calls) {
    try {
      c.call(*a, *b);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.ErrNo(), 1);
      EXPECT_EQ(e.RefString(), c.name);
    }
  }
  // The in-place form that failed left the shape as it was.
  EXPECT_EQ(PartsOf(*a), (std::vector<Ring>{Square(0, 0, 1)}));
  geometry::InstallShapeOperations();
  EXPECT_NEAR(TotalArea(a->Union(b.get()).get()), -1.75, 1e-9);
}

// An operand whose rings cross is overlaid as the region they bound by the even-odd rule, as the
// repair gives it: a five-pointed star drawn in one stroke is its five points, without the
// pentagon they enclose twice.
TEST(OverlayOperations, OperandsThatCrossThemselvesAreMendedFirst) {
  const Ring stroke{{0, 10}, {5.878, -8.09}, {-9.511, 3.09}, {9.511, 3.09}, {-5.878, -8.09}};
  auto star = Polygon({stroke});
  auto repaired = Polygon({stroke});
  TGIS_Topology repair;
  const auto points = repair.FixShapeCopy(repaired.get());
  ASSERT_NE(points, nullptr);
  ASSERT_EQ(points->GetNumParts(), 5);
  const double pointsArea = TotalArea(points.get());
  auto far = Polygon({Square(20, 20, 1)});
  auto middle = Polygon({Square(-1, -1, 2)});
  TGIS_Topology engine;
  const auto joined = engine.Combine(star.get(), far.get(), kUnion);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->GetNumParts(), 6);
  EXPECT_NEAR(TotalArea(joined.get()), pointsArea - 1, 1e-9);
  EXPECT_EQ(engine.Combine(star.get(), middle.get(), kIntersection), nullptr);
  EXPECT_EQ(engine.AbortReason(), gisTopologyAbortNone);
  const auto cut = engine.Combine(star.get(), middle.get(), kDifference);
  ASSERT_NE(cut, nullptr);
  EXPECT_NEAR(TotalArea(cut.get()), pointsArea, 1e-9);
  // The operand itself is left as it was typed.
  EXPECT_EQ(star->GetNumParts(), 1);
  EXPECT_FALSE(star->IsFixed());
}

// Two combs of a thousand teeth each, crossing at right angles, meet in millions of points:
// more than an overlay's passes may make vertices. The overlay gives up at once, on its budget.
TEST(OverlayOperations, OperandsCrossingMoreOftenThanThePassesMayMakeAreRefused) {
  Ring teeth{{0, -10}};
  for (int k = 0; k < 1000; ++k) {
    teeth.push_back({k + 0.25, 1000});
    teeth.push_back({k + 0.5, -5});
  }
  teeth.push_back({1000, -10});
  Ring across;
  for (const TGIS_Point& p : teeth) across.push_back({p.Y, p.X});
  auto a = Polygon({teeth});
  auto b = Polygon({across});
  for (const TGIS_TopologyCombineType op : {kUnion, kIntersection}) {
    TGIS_Topology engine;
    EXPECT_EQ(engine.Combine(a.get(), b.get(), op), nullptr);
    EXPECT_EQ(engine.AbortReason(), gisTopologyAbortBudget);
  }
}

// A random walk of `_steps` steps of length `_step` kept inside the square 1,000 wide, closed
// into a ring that crosses itself about as often as its length allows.
Ring Scribble(std::mt19937& _random, int _steps, double _step) {
  std::uniform_real_distribution<double> unit(0, 1);
  const auto fold = [](double _v) { return _v < 0 ? -_v : _v > 1000 ? 2000 - _v : _v; };
  TGIS_Point at{1000 * unit(_random), 1000 * unit(_random)};
  Ring ring;
  for (int k = 0; k < _steps; ++k) {
    ring.push_back(at);
    const double angle = 2 * std::numbers::pi * unit(_random);
    at = {fold(at.X + _step * std::cos(angle)), fold(at.Y + _step * std::sin(angle))};
  }
  return ring;
}

// Two scribbles of 1,000 vertices, each crossing itself and the other tens of thousands of
// times, would make the overlay walk far more vertices than its room for 2,000 and nest tens of
// thousands of rings (seconds, and minutes at a few thousand vertices more): it is refused on
// its budget, counted before the work. Scribbles a fifth as long still meet and are overlaid.
TEST(OverlayOperations, ScribblesOverlaidOnlyWithinTheRoomOfTheirSize) {
  const struct {
    int steps;
    bool answered;
  } cases[] = {{200, true}, {1000, false}};
  const unsigned seed = SweepSeed();
  for (const auto& c : cases) {
    std::mt19937 random(seed);
    auto a = Polygon({Scribble(random, c.steps, 300)});
    auto b = Polygon({Scribble(random, c.steps, 300)});
    for (const TGIS_TopologyCombineType op : {kUnion, kIntersection, kDifference}) {
      TGIS_Topology engine;
      const auto result = engine.Combine(a.get(), b.get(), op);
      EXPECT_EQ(result != nullptr, c.answered) << c.steps << " steps, operation " << op;
      EXPECT_EQ(engine.AbortReason(), c.answered ? gisTopologyAbortNone : gisTopologyAbortBudget)
          << c.steps << " steps, operation " << op;
    }
  }
}

// The tolerance an overlay works with grows with its operands' size and with the coordinates'
// magnitude, but never so far that a far smaller operand falls below it: a unit square inside a
// square a million billion times wider stays itself, wherever in the wide one it lies, and so
// does the unit square alone when it is repaired, though its corners lie where doubles are an
// eighth apart.
TEST(OverlayOperations, AFarSmallerOperandKeepsItsShape) {
  for (const double width : {1e6, 1e10, 1e14, 1e15}) {
    const struct {
      const char* where;
      Ring wide;
      Ring unit;
    } placements[] = {
        {"origin", Square(-width / 2, -width / 2, width), Square(0, 0, 1)},
        {"corner", Square(0, 0, width), Square(1, 1, 1)},
        {"middle", Square(0, 0, width), Square(width / 2, width / 2, 1)},
    };
    for (const auto& p : placements) {
      auto wide = Polygon({p.wide});
      auto unit = Polygon({p.unit});
      TGIS_Topology engine;
      const auto common = engine.Combine(wide.get(), unit.get(), kIntersection);
      ASSERT_NE(common, nullptr) << width << ' ' << p.where;
      EXPECT_EQ(PartsOf(*common).size(), 1U) << width << ' ' << p.where;
      EXPECT_NEAR(TotalArea(common.get()), -1, 1e-9) << width << ' ' << p.where;
      EXPECT_TRUE(engine.Within(unit.get(), wide.get())) << width << ' ' << p.where;
      const auto joined = engine.Combine(unit.get(), wide.get(), kUnion);
      ASSERT_NE(joined, nullptr) << width << ' ' << p.where;
      EXPECT_DOUBLE_EQ(TotalArea(joined.get()), -width * width) << width << ' ' << p.where;
      const auto repaired = engine.FixShapeCopy(unit.get());
      ASSERT_NE(repaired, nullptr) << width << ' ' << p.where;
      EXPECT_EQ(PartsOf(*repaired).size(), 1U) << width << ' ' << p.where;
      EXPECT_NEAR(TotalArea(repaired.get()), -1, 1e-9) << width << ' ' << p.where;
    }
  }
}

}  // namespace
