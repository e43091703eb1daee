// Contours built from shapes: merging of close points, degenerate parts, forced repair, writing
// back, part reversal, segment runs and joined views.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "contour_fixtures.h"
#include "tests/support/sweep_seed.h"

namespace {

using namespace geometry_test;

TEST(Contour, UnitSquareGivesFourVerticesAndTwiceItsSignedArea) {
  for (const bool ccw : {false, true}) {
    auto square = Polygon({Square(0, 0, 1, ccw)});
    square->SetIsFixed(true);  // no orientation: the reading order stays
    TGIS_Topology engine;
    engine.SetTolerance(0.1);
    T_Contour contour(false, square.get(), engine);
    ASSERT_EQ(contour.PartsCount(), 1);
    EXPECT_EQ(contour.Count(), 4);
    EXPECT_EQ(WorkPoints(*contour.GetPart(0)), Square(0, 0, 1, ccw)) << ccw;
    EXPECT_DOUBLE_EQ(contour.GetPart(0)->SignedArea2, ccw ? 2 : -2);
    EXPECT_TRUE(ChainsConsistent(contour));
  }
}

TEST(Contour, ClosePointsMergeAndShortRingsDrop) {
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  const struct {
    Ring ring;
    int vertices;  // 0: the ring is dropped
  } cases[] = {
      {{{0, 0}, {0, 1}, {1, 0}}, 3},                      // a triangle (4 points closed)
      {{{0, 0}, {0, 1}, {0.05, 1}, {1, 0}}, 3},           // a point too near its predecessor
      {{{0, 0}, {0, 1}, {1, 0}, {0.05, 0.05}}, 3},        // trailing point on the first
      {{{0, 0}, {0, 1}}, 0},                              // 3 points closed: skipped
      {{{0, 0}, {0, 0.01}, {0.01, 0.01}, {0.02, 0}}, 0},  // collapses below three vertices
  };
  for (const auto& c : cases) {
    auto polygon = Polygon({c.ring});
    polygon->SetIsFixed(true);
    T_Contour contour(false, polygon.get(), engine);
    EXPECT_EQ(contour.Count(), c.vertices) << c.ring.size();
    EXPECT_EQ(contour.PartsCount(), c.vertices ? 1 : 0);
  }
}

TEST(Contour, ForcedRepairGivesCollapsedRingsExtraVertices) {
  TGIS_Topology engine;
  engine.SetTolerance(1);
  engine.forceFix = true;
  const struct {
    Ring ring;
    Ring expected;
  } cases[] = {
      // Collapses to one vertex: B is the last point read.
      {{{0, 0}, {0.1, 0}, {0.2, 0.1}, {0, 0.3}}, {{0, 0}, {1, 1.3}, {1, 0.3}}},
      // Collapses to two vertices: only the first extra vertex.
      {{{0, 0}, {5, 0}, {5.2, 0}, {0.1, 0.1}}, {{0, 0}, {5, 0}, {1.1, 1.1}}},
      // Fewer than three points: B is point 0.
      {{{2, 2}}, {{2, 2}, {3, 3}, {3, 2}}},
  };
  for (const auto& c : cases) {
    auto polygon = Polygon({c.ring});
    polygon->SetIsFixed(true);
    T_Contour contour(false, polygon.get(), engine);
    ASSERT_EQ(contour.PartsCount(), 1);
    EXPECT_EQ(WorkPoints(*contour.GetPart(0)), c.expected);
    EXPECT_TRUE(contour.isChanged);
    EXPECT_TRUE(ChainsConsistent(contour));
  }
}

TEST(Contour, OpenPartsDropZigZagsAndShortChains) {
  TGIS_Topology engine;
  engine.SetTolerance(1);  // gridStep09 = 0.318
  auto line = Line({{{0, 0}, {5, 0}, {0.2, 0.1}, {10, 0}}, {{3, 3}, {3.1, 3}}});
  T_Contour contour(true, line.get(), engine);
  ASSERT_EQ(contour.PartsCount(), 1);
  EXPECT_EQ(WorkPoints(*contour.GetPart(0)), (Ring{{0, 0}, {5, 0}, {10, 0}}));
  EXPECT_TRUE(contour.GetPart(0)->First()->IsChainStart());
  EXPECT_TRUE(ChainsConsistent(contour));

  engine.forceFix = true;
  T_Contour forced(true, line.get(), engine);
  ASSERT_EQ(forced.PartsCount(), 2);
  EXPECT_EQ(WorkPoints(*forced.GetPart(1)), (Ring{{3, 3}, {4.1, 4}}));
}

TEST(Contour, OpenPartsKeepASpikeWhereTheLineTurnsOrEnds) {
  TGIS_Topology engine;
  engine.SetTolerance(1);  // gridStep09 = 0.318
  const struct {
    Ring line;
    Ring expected;
  } cases[] = {
      // Back onto the point before the last, then away from that line: both stretches stay.
      {{{0, 5}, {0, 6}, {0, 5}, {2, 6}}, {{0, 5}, {0, 6}, {0, 5}, {2, 6}}},
      // Out and back: the line is closed and keeps its length.
      {{{0, 0}, {1, 0}, {0, 0}}, {{0, 0}, {1, 0}, {0, 0}}},
      {{{0, 0}, {5, 0}, {0.1, 0.1}}, {{0, 0}, {5, 0}, {0.1, 0.1}}},
      // Back and on along the same line past its start: the tip goes, the stretch is covered.
      {{{0, 0}, {5, 0}, {0, 0}, {-3, 0}}, {{0, 0}, {5, 0}, {-3, 0}}},
      // Points at the tip go with it.
      {{{0, 0}, {5, 0}, {0.1, 0}, {0, 0.1}, {10, 0}}, {{0, 0}, {5, 0}, {10, 0}}},
      // Back twice along one line.
      {{{0, 0}, {5, 0}, {0, 0}, {5, 0}, {0, 0}, {8, 0}}, {{0, 0}, {5, 0}, {8, 0}}},
  };
  for (const auto& c : cases) {
    auto line = Line({c.line});
    T_Contour contour(true, line.get(), engine);
    ASSERT_EQ(contour.PartsCount(), 1);
    EXPECT_EQ(WorkPoints(*contour.GetPart(0)), c.expected);
    EXPECT_TRUE(ChainsConsistent(contour));
  }
}

TEST(Contour, NonFiniteCoordinatesGiveAnEmptyContour) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  for (const double bad : {nan, inf}) {
    auto polygon = Polygon({Square(0, 0, 4), {{1, 1}, {bad, 1}, {2, 2}, {1, 2}}});
    T_Contour closed(false, polygon.get(), engine, true, true);
    EXPECT_EQ(closed.Count(), 0);
    EXPECT_FALSE(closed.bmpGrid);
    EXPECT_FALSE(closed.IsPointInsideContour({2, 2}));
    auto line = Line({{{0, 0}, {1, bad}}});
    T_Contour open(true, line.get(), engine, true);
    EXPECT_EQ(open.Count(), 0);
  }
}

TEST(Contour, WriteToShapeClosesRingsAndMarksTheShapeFixed) {
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  auto polygon = Polygon({Square(0, 0, 2), Square(0.5, 0.5, 1, true)});
  T_Contour rings(false, polygon.get(), engine);
  TGIS_ShapePolygon out;
  out.Lock(gisLockExtent);
  rings.Write2Shape(&out);
  out.Unlock();
  ASSERT_EQ(out.GetNumParts(), 2);
  EXPECT_EQ(out.GetPartSize(0), 5);
  EXPECT_TRUE(GisPointsEqual(out.GetPoint(0, 0), out.GetPoint(0, 4)));
  EXPECT_TRUE(out.IsFixed());
  EXPECT_DOUBLE_EQ(out.Area(), 3);

  auto line = Line({{{0, 0}, {1, 0}, {2, 1}}});
  T_Contour chain(true, line.get(), engine);
  TGIS_ShapeArc arc;
  arc.Lock(gisLockExtent);
  chain.Write2Shape(&arc);
  arc.Unlock();
  EXPECT_EQ(arc.GetPartSize(0), 3);
  EXPECT_TRUE(arc.IsFixed());
}

TEST(Contour, ReversePartTwiceRestoresThePart) {
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  auto polygon = Polygon({{{0, 0}, {0, 3}, {2, 4}, {4, 1}}});
  polygon->SetIsFixed(true);
  T_Contour contour(false, polygon.get(), engine);
  T_ContourPart* part = contour.GetPart(0);
  const Ring before = WorkPoints(*part);
  const double area = part->SignedArea2;
  contour.ReversePart(part);
  EXPECT_EQ(part->SignedArea2, -area);
  EXPECT_TRUE(part->PartChanged);
  EXPECT_EQ(part->First()->WorkPoint2, (TGIS_Point{4, 1}));
  EXPECT_EQ(part->First()->NextVertex->WorkPoint2, (TGIS_Point{2, 4}));
  EXPECT_TRUE(ChainsConsistent(contour));
  contour.ReversePart(part);
  EXPECT_EQ(WorkPoints(*part), before);
  EXPECT_EQ(part->SignedArea2, area);
  EXPECT_FALSE(part->PartChanged);
  EXPECT_TRUE(ChainsConsistent(contour));
}

// The vertex list against a plain vector of the same pointers through random insertions (mostly
// a little after the last one, as the crossing passes make them), removals, appends, reversals
// and hand-overs: every read (by index, by iteration, first and last) agrees after each step.
TEST(Contour, VertexListKeepsItsOrderThroughEveryKindOfChange) {
  std::mt19937_64 random(SweepSeed());
  std::uniform_real_distribution<double> unit(0, 1);
  T_VertexList list;
  T_VertexList other;
  std::vector<T_Vertex*> model;
  std::vector<T_Vertex*> otherModel;
  const auto agree = [](const T_VertexList& _list, const std::vector<T_Vertex*>& _model) {
    if (_list.size() != _model.size() || _list.empty() != _model.empty()) return false;
    std::vector<T_Vertex*> walked(_list.begin(), _list.end());
    if (walked != _model) return false;
    for (std::size_t k = 0; k < _model.size(); ++k)
      if (_list[k] != _model[k]) return false;
    return _model.empty() || (_list.front() == _model.front() && _list.back() == _model.back());
  };
  std::size_t last = 0;
  for (int step = 0; step < 5000; ++step) {
    const double what = unit(random);
    auto vertex = T_Vertex::At({static_cast<double>(step), 0, 0, 0}, nullptr);
    if (what < 0.55 || model.empty()) {
      // Near the last insertion, or anywhere.
      const std::size_t at =
          unit(random) < 0.8
              ? std::min(model.size(), last + static_cast<std::size_t>(random() % 4))
              : static_cast<std::size_t>(random() % (model.size() + 1));
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), vertex.get());
      list.insert(at, std::move(vertex));
      last = at + 1;
    } else if (what < 0.8) {
      const std::size_t at = static_cast<std::size_t>(random() % model.size());
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
      list.erase(at);
      last = at;
    } else if (what < 0.9) {
      model.push_back(vertex.get());
      list.push_back(std::move(vertex));
    } else if (what < 0.95) {
      model.pop_back();
      list.pop_back();
    } else if (what < 0.97) {
      std::reverse(model.begin(), model.end());
      list.reverse();
    } else {
      const std::size_t from = static_cast<std::size_t>(random() % model.size());
      const std::size_t to = from + static_cast<std::size_t>(random() % (model.size() - from + 1));
      otherModel.insert(otherModel.end(), model.begin() + static_cast<std::ptrdiff_t>(from),
                        model.begin() + static_cast<std::ptrdiff_t>(to));
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(from),
                  model.begin() + static_cast<std::ptrdiff_t>(to));
      list.MoveRangeTo(from, to, other);
      // The receiving list has a gap of its own.
      auto extra = T_Vertex::At({-1, 0, 0, 0}, nullptr);
      otherModel.insert(otherModel.begin(), extra.get());
      other.insert(0, std::move(extra));
    }
    last = std::min(last, model.size());
    ASSERT_TRUE(agree(list, model)) << step;
    ASSERT_TRUE(agree(other, otherModel)) << step;
  }
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
}

TEST(Contour, SegmentRunsCoverTheirSegmentsAndTheRestAfterInsertions) {
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  // A ring of 80 vertices: three runs of 32, 32 and 16 segments.
  Ring ring;
  for (int k = 0; k < 80; ++k) {
    const double angle = -2 * std::numbers::pi * k / 80;
    ring.push_back({100 * std::cos(angle), 100 * std::sin(angle)});
  }
  auto polygon = Polygon({ring});
  polygon->SetIsFixed(true);
  T_Contour contour(false, polygon.get(), engine);
  T_ContourPart& part = *contour.GetPart(0);
  ASSERT_EQ(part.Count(), 80);
  part.SetExtents(1);
  ASSERT_TRUE(part.HasRuns());
  ASSERT_EQ(part.SegmentRuns.size(), 3u);
  EXPECT_EQ(part.SegmentRuns[1].First, 32);
  EXPECT_EQ(part.RunOf(63), 1);
  EXPECT_EQ(part.RunOf(64), 2);
  // The last run's rest: its segments, the ring's closing one to vertex 0 included, widened by 1.
  const TGIS_Point& v64 = part.Vertex(64)->WorkPoint2;
  const TGIS_Point& v0 = part.Vertex(0)->WorkPoint2;
  const TGIS_Extent last = part.RestBox(79);
  EXPECT_DOUBLE_EQ(last.XMin, v64.X - 1);
  EXPECT_DOUBLE_EQ(last.XMax, v0.X + 1);
  EXPECT_DOUBLE_EQ(last.YMin, v0.Y - 1);
  EXPECT_DOUBLE_EQ(last.YMax, v64.Y + 1);

  // A vertex off the ring inserted into segment 40: run 1 takes it, and every rest from run 1
  // back widens to it while the later run stays as it was.
  part.InsertVertex(41, T_Vertex::At({200, 200, 0, 0}, &contour));
  part.SetExtents(1, 41, true);
  ASSERT_TRUE(part.HasRuns());
  EXPECT_EQ(part.SegmentRuns[1].Last, 64);
  EXPECT_EQ(part.SegmentRuns[2].First, 65);
  EXPECT_TRUE(GisIsPointInsideExtent({200, 200}, part.SegmentRuns[1].Box));
  EXPECT_TRUE(GisIsPointInsideExtent({201, 201}, part.RestBox(0)));
  EXPECT_TRUE(GisIsPointInsideExtent({201, 201}, part.RestBox(41)));
  EXPECT_TRUE(GisExtentsEqual(part.RestBox(80), last));
  // Every rest holds every later vertex.
  for (int i = 0; i < part.Count(); ++i)
    for (int j = i; j < part.Count(); ++j)
      ASSERT_TRUE(GisIsPointInsideExtent(part.Vertex(j)->WorkPoint2, part.RestBox(i)))
          << i << " " << j;
}

TEST(Contour, JoinedViewListsBothAndFreesNeither) {
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  auto a = Polygon({Square(0, 0, 1), Square(5, 5, 1)});
  auto b = Polygon({Square(10, 0, 1)});
  T_Contour first(false, a.get(), engine);
  T_Contour second(false, b.get(), engine);
  {
    std::unique_ptr<T_Contour> joined = first.JoinContour(second);
    EXPECT_EQ(joined->PartsCount(), 3);
    EXPECT_EQ(joined->GetPart(2), second.GetPart(0));
    EXPECT_TRUE(GisExtentsEqual(joined->Extent(), GisMakeExtent(0, 0, 11, 6)));
    EXPECT_TRUE(joined->IsPointInsideContour({10.5, 0.5}));
  }
  EXPECT_EQ(first.Count(), 8);
  EXPECT_EQ(second.Count(), 4);
}

}  // namespace
