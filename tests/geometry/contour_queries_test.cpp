// Point questions on contours (inside by the even-odd rule, on the boundary, snapping), with and
// without the byte grid, and how a chain passes through a ring's corner.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "contour_fixtures.h"
#include "foundation/orientation.h"
#include "geometry/edge_bands.h"
#include "tests/support/sweep_seed.h"

namespace {

using namespace geometry_test;

TEST(ContourQueries, SquareWithAHoleAnswersAlikeWithAndWithoutTheGrid) {
  auto framed = Polygon({Square(0, 0, 10), Square(3, 3, 4, true)});
  auto engine = EngineFor(framed.get());
  const T_Contour gridded(false, framed.get(), *engine, true);
  const T_Contour plain(false, framed.get(), *engine, false);
  ASSERT_TRUE(gridded.bmpGrid);
  EXPECT_NE(gridded.bmpScale.X, 0);
  EXPECT_EQ(plain.bmpScale.X, 0);
  const double beyond = gridded.gridStep005 / 2;  // outside the extent, nearer than the margin
  const struct {
    TGIS_Point ptg;
    bool inside;
    bool on;
  } cases[] = {
      {{5, 5}, false, false},  // in the hole
      {{1, 1}, true, false},   // between the rings
      {{8.5, 5}, true, false},
      {{12, 5}, false, false},  // outside
      // On the boundary the half-open parity rule decides: left and bottom edges count in.
      {{0, 0}, true, true},          // a vertex of the outer ring
      {{10, 5}, false, true},        // the right edge
      {{3, 5}, false, true},         // the hole's left edge
      {{5, 7}, true, true},          // the hole's top edge
      {{-beyond, 5}, false, false},  // just outside the extent
  };
  for (const auto& c : cases) {
    for (const T_Contour* contour : {&gridded, &plain}) {
      EXPECT_EQ(contour->IsPointInsideContour(c.ptg), c.inside)
          << c.ptg << (contour == &gridded ? " grid" : " exact");
      EXPECT_EQ(contour->IsPointOnContour(c.ptg), c.on) << c.ptg;
    }
  }
  // One part asked alone: the hole's inside is inside the outer ring by itself.
  EXPECT_TRUE(gridded.IsPointInsideContour({5, 5}, 0));
  EXPECT_TRUE(gridded.IsPointInsideContour({5, 5}, 1));
  EXPECT_FALSE(gridded.IsPointInsideContour({1, 1}, 1));
}

// The edge bands an overlay lays out answer every inside question as reading all edges does:
// at vertices, on level edges, beside edges that span many bands, and off the rings.
TEST(ContourQueries, EdgeBandsAnswerAsTheFullReading) {
  Ring star;
  for (int i = 0; i < 120; ++i) {
    const double angle = -2 * 3.141592653589793 * i / 120;
    const double r = i % 2 == 0 ? 10 : 6 + (i % 7);
    star.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  // A hole whose first edge is level and whose long edges run through many bands.
  const Ring hole = {{-2, -4}, {2, -4}, {0.5, 4}, {0, -3}, {-0.5, 4}};
  auto shape = Polygon({star, hole});
  auto engine = EngineFor(shape.get());
  T_Contour contour(false, shape.get(), *engine);
  ASSERT_GE(contour.Count(), 64);
  std::vector<TGIS_Point> probes;
  for (double x = -11; x <= 11; x += 0.25)
    for (double y = -11; y <= 11; y += 0.25) probes.push_back({x, y});
  for (int p = 0; p < contour.PartsCount(); ++p)
    for (const auto& vertex : contour.GetPart(p)->VerticesList) {
      const TGIS_Point& at = vertex->WorkPoint2;
      probes.push_back(at);
      probes.push_back({at.X - 0.01, at.Y});
      probes.push_back({at.X + 0.01, at.Y});
    }
  std::vector<bool> plain;
  for (const TGIS_Point& ptg : probes) plain.push_back(contour.IsPointInsideContour(ptg));
  contour.BandEdges();
  int insideCount = 0;
  for (std::size_t i = 0; i < probes.size(); ++i) {
    EXPECT_EQ(contour.IsPointInsideContour(probes[i]), plain[i]) << probes[i];
    insideCount += plain[i] ? 1 : 0;
  }
  EXPECT_GT(insideCount, 0);
  EXPECT_LT(insideCount, static_cast<int>(probes.size()));
  contour.DropEdgeBands();
}

// A ring whose top edge is cut into thousands of pieces (as a zigzag line crossing it leaves it)
// and a hole: once banded, the boundary test answers as reading every edge does, at the pieces'
// ends and middles, at the tolerance and just beyond it, off the pieces' line, and in the hole.
TEST(ContourQueries, BandedBoundaryTestAnswersAsTheFullReading) {
  constexpr int kPieces = 2000;
  Ring outer;
  for (int i = 0; i <= kPieces; ++i) outer.push_back({i * 0.5, 0});
  outer.push_back({kPieces * 0.5, -10});
  outer.push_back({0, -10});
  const Ring hole = {{10, -6}, {30, -6}, {30, -4}, {10, -4}};
  auto shape = Polygon({outer, hole});
  auto engine = EngineFor(shape.get());
  T_Contour contour(false, shape.get(), *engine, false);
  ASSERT_EQ(contour.PartsCount(), 2);
  ASSERT_GE(contour.Count(), kPieces);
  const double tolerance = contour.gridStep005;
  ASSERT_GT(tolerance, 0);
  std::mt19937_64 random(SweepSeed());
  std::uniform_real_distribution<double> along(-1, kPieces * 0.5 + 1);
  std::vector<TGIS_Point> probes;
  for (int i = 0; i < kPieces; i += 7) {
    const double x = i * 0.5;
    probes.insert(probes.end(),
                  {{x, 0}, {x + 0.25, 0}, {x, tolerance}, {x, -tolerance}, {x, 2 * tolerance},
                   {x, std::nextafter(tolerance, 1.0)}, {x, -5}, {x, 5}, {along(random), 1e-12}});
  }
  for (const double x : {10.0, 20.0, 30.0, 30 + tolerance, 30 + 3 * tolerance})
    probes.insert(probes.end(), {{x, -6}, {x, -4}, {x, -5}, {-tolerance / 2, -5}});
  std::vector<bool> plainOn;
  std::vector<bool> plainInside;
  for (const TGIS_Point& ptg : probes) {
    plainOn.push_back(contour.IsPointOnContour(ptg));
    plainInside.push_back(contour.IsPointInsideContour(ptg));
  }
  ASSERT_NE(std::count(plainOn.begin(), plainOn.end(), true), 0);
  ASSERT_NE(std::count(plainOn.begin(), plainOn.end(), false), 0);
  contour.BandEdges();
  for (std::size_t i = 0; i < probes.size(); ++i) {
    EXPECT_EQ(contour.IsPointOnContour(probes[i]), plainOn[i]) << probes[i];
    EXPECT_EQ(contour.IsPointInsideContour(probes[i]), plainInside[i]) << probes[i];
  }
  contour.DropEdgeBands();
}

// The bands hand over every edge whose box comes within the margin of a point, with the number
// of the ring it belongs to, and stop at the first edge the question accepts.
TEST(ContourQueries, EdgeBandsHandOverEveryEdgeNearAPoint) {
  std::mt19937_64 random(SweepSeed());
  std::uniform_real_distribution<double> unit(0, 1);
  Ring first;
  for (int i = 0; i < 400; ++i) {
    const double angle = -2 * 3.141592653589793 * i / 400;
    const double r = i % 50 == 0 ? 20 : 40 + 10 * unit(random);
    first.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  // Long level and upright edges that span many bands, in a second ring.
  const Ring second = {{-60, -3}, {60, -3}, {60, 3}, {-60, 3}};
  auto shape = Polygon({first, second});
  auto engine = EngineFor(shape.get());
  const T_Contour contour(false, shape.get(), *engine, false);
  std::vector<T_ContourPart*> parts;
  for (int p = 0; p < contour.PartsCount(); ++p) parts.push_back(contour.GetPart(p));
  const geometry::EdgeBands bands(parts);
  for (int n = 0; n < 400; ++n) {
    const TGIS_Point ptg = {130 * unit(random) - 65, 130 * unit(random) - 65};
    const double margin = n % 4 == 0 ? 0 : 6 * unit(random);
    std::vector<std::pair<std::size_t, std::pair<double, double>>> handed;
    EXPECT_FALSE(bands.AnyEdgeNear(
        ptg, margin, [&](std::size_t _ring, const TGIS_Point& _a, const TGIS_Point& _b) {
          handed.push_back({_ring, {_a.X + _b.X, _a.Y + _b.Y}});
          return false;
        }));
    for (std::size_t ring = 0; ring < parts.size(); ++ring)
      for (const auto& vertex : parts[ring]->VerticesList) {
        const TGIS_Point& a = vertex->WorkPoint2;
        const TGIS_Point& b = vertex->NextVertex->WorkPoint2;
        if (std::min(a.X, b.X) > ptg.X + margin || std::max(a.X, b.X) < ptg.X - margin ||
            std::min(a.Y, b.Y) > ptg.Y + margin || std::max(a.Y, b.Y) < ptg.Y - margin)
          continue;
        const std::pair<std::size_t, std::pair<double, double>> edge = {ring,
                                                                        {a.X + b.X, a.Y + b.Y}};
        EXPECT_NE(std::find(handed.begin(), handed.end(), edge), handed.end())
            << ptg << " " << margin << " ring " << ring << " " << a << " " << b;
      }
    if (handed.empty()) continue;
    int asked = 0;
    EXPECT_TRUE(bands.AnyEdgeNear(ptg, margin, [&](std::size_t, const TGIS_Point&,
                                                   const TGIS_Point&) { return ++asked == 1; }));
    EXPECT_EQ(asked, 1);
  }
}

// The bands find the edges near a segment, level edges included, whatever the bands it spans.
TEST(ContourQueries, EdgeBandsFindEdgesNearASegment) {
  auto shape = Polygon({Square(0, 0, 10)});
  auto engine = EngineFor(shape.get());
  const T_Contour contour(false, shape.get(), *engine);
  const geometry::EdgeBands bands(*contour.GetPart(0));
  const struct {
    TGIS_Point a;
    TGIS_Point b;
    double distance;
    bool near;
  } cases[] = {
      {{12, 12}, {15, 14}, 1, false},   // apart
      {{5, 5}, {15, 6}, 0.1, true},     // crosses the right edge
      {{5, 9.5}, {6, 9.5}, 0.4, false}, // under the level top edge, beyond the distance
      {{5, 9.5}, {6, 9.5}, 0.6, true},  // within it
      {{2, 2}, {8, 8}, 1.9, false},     // a diagonal inside
      {{-3, 10}, {0, 10}, 0.1, true},   // ends on a corner, along the top edge's line
      {{5, -20}, {5, 30}, 0.1, true},   // spans every band
      {{10.5, -5}, {10.5, 15}, 0.4, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bands.ComesNear(c.a, c.b, c.distance), c.near) << c.a << " " << c.b;
}

// Bands of thousands of edges, many running through dozens of bands and some across all of
// them, count every crossing of a ray and find every near edge as a reading of all edges does:
// at vertices, level with them, at the X of another edge's end, and anywhere.
TEST(ContourQueries, ManyBandsCountAndFindAsAllEdges) {
  std::mt19937_64 random(SweepSeed());
  std::uniform_real_distribution<double> unit(0, 1);
  Ring star;
  for (int i = 0; i < 3000; ++i) {
    const double angle = -2 * 3.141592653589793 * i / 3000;
    const double r = 90 + 10 * unit(random);
    star.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  // A ring that crosses itself with long edges, some level, some upright.
  Ring wild;
  for (int i = 0; i < 60; ++i) {
    wild.push_back({std::round(200 * unit(random) - 100), std::round(200 * unit(random) - 100)});
    if (i % 10 == 0) wild.push_back({wild.back().X + 30, wild.back().Y});
    if (i % 10 == 5) wild.push_back({wild.back().X, wild.back().Y - 40});
  }
  for (const Ring& ring : {star, wild}) {
    auto shape = Polygon({ring});
    auto engine = EngineFor(shape.get());
    const T_Contour contour(false, shape.get(), *engine);
    const T_ContourPart& part = *contour.GetPart(0);
    const geometry::EdgeBands bands(part);
    std::vector<std::pair<TGIS_Point, TGIS_Point>> edges;
    for (const auto& vertex : part.VerticesList)
      edges.emplace_back(vertex->WorkPoint2, vertex->NextVertex->WorkPoint2);
    std::vector<TGIS_Point> probes;
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const TGIS_Point& at = edges[i].first;
      const TGIS_Point& other = edges[(i * 7919) % edges.size()].second;
      probes.insert(probes.end(), {at, {at.X - 1e-9, at.Y}, {other.X, at.Y}, {at.X, other.Y},
                                   {240 * unit(random) - 120, 240 * unit(random) - 120}});
    }
    for (const TGIS_Point& p : probes) {
      int crossings = 0;
      for (const auto& [a, b] : edges) crossings += foundation::CrossesRayEast(a, b, p) ? 1 : 0;
      ASSERT_EQ(bands.CrossingsRightOf(p), crossings) << p;
    }
    // A segment is near when an edge crosses it or comes well within the distance, and not when
    // every edge keeps well beyond it.
    for (std::size_t i = 0; i + 1 < probes.size(); i += 3) {
      const TGIS_Point& a = probes[i];
      const TGIS_Point& b = i % 2 == 0 ? probes[i] : probes[i + 1];
      const double distance = 4 * unit(random);
      double nearest = std::numeric_limits<double>::infinity();
      for (const auto& [c, d] : edges) {
        const bool crosses = foundation::OrientationIndex(a, b, c) *
                                     foundation::OrientationIndex(a, b, d) <=
                                 0 &&
                             foundation::OrientationIndex(c, d, a) *
                                     foundation::OrientationIndex(c, d, b) <=
                                 0 &&
                             !(a.X == b.X && a.Y == b.Y);
        nearest = std::min({nearest, crosses ? 0.0 : GisPointToSegmentDistance(a, b, c),
                            GisPointToSegmentDistance(a, b, d), GisPointToSegmentDistance(c, d, a),
                            GisPointToSegmentDistance(c, d, b)});
      }
      if (nearest < distance * (1 - 1e-9)) {
        EXPECT_TRUE(bands.ComesNear(a, b, distance)) << a << " " << b << " " << distance;
      } else if (nearest > distance * (1 + 1e-9)) {
        EXPECT_FALSE(bands.ComesNear(a, b, distance)) << a << " " << b << " " << distance;
      }
    }
  }
}

TEST(ContourQueries, GridCellsAreFilledBandedOrClear) {
  auto framed = Polygon({Square(0, 0, 10), Square(3, 3, 4, true)});
  auto engine = EngineFor(framed.get());
  const T_Contour contour(false, framed.get(), *engine, true);
  const foundation::ByteGrid& grid = *contour.bmpGrid;
  EXPECT_EQ(grid.Width(), 512);
  EXPECT_EQ(grid.Cell(0, 0), 255);
  EXPECT_EQ(grid.Cell(100, 100), 0);    // (1.96, 1.96) between the rings
  EXPECT_EQ(grid.Cell(256, 256), 255);  // the middle of the hole
  EXPECT_EQ(grid.Cell(2, 200), 192);    // the left edge
}

TEST(ContourQueries, SnapMovesTheWorkPointOntoTheNearestEdgeOnly) {
  auto square = Polygon({Square(0, 0, 10)});
  auto other = Polygon({{{0, 5.5}, {20, 5.5}, {20, 6}, {0, 6}}});
  auto engine = EngineFor(square.get());
  const T_Contour contour(false, square.get(), *engine);
  const T_Contour near(false, other.get(), *engine);

  auto onVertex = T_Vertex::At({10, 10, 3, 4}, nullptr);
  EXPECT_TRUE(contour.SnapToContour(onVertex.get(), 0.5));
  EXPECT_EQ(onVertex->WorkPoint2, (TGIS_Point{10, 10}));

  auto far = T_Vertex::At({5, 5, 0, 0}, nullptr);
  EXPECT_FALSE(contour.SnapToContour(far.get(), 1));
  EXPECT_EQ(far->WorkPoint2, (TGIS_Point{5, 5}));

  auto inner = T_Vertex::At({9.6, 5.3, 0, 0}, nullptr);
  EXPECT_TRUE(contour.SnapToContour(inner.get(), 1));
  EXPECT_EQ(inner->WorkPoint2.X, 10);
  EXPECT_NEAR(inner->WorkPoint2.Y, 5.3, 1e-12);
  EXPECT_EQ(inner->NativePoint2, (TGIS_Point{9.6, 5.3}));
  // Another contour moves it again only when its edge is nearer than the first snap.
  EXPECT_TRUE(near.SnapToContour(inner.get(), 1));
  EXPECT_NEAR(inner->WorkPoint2.X, 9.6, 1e-12);
  EXPECT_NEAR(inner->WorkPoint2.Y, 5.5, 1e-12);
  auto nearer = T_Vertex::At({9.9, 5.3, 0, 0}, nullptr);
  EXPECT_TRUE(contour.SnapToContour(nearer.get(), 1));
  EXPECT_TRUE(near.SnapToContour(nearer.get(), 1));
  EXPECT_EQ(nearer->WorkPoint2.X, 10);
  EXPECT_NEAR(nearer->WorkPoint2.Y, 5.3, 1e-12);
}

TEST(ContourQueries, EdgeSitesWithoutAnotherContourOnlyCount) {
  auto square = Polygon({Square(0, 0, 10)});
  auto engine = EngineFor(square.get());
  T_Contour contour(false, square.get(), *engine);
  contour.DefineEdgesSite(nullptr);
  EXPECT_EQ(contour.EdgesNo(), 4);
  EXPECT_EQ(contour.SharedEdgesNo() + contour.InsideEdgesNo() + contour.OutsideEdgesNo(), 0);
  EXPECT_FALSE(contour.IsEdgeShared() || contour.IsEdgeInside() || contour.IsEdgeOutside());
}

TEST(ContourQueries, CrossingKindTellsCrossingFromTouching) {
  auto square = Polygon({Square(0, 0, 2)});  // clockwise: negative area
  auto engine = EngineFor(square.get());
  const T_Contour ring(false, square.get(), *engine);
  const T_ContourPart* part = ring.GetPart(0);
  ASSERT_LT(part->SignedArea2, 0);
  const T_Vertex* corner = part->Vertex(0);
  ASSERT_EQ(corner->WorkPoint2, (TGIS_Point{0, 0}));
  const struct {
    Ring chain;
    int kind;
  } cases[] = {
      {{{-1, -1}, {0, 0}, {1, 1}}, 2},   // enters the ring through the corner
      {{{1, 1}, {0, 0}, {-1, -1}}, 1},   // leaves it
      {{{-1, 1}, {0, 0}, {-1, -1}}, 0},  // touches from outside
  };
  for (const auto& c : cases) {
    auto line = Line({c.chain});
    const T_Contour chain(true, line.get(), *engine);
    EXPECT_EQ(CrossingKind(part, corner, chain.GetPart(0)->Vertex(1)), c.kind) << c.chain[0];
  }
}

}  // namespace
