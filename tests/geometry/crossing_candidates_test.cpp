// The crossing passes' search for near segments while the passes cut, move and drop vertices:
// every segment whose box meets the box asked is walked, in part and segment order, from the
// resume position on, whatever was done to the contour since the index was built.

#include "geometry/crossing_candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "contour_fixtures.h"
#include "shapes/geometry_routines.h"
#include "tests/support/sweep_seed.h"

namespace {

geometry_test::Ring Circle(double _cx, double _cy, double _r, int _n) {
  geometry_test::Ring ring;
  for (int k = 0; k < _n; ++k) {
    const double angle = 2 * std::numbers::pi * k / _n;
    ring.push_back({_cx + _r * std::cos(angle), _cy + _r * std::sin(angle)});
  }
  return ring;
}

bool BoxesMeet(const T_ContourPart& _part, int _m, const TGIS_Extent& _box) {
  const TGIS_Point& a = _part.Vertex(_m)->WorkPoint2;
  const TGIS_Point& b = _part.Vertex(_m)->NextVertex->WorkPoint2;
  return std::max(a.X, b.X) >= _box.XMin && std::min(a.X, b.X) <= _box.XMax &&
         std::max(a.Y, b.Y) >= _box.YMin && std::min(a.Y, b.Y) <= _box.YMax;
}

// How near segment `_m` of the part comes to the segment from `_a` to `_b` (0 where they cross).
double SegmentsApart(const T_ContourPart& _part, int _m, const TGIS_Point& _a,
                     const TGIS_Point& _b) {
  const TGIS_Point& p = _part.Vertex(_m)->WorkPoint2;
  const TGIS_Point& q = _part.Vertex(_m)->NextVertex->WorkPoint2;
  if (GisSegmentsIntersect({p.X, p.Y, q.X, q.Y}, {_a.X, _a.Y, _b.X, _b.Y})) return 0;
  return std::min({GisPointToSegmentDistance(_a, _b, p), GisPointToSegmentDistance(_a, _b, q),
                   GisPointToSegmentDistance(p, q, _a), GisPointToSegmentDistance(p, q, _b)});
}

// Random cuts (a vertex put into a segment near its line), moves within the slack, moves far off
// and drops, each told to the search as the passes tell it; after each, random segments (the last
// a piece of the one before, or near it, as a pass resumed on a cut segment asks) with their
// boxes and resume positions are asked, and the walk held against every segment read one by
// one: each whose box meets the box and that comes within the slack of the segment is walked.
// A contour of a few segments starts with its originals in a plain list and has grown into an
// index when the cuts make it build again.
void CheckWalksThroughCutsMovesAndDrops(int _outer, int _inner, int _beside) {
  TGIS_Topology engine;
  engine.SetTolerance(0.01);
  auto polygon = geometry_test::Polygon(
      {Circle(0, 0, 100, _outer), Circle(0, 0, 40, _inner), Circle(300, 0, 50, _beside)});
  polygon->SetIsFixed(true);
  T_Contour contour(false, polygon.get(), engine);
  ASSERT_EQ(contour.PartsCount(), 3);
  const double slack = 0.5;
  geometry::CrossingCandidates candidates(contour, slack);
  std::mt19937_64 random(SweepSeed());
  std::uniform_real_distribution<double> coordinate(-120, 360), size(0, 40), unit(0, 1);
  int walks = 0;
  for (int step = 0; step < 1500; ++step) {
    const int j = static_cast<int>(random() % 3);
    T_ContourPart& part = *contour.GetPart(j);
    const int m = static_cast<int>(random() % static_cast<std::uint64_t>(part.Count()));
    T_Vertex* v = part.Vertex(m);
    const TGIS_Point vFrom = v->WorkPoint2;
    const TGIS_Point vTo = v->NextVertex->WorkPoint2;
    const double what = unit(random);
    int change = 0;
    if (what < 0.6) {
      const double t = unit(random);
      auto cut = T_Vertex::At(
          {vFrom.X + t * (vTo.X - vFrom.X), vFrom.Y + t * (vTo.Y - vFrom.Y), 0, 0}, &contour);
      part.InsertVertex(m + 1, std::move(cut));
      change = 1;
    } else if (what < 0.97) {
      const double far = what < 0.85 ? 0.3 * slack : 40 * slack;
      v->WorkPoint2 = {vFrom.X + far, vFrom.Y - far};
    } else if (part.Count() > 4) {
      part.RemoveVertex(m);
      change = -1;
    }
    candidates.Changed(j, std::min(m, part.Count() - 1), change);
    TGIS_Point a{};
    TGIS_Point b{};
    for (int ask = 0; ask < 3; ++ask) {
      // The first segment starts by the vertex just changed; it is slanted, upright, level or a
      // point.
      const bool there = ask == 0 && m < part.Count();
      const double x = there ? part.Vertex(m)->WorkPoint2.X - 1 : coordinate(random);
      const double y = there ? part.Vertex(m)->WorkPoint2.Y - 1 : coordinate(random) / 2;
      if (ask < 2) {
        const double shape = unit(random);
        a = {x, y};
        b = {x + (shape < 0.1 ? 0 : size(random)),
             y + (shape < 0.2 && shape >= 0.1 ? 0 : (shape < 0.6 ? 1 : -1) * size(random))};
        if (shape > 0.97) b = a;
      } else {
        const double t1 = unit(random) / 2;
        const double t2 = 0.5 + unit(random) / 2;
        const double off = unit(random) < 0.5 ? 0 : 0.8 * slack;
        const TGIS_Point from = a;
        a = {from.X + t1 * (b.X - from.X) + off, from.Y + t1 * (b.Y - from.Y)};
        b = {from.X + t2 * (b.X - from.X), from.Y + t2 * (b.Y - from.Y) - off};
      }
      const TGIS_Extent box{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                            std::max(a.Y, b.Y)};
      const int fromPart = static_cast<int>(random() % 3);
      const int fromSegment = static_cast<int>(
          random() % static_cast<std::uint64_t>(contour.GetPart(fromPart)->Count()));
      std::vector<std::pair<int, int>> walked;
      candidates.Near(box, a, b, fromPart, fromSegment);
      int wj = 0, wm = 0;
      while (candidates.Next(wj, wm)) walked.emplace_back(wj, wm);
      ASSERT_TRUE(std::is_sorted(walked.begin(), walked.end())) << step;
      ASSERT_TRUE(std::adjacent_find(walked.begin(), walked.end()) == walked.end()) << step;
      std::size_t at = 0;
      for (int pj = fromPart; pj < 3; ++pj) {
        const T_ContourPart& p = *contour.GetPart(pj);
        for (int pm = pj == fromPart ? fromSegment : 0; pm < p.Count(); ++pm) {
          while (at < walked.size() && walked[at] < std::make_pair(pj, pm)) ++at;
          if (BoxesMeet(p, pm, box) && SegmentsApart(p, pm, a, b) <= 0.99 * slack) {
            ASSERT_TRUE(at < walked.size() && walked[at] == std::make_pair(pj, pm))
                << "step " << step << " part " << pj << " segment " << pm;
          }
        }
      }
      ASSERT_TRUE(walked.empty() || walked.front() >= std::make_pair(fromPart, fromSegment));
      ++walks;
    }
  }
  EXPECT_EQ(walks, 4500);
}

TEST(CrossingCandidates, WalkHoldsEveryMeetingSegmentInOrderThroughCutsMovesAndDrops) {
  const struct {
    const char* name;
    int outer, inner, beside;
  } contours[] = {{"indexed", 300, 120, 90}, {"a few segments", 20, 12, 10}};
  for (const auto& c : contours) {
    SCOPED_TRACE(c.name);
    CheckWalksThroughCutsMovesAndDrops(c.outer, c.inner, c.beside);
  }
}

}  // namespace
