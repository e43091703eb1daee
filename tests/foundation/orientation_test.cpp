#include "foundation/orientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/sweep_seed.h"

namespace {

using foundation::RingLocation;

// The side of `_q` to the line `_p1` -> `_p2` for integer coordinates, by integer arithmetic.
int IntegerSide(std::int64_t _x1, std::int64_t _y1, std::int64_t _x2, std::int64_t _y2,
                std::int64_t _xq, std::int64_t _yq) {
  const __int128 det = static_cast<__int128>(_x2 - _x1) * (_yq - _y1) -
                       static_cast<__int128>(_y2 - _y1) * (_xq - _x1);
  return det > 0 ? 1 : (det < 0 ? -1 : 0);
}

RingLocation Locate(const TGIS_Point& _p, const std::vector<TGIS_Point>& _ring) {
  return foundation::LocateInRing(_p, _ring.size(), [&](std::size_t _i) { return _ring[_i]; });
}

}  // namespace

// Points on, and a unit off, long lines of integers up to 2^50: the rounded determinant is
// often wrong or zero there; the index must agree with integer arithmetic every time.
TEST(Orientation, SideIsExactNearLongLines) {
  std::mt19937_64 random(SweepSeed());
  std::uniform_int_distribution<std::int64_t> coordinate(-(std::int64_t{1} << 50),
                                                         std::int64_t{1} << 50);
  std::uniform_int_distribution<std::int64_t> nudge(-1, 1);
  std::uniform_int_distribution<std::int64_t> steps(-4, 4);
  int collinear = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t x1 = coordinate(random) / 8, y1 = coordinate(random) / 8;
    const std::int64_t dx = coordinate(random) / 64, dy = coordinate(random) / 64;
    const std::int64_t k = steps(random);
    const std::int64_t xq = x1 + k * dx + nudge(random), yq = y1 + k * dy + nudge(random);
    const int expected = IntegerSide(x1, y1, x1 + dx, y1 + dy, xq, yq);
    collinear += expected == 0;
    const TGIS_Point p1{static_cast<double>(x1), static_cast<double>(y1)};
    const TGIS_Point p2{static_cast<double>(x1 + dx), static_cast<double>(y1 + dy)};
    const TGIS_Point q{static_cast<double>(xq), static_cast<double>(yq)};
    ASSERT_EQ(foundation::OrientationIndex(p1, p2, q), expected) << i;
    // The same line given from its other end, or the three points turned round, agree.
    ASSERT_EQ(foundation::OrientationIndex(p2, p1, q), -expected) << i;
    ASSERT_EQ(foundation::OrientationIndex(q, p1, p2), expected) << i;
  }
  EXPECT_GT(collinear, 1000);
}

TEST(Orientation, RingTurnAndArea) {
  const std::vector<TGIS_Point> ccw{{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  const std::vector<TGIS_Point> cw{{0, 0}, {0, 3}, {4, 3}, {4, 0}, {0, 0}};  // closed
  EXPECT_EQ(foundation::RingSignedArea2(ccw), 24);
  EXPECT_EQ(foundation::RingSignedArea2(cw), -24);
  EXPECT_EQ(foundation::RingSignedArea2({{1, 1}, {2, 2}}), 0);
  // Far from the origin the products stay small: a unit square at 1e9 is exact.
  EXPECT_EQ(foundation::RingSignedArea2(
                {{1e9, 1e9}, {1e9 + 1, 1e9}, {1e9 + 1, 1e9 + 1}, {1e9, 1e9 + 1}}),
            2);
}

TEST(Orientation, PointInRing) {
  // A ring with a notch, so that a ray due east passes a vertex, runs along a level edge and
  // leaves and enters the ring again.
  const std::vector<TGIS_Point> ring{{0, 0}, {6, 0}, {6, 4}, {4, 4},
                                     {4, 2}, {2, 2}, {2, 4}, {0, 4}};
  struct Case {
    TGIS_Point p;
    RingLocation where;
  };
  const Case cases[] = {
      {{1, 1}, RingLocation::kInterior},
      {{5, 3}, RingLocation::kInterior},
      {{3, 3}, RingLocation::kExterior},
      {{-1, 2}, RingLocation::kExterior},
      {{7, 0}, RingLocation::kExterior},
      {{1, 2}, RingLocation::kInterior},  // level with a notch edge
      {{-1, 4}, RingLocation::kExterior},
      {{1, 4}, RingLocation::kBoundary},  // on the top edge
      {{0, 0}, RingLocation::kBoundary},  // vertices
      {{2, 4}, RingLocation::kBoundary},
      {{4, 4}, RingLocation::kBoundary},
      {{3, 2}, RingLocation::kBoundary},  // notch bottom
      {{6, 1}, RingLocation::kBoundary},
      {{0, 3.5}, RingLocation::kBoundary},  // upright edges
      {{3, 0}, RingLocation::kBoundary},
      {{5, 4.5}, RingLocation::kExterior},
  };
  for (const Case& c : cases) EXPECT_EQ(Locate(c.p, ring), c.where) << c.p.X << " " << c.p.Y;
  // Either way round, with or without the closing point.
  std::vector<TGIS_Point> reversed(ring.rbegin(), ring.rend());
  reversed.push_back(reversed.front());
  for (const Case& c : cases) EXPECT_EQ(Locate(c.p, reversed), c.where) << c.p.X << " " << c.p.Y;
  EXPECT_EQ(Locate({1, 1}, {}), RingLocation::kExterior);
}

// The inside of a corner a counter-clockwise boundary turns at (0, 0): a convex corner keeps a
// quadrant, a reflex one all but one, a straight one a half-plane; the edges never count, the
// lines of a reflex corner's edges beyond it do.
TEST(Orientation, InsideCorner) {
  const struct {
    const char* name;
    TGIS_Point from, to, x;
    bool inside;
  } cases[] = {
      {"convex, within", {0, 2}, {2, 0}, {1, 1}, true},
      {"convex, beside", {0, 2}, {2, 0}, {-1, 1}, false},
      {"convex, on an edge", {0, 2}, {2, 0}, {1, 0}, false},
      {"convex, an edge's line beyond", {0, 2}, {2, 0}, {-1, 0}, false},
      {"reflex, the quadrant left out", {2, 0}, {0, 2}, {1, 1}, false},
      {"reflex, within", {2, 0}, {0, 2}, {1, -1}, true},
      {"reflex, on an edge", {2, 0}, {0, 2}, {0, 1}, false},
      {"reflex, the first edge's line beyond", {2, 0}, {0, 2}, {-1, 0}, true},
      {"reflex, the second edge's line beyond", {2, 0}, {0, 2}, {0, -1}, true},
      {"straight, left", {-1, 0}, {1, 0}, {3, 1}, true},
      {"straight, on the line", {-1, 0}, {1, 0}, {5, 0}, false},
      {"straight, right", {-1, 0}, {1, 0}, {-3, -1}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(foundation::InsideCorner(c.from, {0, 0}, c.to, c.x), c.inside) << c.name;
}

// On a slanted edge whose points are not representable, the point next to the line in doubles
// is told exactly: a rounded crossing of the ray would put some of these on the wrong side.
TEST(Orientation, PointNearSlantedEdge) {
  const std::vector<TGIS_Point> triangle{{0, 0}, {1e9 + 7, 3}, {0, 7}};
  std::mt19937_64 random(SweepSeed());
  std::uniform_real_distribution<double> along(0.001, 0.999);
  for (int i = 0; i < 2000; ++i) {
    const double t = along(random);
    const double x = t * (1e9 + 7);
    const double y = std::nextafter(t * 3, i % 2 ? 10.0 : -10.0);
    const TGIS_Point p{x, y};
    const int side = foundation::OrientationIndex(triangle[0], triangle[1], p);
    const RingLocation expected = side > 0   ? RingLocation::kInterior
                                  : side < 0 ? RingLocation::kExterior
                                             : RingLocation::kBoundary;
    ASSERT_EQ(Locate(p, triangle), expected) << i;
    // The crossing of the ray does not depend on which way the edge is given.
    ASSERT_EQ(foundation::CrossesRayEast(triangle[0], triangle[1], p),
              foundation::CrossesRayEast(triangle[1], triangle[0], p));
  }
}
