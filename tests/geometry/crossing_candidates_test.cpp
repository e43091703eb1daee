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

// Random cuts (a vertex put into a segment near its line), moves within the slack, moves far off
// and drops, each told to the search as the passes tell it; after each, random boxes (one within
// the box before it) and resume positions are asked and the walk held against every segment read
// one by one.
TEST(CrossingCandidates, WalkHoldsEveryMeetingSegmentInOrderThroughCutsMovesAndDrops) {
  TGIS_Topology engine;
  engine.SetTolerance(0.01);
  auto polygon = geometry_test::Polygon(
      {Circle(0, 0, 100, 300), Circle(0, 0, 40, 120), Circle(300, 0, 50, 90)});
  polygon->SetIsFixed(true);
  T_Contour contour(false, polygon.get(), engine);
  ASSERT_EQ(contour.PartsCount(), 3);
  const double slack = 0.5;
  geometry::CrossingCandidates candidates(contour, slack);
  std::mt19937_64 random(4711);
  std::uniform_real_distribution<double> coordinate(-120, 360), size(0, 40), unit(0, 1);
  int walks = 0;
  for (int step = 0; step < 1500; ++step) {
    const int j = static_cast<int>(random() % 3);
    T_ContourPart& part = *contour.GetPart(j);
    const int m = static_cast<int>(random() % static_cast<std::uint64_t>(part.Count()));
    T_Vertex* v = part.Vertex(m);
    const TGIS_Point a = v->WorkPoint2;
    const TGIS_Point b = v->NextVertex->WorkPoint2;
    const double what = unit(random);
    int change = 0;
    if (what < 0.6) {
      const double t = unit(random);
      auto cut = T_Vertex::At({a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), 0, 0}, &contour);
      part.InsertVertex(m + 1, std::move(cut));
      change = 1;
    } else if (what < 0.97) {
      const double far = what < 0.85 ? 0.3 * slack : 40 * slack;
      v->WorkPoint2 = {a.X + far, a.Y - far};
    } else if (part.Count() > 4) {
      part.RemoveVertex(m);
      change = -1;
    }
    candidates.Changed(j, std::min(m, part.Count() - 1), change);
    TGIS_Extent box{};
    for (int ask = 0; ask < 3; ++ask) {
      // The first box asked starts by the vertex just changed; the last lies within the one
      // before, as a pass resumed on a cut segment asks.
      const bool there = ask == 0 && m < part.Count();
      const double x = there ? part.Vertex(m)->WorkPoint2.X - 1 : coordinate(random);
      const double y = there ? part.Vertex(m)->WorkPoint2.Y - 1 : coordinate(random) / 2;
      if (ask < 2) {
        box = {x, y, x + size(random), y + size(random)};
      } else {
        const double t = unit(random);
        box = {box.XMin + t * (box.XMax - box.XMin), box.YMin, box.XMax,
               box.YMax - t * (box.YMax - box.YMin)};
      }
      const int fromPart = static_cast<int>(random() % 3);
      const int fromSegment = static_cast<int>(
          random() % static_cast<std::uint64_t>(contour.GetPart(fromPart)->Count()));
      std::vector<std::pair<int, int>> walked;
      candidates.Near(box, fromPart, fromSegment);
      int wj = 0, wm = 0;
      while (candidates.Next(wj, wm)) walked.emplace_back(wj, wm);
      ASSERT_TRUE(std::is_sorted(walked.begin(), walked.end())) << step;
      ASSERT_TRUE(std::adjacent_find(walked.begin(), walked.end()) == walked.end()) << step;
      std::size_t at = 0;
      for (int pj = fromPart; pj < 3; ++pj) {
        const T_ContourPart& p = *contour.GetPart(pj);
        for (int pm = pj == fromPart ? fromSegment : 0; pm < p.Count(); ++pm) {
          while (at < walked.size() && walked[at] < std::make_pair(pj, pm)) ++at;
          if (BoxesMeet(p, pm, box)) {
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

}  // namespace
