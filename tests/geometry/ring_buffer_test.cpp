// A ring's buffer band from side pieces: each piece a side's strip with the wedge its turn leaves
// open, and polygon buffers built from them (convex and reflex corners, holes) against the areas
// they must have.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/buffer_pieces.h"
#include "geometry/ring_buffer_pieces.h"
#include "overlay_fixtures.h"

namespace {

using namespace geometry_test;

// The area of the 36-gon inscribed in the unit circle, as GEOS buffers a point with quadSegs 9.
constexpr double kUnitCircleArea = 3.12566719800475;

double Cross(const TGIS_Point& _o, const TGIS_Point& _a, const TGIS_Point& _b) {
  return (_a.X - _o.X) * (_b.Y - _o.Y) - (_a.Y - _o.Y) * (_b.X - _o.X);
}

// Whether two edges that share no end meet.
bool EdgesMeet(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Point& _c,
               const TGIS_Point& _d) {
  const double d1 = Cross(_a, _b, _c);
  const double d2 = Cross(_a, _b, _d);
  const double d3 = Cross(_c, _d, _a);
  const double d4 = Cross(_c, _d, _b);
  return ((d1 <= 0 && d2 >= 0) || (d1 >= 0 && d2 <= 0)) &&
         ((d3 <= 0 && d4 >= 0) || (d3 >= 0 && d4 <= 0));
}

bool IsSimple(const Ring& _ring) {
  const std::size_t n = _ring.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (EdgesMeet(_ring[i], _ring[i + 1], _ring[j], _ring[(j + 1) % n])) return false;
    }
  return true;
}

bool Inside(const Ring& _ring, const TGIS_Point& _p) {
  bool inside = false;
  for (std::size_t i = 0, j = _ring.size() - 1; i < _ring.size(); j = i++) {
    const TGIS_Point& a = _ring[i];
    const TGIS_Point& b = _ring[j];
    if ((a.Y > _p.Y) != (b.Y > _p.Y) && _p.X < (b.X - a.X) * (_p.Y - a.Y) / (b.Y - a.Y) + a.X)
      inside = !inside;
  }
  return inside;
}

TGIS_Point Toward(const TGIS_Point& _from, double _degrees, double _length) {
  const double a = _degrees * std::numbers::pi / 180;
  return {_from.X + _length * std::cos(a), _from.Y + _length * std::sin(a)};
}

TEST(RingBuffer, CornersDropRepeatedAndClosingPoints) {
  const Ring ring{{0, 0}, {0, 0}, {0, 5}, {5, 5}, {5, 5}, {5, 0}, {0, 0}};
  EXPECT_EQ(geometry::RingCorners(ring), (Ring{{0, 0}, {0, 5}, {5, 5}, {5, 0}}));
  EXPECT_EQ(geometry::RingCorners({{1, 1}, {1, 1}}), (Ring{{1, 1}}));
  EXPECT_TRUE(geometry::RingCorners({}).empty());
}

TEST(RingBuffer, ASidePieceIsASimpleClockwiseStripWithTheWedgeOfItsTurn) {
  const auto t = geometry::BufferCircleTemplate(1, 9);
  // Turns to the left are positive; 180 turns straight back.
  for (const double heading : {0.0, 17.0, 90.0, 200.0, 333.0}) {
    for (const double turn :
         {0.0, 10.0, 45.0, 89.0, 90.0, 135.0, 179.0, 180.0, -10.0, -45.0, -90.0, -91.0, -170.0}) {
      SCOPED_TRACE(testing::Message() << "heading " << heading << " turn " << turn);
      const TGIS_Point a{3, 4};
      const TGIS_Point b = Toward(a, heading, 5);
      const TGIS_Point c = Toward(b, heading + turn, 2);
      const Ring piece = geometry::BufferRingSide(t, 1, a, b, c);
      EXPECT_LT(SignedArea(piece), 0);
      EXPECT_TRUE(IsSimple(piece));
      EXPECT_TRUE(Inside(piece, b));
      EXPECT_TRUE(Inside(piece, Toward(a, heading, 2.5)));
      for (const TGIS_Point& p : piece) {  // nothing beyond the distance of the side
        const double along = (p.X - a.X) * std::cos(heading * std::numbers::pi / 180) +
                             (p.Y - a.Y) * std::sin(heading * std::numbers::pi / 180);
        const TGIS_Point& nearest = along <= 0 ? a : along >= 5 ? b : Toward(a, heading, along);
        EXPECT_LE(std::hypot(p.X - nearest.X, p.Y - nearest.Y), 1 + 1e-12);
      }
      // The open wedge on the outer side of the turn is covered.
      if (std::fabs(turn) > 1) {
        const double outer = turn > 0 ? -90 : 90;
        EXPECT_TRUE(Inside(piece, Toward(b, heading + turn / 2 + outer, 0.95)));
      }
      // Where the sides turn, the next side's piece starts at a corner of this one.
      if (turn != 0 && turn != 180) {
        const Ring following = geometry::BufferRingSide(t, 1, b, c, Toward(c, heading, 1));
        int shared = 0;
        for (const TGIS_Point& p : piece) shared += p == following.front() || p == following.back();
        EXPECT_EQ(shared, 1);
      }
    }
  }
}

TEST(RingBuffer, PolygonBuffersHaveTheAreasOfTheirStripsAndCorners) {
  struct Case {
    const char* name;
    std::vector<Ring> rings;
    double distance;
    double area;
  };
  const double c = kUnitCircleArea;
  const Ring lShape{{0, 0}, {0, 10}, {5, 10}, {5, 5}, {10, 5}, {10, 0}};
  const Case cases[] = {
      // Five convex corners round off, the reflex one loses the square its strips share.
      {"L grown", {lShape}, 1, 75 + 40 + 5 * c / 4 - 1},
      // Shrunk, it keeps what lies farther than the distance from the reflex corner too.
      {"L shrunk", {lShape}, -1, 39 + 1 - c / 4},
      {"square with points along its sides",
       {{{0, 0}, {0, 5}, {0, 10}, {5, 10}, {10, 10}, {10, 5}, {10, 0}, {5, 0}}},
       1,
       100 + 40 + c},
      // The hole's corners stay sharp when it shrinks and round off when it grows.
      {"square with a hole grown",
       {Square(0, 0, 20), Square(5, 5, 10, true)},
       1,
       400 + 80 + c - 64},
      {"square with a hole shrunk",
       {Square(0, 0, 20), Square(5, 5, 10, true)},
       -1,
       324 - (144 - 4 + c)},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TGIS_Topology engine;
    auto polygon = Polygon(test.rings);
    auto buffered = engine.MakeBuffer(polygon.get(), test.distance);
    ASSERT_TRUE(buffered);
    EXPECT_NEAR(ClockwiseArea(buffered.get()), test.area, 1e-9);
  }
}

TEST(RingBuffer, SquaresAMillionthAcrossKeepTheExactRemnantOfAShrinkingByHalfOrAHairLess) {
  // Two squares 2^-19 across touching at a corner. Shrunk by exactly half their width, nothing
  // is left; by 9.53674e-07, 3.2e-13 less, a speck 6.3e-13 across is left of each, which no
  // tolerance of the buffer's may round away (GEOS's buffer drops it).
  const double side = std::ldexp(1.0, -19);
  const std::vector<Ring> squares{Square(0, 0, side), Square(side, side, side)};
  TGIS_Topology engine;
  auto polygon = Polygon(squares);
  auto none = engine.MakeBuffer(polygon.get(), -side / 2);
  EXPECT_TRUE(!none || none->IsEmpty());
  const double distance = -9.53674e-07;
  const double speck = side + 2 * distance;
  auto specks = engine.MakeBuffer(polygon.get(), distance);
  ASSERT_TRUE(specks);
  EXPECT_EQ(specks->GetNumParts(), 2);
  EXPECT_NEAR(ClockwiseArea(specks.get()), 2 * speck * speck, 1e-9 * speck * speck);
}

}  // namespace
