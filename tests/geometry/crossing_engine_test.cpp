// Two contours made to meet: vertices at crossings and touching points, coincidence rings,
// shared edges, and the bound that keeps a run from going on without end.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "contour_fixtures.h"
#include "shapes/geometry_routines.h"

namespace {

using namespace geometry_test;

// An engine holding the contours of two shapes, as an operation sets it up.
struct Crossed {
  std::unique_ptr<TGIS_Shape> a;
  std::unique_ptr<TGIS_Shape> b;
  std::unique_ptr<TGIS_Topology> engine;

  Crossed(std::unique_ptr<TGIS_Shape> _a, std::unique_ptr<TGIS_Shape> _b, bool _open = false)
      : a(std::move(_a)), b(std::move(_b)), engine(EngineFor(a.get(), b.get())) {
    engine->contour1 = std::make_unique<T_Contour>(_open, a.get(), *engine);
    engine->contour2 = std::make_unique<T_Contour>(_open, b.get(), *engine);
  }
  T_Contour& A() { return *engine->contour1; }
  T_Contour& B() { return *engine->contour2; }
};

int CrossVertices(const T_Contour& _contour) {
  int count = 0;
  for (int p = 0; p < _contour.PartsCount(); ++p)
    for (const auto& vertex : _contour.GetPart(p)->VerticesList)
      count += vertex->CommonVertex != nullptr;
  return count;
}

TEST(CrossingEngine, SquaresOverlappingAtACornerGetTwoVerticesEach) {
  Crossed c(Polygon({Square(0, 0, 2)}), Polygon({Square(1, 1, 2)}));
  c.engine->FindCrossings();
  EXPECT_EQ(c.A().Count(), 6);
  EXPECT_EQ(c.B().Count(), 6);
  EXPECT_EQ(c.engine->crossingsNo, 2);
  EXPECT_FALSE(c.engine->checkCombine);
  EXPECT_FALSE(c.engine->doBreak);
  const Ring points = WorkPoints(*c.A().GetPart(0));
  EXPECT_EQ(std::count(points.begin(), points.end(), (TGIS_Point{2, 1})), 1);
  EXPECT_EQ(std::count(points.begin(), points.end(), (TGIS_Point{1, 2})), 1);
  EXPECT_TRUE(ChainsConsistent(c.A()) && ChainsConsistent(c.B()));
  EXPECT_TRUE(RingsConsistent(c.A(), 1e-9));
  EXPECT_TRUE(c.A().GetPart(0)->SegmentRuns.empty());

  // The edges now lie wholly inside or outside the other square.
  c.A().DefineEdgesSite(&c.B());
  EXPECT_EQ(c.A().EdgesNo(), 6);
  EXPECT_EQ(c.A().InsideEdgesNo(), 2);
  EXPECT_EQ(c.A().OutsideEdgesNo(), 4);

  // A second run finds the rings already there and adds nothing.
  c.engine->FindCrossings();
  EXPECT_EQ(c.A().Count(), 6);
  EXPECT_EQ(c.engine->crossingsNo, 0);
}

TEST(CrossingEngine, ASharedSideIsMarkedOnBothContours) {
  // Both clockwise: the common side runs down in one and up in the other.
  Crossed c(Polygon({Square(0, 0, 2)}), Polygon({Square(2, 0, 2)}));
  c.engine->FindCrossings();
  EXPECT_EQ(c.A().Count(), 4);
  EXPECT_EQ(c.B().Count(), 4);
  for (T_Contour* contour : {&c.A(), &c.B()}) {
    int shared = 0;
    for (const auto& v : contour->GetPart(0)->VerticesList) {
      if (v->NextEdgeSite == gesSharedCD) {
        ++shared;
        EXPECT_EQ(v->NextVertex->PrevEdgeSite, gesSharedCD);
        EXPECT_TRUE(v->CommonVertex && v->NextVertex->CommonVertex);
      }
    }
    EXPECT_EQ(shared, 1);
  }
  c.A().DefineEdgesSite(&c.B());
  EXPECT_EQ(c.A().SharedEdgesNo(), 1);
  EXPECT_EQ(c.A().OutsideEdgesNo(), 3);
  EXPECT_TRUE(c.A().IsEdgeShared());
}

TEST(CrossingEngine, AVertexOnTheOtherEdgeAddsOneVertexThere) {
  Crossed c(Polygon({Square(0, 0, 4)}), Polygon({{{4, 2}, {6, 4}, {6, 0}}}));
  c.engine->FindCrossings();
  EXPECT_EQ(c.A().Count(), 5);
  EXPECT_EQ(c.B().Count(), 3);
  EXPECT_EQ(c.engine->crossingsNo, 1);
  const Ring points = WorkPoints(*c.A().GetPart(0));
  EXPECT_EQ(std::count(points.begin(), points.end(), (TGIS_Point{4, 2})), 1);
}

TEST(CrossingEngine, ACrossingNearAVertexUsesThatVertex) {
  // B's upright edge passes 0.01 beside A's vertex (2, 4), within gridStep09 (0.032); its
  // slanted edge crosses A's top edge far from any vertex.
  auto a = Polygon({{{0, 0}, {0, 4}, {2, 4}, {4, 4}, {4, 0}}});
  auto b = Polygon({{{2.01, 6}, {2.01, 2}, {1, 2}}});
  auto engine = EngineFor(a.get(), b.get(), 0.1);
  engine->contour1 = std::make_unique<T_Contour>(false, a.get(), *engine);
  engine->contour2 = std::make_unique<T_Contour>(false, b.get(), *engine);
  engine->FindCrossings();
  const T_ContourPart& partA = *engine->contour1->GetPart(0);
  EXPECT_EQ(partA.Count(), 6);
  EXPECT_EQ(engine->contour2->Count(), 5);
  EXPECT_EQ(engine->crossingsNo, 2);
  for (const auto& v : partA.VerticesList) {
    EXPECT_NE(v->NativePoint2.X, 2.01);
    if (v->NativePoint2 == TGIS_Point{2, 4}) {
      EXPECT_TRUE(v->CommonVertex);
    }
  }
}

TEST(CrossingEngine, ThreeVerticesAtOnePlaceFormOneRing) {
  // A's corner stands where the two rings of B touch.
  Crossed c(Polygon({{{2, 2}, {3, 0}, {4, 1}}}), Polygon({Square(0, 0, 2), Square(2, 2, 2)}));
  c.engine->FindCrossings();
  EXPECT_TRUE(c.engine->checkCombine);
  EXPECT_EQ(c.engine->crossingsNo, 1);
  const T_ContourPart& triangle = *c.A().GetPart(0);
  const T_Vertex* corner = triangle.Vertex(triangle.Count() - 1);  // reversed to clockwise
  ASSERT_EQ(corner->NativePoint2, (TGIS_Point{2, 2}));
  ASSERT_TRUE(corner->CommonVertex);
  int members = 1;
  for (const T_Vertex* m = corner->CommonVertex; m != corner; m = m->CommonVertex) ++members;
  EXPECT_EQ(members, 3);
  EXPECT_TRUE(RingsConsistent(c.A(), 1e-9) && RingsConsistent(c.B(), 1e-9));
}

TEST(CrossingEngine, DisjointContoursStayAsTheyAre) {
  Crossed c(Polygon({Square(0, 0, 1)}), Polygon({Square(5, 5, 1), Square(0, 3, 1)}));
  c.engine->FindCrossings();
  EXPECT_EQ(c.A().Count(), 4);
  EXPECT_EQ(c.B().Count(), 8);
  EXPECT_EQ(c.engine->crossingsNo, 0);
  EXPECT_EQ(CrossVertices(c.A()) + CrossVertices(c.B()), 0);
}

// A zig-zag of `_teeth` strokes across the box [0, 100]^2: upright strokes marching right, or
// level strokes marching up; every upright stroke crosses every level one.
Ring Comb(int _teeth, bool _upright) {
  Ring points;
  for (int i = 0; i <= _teeth; ++i) {
    const double along = 1 + 98.0 * i / _teeth;
    const double across = i % 2 == 0 ? -1 : 101;
    points.push_back(_upright ? TGIS_Point{along, across} : TGIS_Point{across, along});
  }
  return points;
}

TEST(CrossingEngine, CrossingsFarMoreThanVerticesAreEachFoundOnce) {
  // 70 x 70 strokes cross 4900 times, far more than 16 passes for each of their 142 vertices:
  // the crossings found pay for their passes, so the run ends without reaching its bound.
  for (const int strokes : {12, 70}) {
    Crossed c(Line({Comb(strokes, true)}), Line({Comb(strokes, false)}), true);
    c.engine->FindCrossings();
    EXPECT_FALSE(c.engine->doBreak) << strokes;
    EXPECT_EQ(c.engine->crossingsNo, strokes * strokes) << strokes;
    EXPECT_EQ(c.A().Count(), strokes + 1 + strokes * strokes) << strokes;
    EXPECT_EQ(c.B().Count(), strokes + 1 + strokes * strokes) << strokes;
    EXPECT_TRUE(ChainsConsistent(c.A()) && ChainsConsistent(c.B())) << strokes;
    EXPECT_TRUE(RingsConsistent(c.A(), 1e-9)) << strokes;
  }
}

TEST(CrossingEngine, EveryCrossingOnACutEdgeIsTheCrossingOfTheWholeSegments) {
  const TGIS_Point from = kFarEdgeFrom, to = kFarEdgeTo;
  const Ring zigzag = ZigzagAcrossFarEdge();
  // The edge's line goes on far from the zigzag, so that its many vertices put it in the
  // search's outer loop: the crossings are then computed along the cut edge.
  Ring line{from, to};
  for (int k = 1; k <= 60; ++k) line.push_back({to.X + k, to.Y + (k % 2)});
  const TGIS_Line edge{from.X, from.Y, to.X, to.Y};
  Crossed c(Line({line}), Line({zigzag}), true);
  c.engine->FindCrossings();
  ASSERT_EQ(c.engine->crossingsNo, 40);
  for (T_Contour* contour : {&c.A(), &c.B()}) {
    int checked = 0;
    for (const auto& v : contour->GetPart(0)->VerticesList) {
      if (!v->CommonVertex) continue;
      bool whole = false;
      for (std::size_t k = 0; k + 1 < zigzag.size() && !whole; ++k) {
        const TGIS_Line stroke{zigzag[k].X, zigzag[k].Y, zigzag[k + 1].X, zigzag[k + 1].Y};
        for (const bool edgeFirst : {true, false}) {
          TGIS_Point at;
          if (GisSegmentIntersection(edgeFirst ? edge : stroke, edgeFirst ? stroke : edge, at) &&
              at == v->WorkPoint2)
            whole = true;
        }
      }
      EXPECT_TRUE(whole) << v->WorkPoint2;
      ++checked;
    }
    EXPECT_EQ(checked, 40);
  }
}

TEST(CrossingEngine, ProgressIsReportedAndAnAbortStopsTheRun) {
  Crossed c(Line({Comb(1500, true)}), Line({{{0, 50}, {100, 50.5}}}), true);
  c.engine->busyUsed = true;
  c.engine->fullProgress = 100;
  c.engine->busyStep = 100;
  int calls = 0;
  c.engine->SetOnBusy([&](void*, int, int end, bool& abort) {
    EXPECT_EQ(end, 100);
    abort = ++calls == 2;
  });
  c.engine->FindCrossings();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(c.engine->doBreak);
  EXPECT_EQ(c.engine->inProgress, 100);
}

}  // namespace
