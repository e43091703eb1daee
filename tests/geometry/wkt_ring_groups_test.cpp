#include "geometry/wkt_ring_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "foundation/orientation.h"
#include "interchange_fixtures.h"
#include "shapes/geometry_routines.h"
#include "shapes/shape_polygon.h"
#include "tests/support/sweep_seed.h"

namespace {

using interchange_test::GroupLists;
using Ring = std::vector<TGIS_Point>;
using Groups = std::vector<std::vector<int>>;

std::unique_ptr<TGIS_ShapePolygon> PolygonOf(const std::vector<Ring>& _rings) {
  auto polygon = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 1,
                                                     nullptr, gisDimensionXY);
  polygon->Lock(gisLockInternal);
  for (const Ring& ring : _rings) {
    polygon->AddPart();
    for (const TGIS_Point& p : ring) polygon->AddPointUnconditional(p);
  }
  polygon->Unlock();
  return polygon;
}

// The grouping read straight from its rule, every ring against every other: ring B lies inside
// ring A when its first vertex off A's boundary (else the middle of its first edge off it; else
// when A comes first) lies inside A by the even-odd rule, and outside A's box it does not; a ring
// inside an even number of rings is an outer ring, one inside an odd number a hole of the
// deepest outer ring it lies in.
Groups PlainGroups(const TGIS_Shape& _polygon) {
  const int count = _polygon.GetNumParts();
  std::vector<Ring> rings(static_cast<std::size_t>(count));
  for (int part = 0; part < count; ++part)
    for (int pos = 0; pos < _polygon.GetPartSize(part); ++pos)
      rings[static_cast<std::size_t>(part)].push_back(_polygon.GetPoint(part, pos));
  const auto same = [](double _a, double _b) {
    return _a == _b || (std::isnan(_a) && std::isnan(_b));
  };
  const auto inside = [&](int _part, int _other) {
    const Ring& ring = rings[static_cast<std::size_t>(_part)];
    const Ring& other = rings[static_cast<std::size_t>(_other)];
    TGIS_Extent box = GisMakeEmptyExtent();
    for (const TGIS_Point& p : other) box = GisExtentUnion(box, {p.X, p.Y, p.X, p.Y});
    const auto onBoundary = [&](const TGIS_Point& _p) {
      const bool corner = std::any_of(other.begin(), other.end(), [&](const TGIS_Point& _c) {
        return same(_c.X, _p.X) && same(_c.Y, _p.Y);
      });
      return corner || foundation::LocateInRing(_p, other.size(), [&](std::size_t _k) {
                         return other[_k];
                       }) == foundation::RingLocation::kBoundary;
    };
    for (const TGIS_Point& p : ring) {
      if (!GisIsPointInsideExtent(p, box)) return false;
      if (!onBoundary(p)) return GisIsPointInsidePolygonPart(p, &_polygon, _other);
    }
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const TGIS_Point& a = ring[k];
      const TGIS_Point& b = ring[(k + 1) % ring.size()];
      const TGIS_Point middle{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
      if (!GisIsPointInsideExtent(middle, box)) return false;
      if (!onBoundary(middle)) return GisIsPointInsidePolygonPart(middle, &_polygon, _other);
    }
    return _other < _part;
  };
  std::vector<std::vector<int>> holders(static_cast<std::size_t>(count));
  for (int part = 0; part < count; ++part)
    for (int other = 0; other < count; ++other)
      if (other != part && !rings[static_cast<std::size_t>(part)].empty() &&
          !rings[static_cast<std::size_t>(other)].empty() && inside(part, other))
        holders[static_cast<std::size_t>(part)].push_back(other);
  const auto depth = [&](int _part) { return holders[static_cast<std::size_t>(_part)].size(); };
  std::vector<int> outerOf(static_cast<std::size_t>(count), -1);
  for (int part = 0; part < count; ++part) {
    if (depth(part) % 2 == 0) continue;
    for (const int other : holders[static_cast<std::size_t>(part)]) {
      int& outer = outerOf[static_cast<std::size_t>(part)];
      if (depth(other) % 2 == 0 && depth(other) < depth(part) &&
          (outer < 0 || depth(other) > depth(outer)))
        outer = other;
    }
  }
  Groups groups;
  std::vector<int> groupOf(static_cast<std::size_t>(count), -1);
  for (int part = 0; part < count; ++part)
    if (!rings[static_cast<std::size_t>(part)].empty() && outerOf[static_cast<std::size_t>(part)] < 0) {
      groupOf[static_cast<std::size_t>(part)] = static_cast<int>(groups.size());
      groups.push_back({part});
    }
  for (int part = 0; part < count; ++part)
    if (const int outer = outerOf[static_cast<std::size_t>(part)]; outer >= 0)
      groups[static_cast<std::size_t>(groupOf[static_cast<std::size_t>(outer)])].push_back(part);
  return groups;
}

Ring Square(double _x0, double _y0, double _x1, double _y1) {
  return {{_x0, _y0}, {_x0, _y1}, {_x1, _y1}, {_x1, _y0}, {_x0, _y0}};
}

// Random rings of the kinds an overlay's result and a bad file hold, in random order: cells of
// a lattice sharing edges and corners (faces side by side), nested squares (holes and islands,
// some stored after other polygons), triangles anywhere, circles of many vertices, rings of one
// or two points, repeated rings, empty parts and, now and then, a coordinate that is no number.
std::vector<Ring> RandomRings(std::mt19937& _random, int _count, bool _nested) {
  std::uniform_int_distribution<int> lattice(0, 40), kind(0, 9), side(1, 3);
  std::uniform_real_distribution<double> anywhere(0, 40);
  std::vector<Ring> rings;
  while (static_cast<int>(rings.size()) < _count) {
    const int k = kind(_random);
    if (_nested && k < 4) {
      // Squares around one centre, as deep as a few dozen.
      const double cx = lattice(_random), cy = lattice(_random);
      const int depth = 2 + lattice(_random) % 30;
      for (int d = depth; d > 0; --d) rings.push_back(Square(cx - d, cy - d, cx + d, cy + d));
    } else if (k < 6) {
      const double x = lattice(_random), y = lattice(_random), s = side(_random);
      rings.push_back(Square(x, y, x + s, y + s));
    } else if (k == 6) {
      rings.push_back({{anywhere(_random), anywhere(_random)},
                       {anywhere(_random), anywhere(_random)},
                       {anywhere(_random), anywhere(_random)}});
    } else if (k == 7) {
      const double cx = lattice(_random), cy = lattice(_random), r = side(_random) * 4;
      Ring circle;
      for (int i = 0; i < 100; ++i)
        circle.push_back({cx + r * std::cos(i * 0.0628318), cy + r * std::sin(i * 0.0628318)});
      rings.push_back(circle);
    } else if (k == 8 && !rings.empty()) {
      rings.push_back(
          rings[std::uniform_int_distribution<std::size_t>(0, rings.size() - 1)(_random)]);
    } else {
      const double x = lattice(_random), y = lattice(_random);
      const int shape = lattice(_random) % 4;
      if (shape == 0)
        rings.push_back({});
      else if (shape == 1)
        rings.push_back({{x, y}});
      else
        rings.push_back({{x, y}, {x + 1, y}});
    }
  }
  std::shuffle(rings.begin(), rings.end(), _random);
  return rings;
}

// Polygons of many rings find the rings a ring may lie in through a grid or an index of the
// rings' boxes, and large rings are asked through bands of their edges: whichever way, the
// groups are those of the plain reading of the rule.
TEST(RingGroups, ManyRingsGroupAsThePlainRuleGroupsThem) {
  std::mt19937 random(SweepSeed());
  for (int round = 0; round < 60; ++round) {
    const int count = round < 10 ? 5 + round * 3 : 40 + 20 * (round % 10);
    std::vector<Ring> rings = RandomRings(random, count, round % 3 == 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    if (round % 7 == 6) rings[rings.size() / 2] = {{nan, 3}, {4, 5}, {6, 3}};
    if (round % 5 == 4) {
      rings[rings.size() / 3] = {{-inf, 0}, {inf, 0}, {inf, 50}, {-inf, 50}};
      rings.push_back({{inf, 20}, {0, 20}, {0, 22}});
    }
    // Spread as far as doubles reach, and farther than their differences do.
    if (round % 11 == 10)
      for (Ring& ring : rings)
        for (TGIS_Point& p : ring)
          p = {p.X * (round < 30 ? 1e306 : 7.5e306) - 1.5e308, p.Y * 1e306};
    const auto polygon = PolygonOf(rings);
    EXPECT_EQ(GroupLists(geometry::GroupPolygonRings(*polygon)), PlainGroups(*polygon))
        << "round " << round;
  }
}

// Faces side by side sharing edges and corners, in rows as an overlay leaves them, with holes
// stored after them: every face is a polygon of its own, every hole joins the face it lies in.
TEST(RingGroups, FacesSideBySideWithHolesStoredLast) {
  std::vector<Ring> rings;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) rings.push_back(Square(x, y, x + 1, y + 1));
  for (int k = 0; k < 30; ++k) rings.push_back(Square(k + 0.25, k + 0.25, k + 0.75, k + 0.75));
  const auto polygon = PolygonOf(rings);
  const Groups groups = GroupLists(geometry::GroupPolygonRings(*polygon));
  ASSERT_EQ(groups.size(), 900u);
  for (int k = 0; k < 30; ++k)
    EXPECT_EQ(groups[static_cast<std::size_t>(k * 31)], (std::vector<int>{k * 31, 900 + k}));
  EXPECT_EQ(groups, PlainGroups(*polygon));
}

}  // namespace
