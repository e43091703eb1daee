// Rings put into their canonical state: self-crossings cut into simple parts, orientation by
// area, holes after their outer rings.

#include <gtest/gtest.h>

#include <numeric>

#include "contour_fixtures.h"
#include "geometry/wkt_reader.h"
#include "geometry/wkt_writer.h"

namespace {

using namespace geometry_test;

// A contour of the shape exactly as read (the shape marked fixed, so nothing is reoriented).
std::unique_ptr<T_Contour> AsRead(TGIS_Shape& _shape, TGIS_Topology& _engine, bool _open = false) {
  _shape.SetIsFixed(true);
  return std::make_unique<T_Contour>(_open, &_shape, _engine);
}

double AreaSum(const T_Contour& _contour) {
  double sum = 0;
  for (int p = 0; p < _contour.PartsCount(); ++p) sum += _contour.GetPart(p)->SignedArea2;
  return sum;
}

TEST(SegmentsCross, CrossingsTouchesAndParallels) {
  const struct {
    Ring s;
    Ring o;
    bool crosses;
    TGIS_Point at;
  } cases[] = {
      {{{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, true, {1, 1}},
      {{{0, 0}, {2, 0}}, {{2, 0}, {3, 5}}, true, {2, 0}},  // meet at an end point
      {{{0, 0}, {4, 0}}, {{2, 0}, {6, 0}}, false, {}},     // collinear overlap
      {{{0, 0}, {4, 0}}, {{0, 1}, {4, 1}}, false, {}},     // parallel
      {{{0, 0}, {1, 1}}, {{3, 0}, {2, 1}}, false, {}},     // the lines cross beyond the ends
      // Two pieces of one straight edge, cut apart at rounded crossings: all but parallel, and
      // a third of a unit apart along their line.
      {{{5, 8}, {4, 10.721744637990325}},
       {{3.8977658086927902, 11}, {3.5303544115903867, 12}}, false, {}},
  };
  for (const auto& c : cases) {
    T_ContourPart s;
    T_ContourPart o;
    for (const TGIS_Point& p : c.s) s.AppendVertex(T_Vertex::At({p.X, p.Y, 0, 0}, nullptr), false);
    for (const TGIS_Point& p : c.o) o.AppendVertex(T_Vertex::At({p.X, p.Y, 0, 0}, nullptr), false);
    TGIS_Point at{-7, -7};
    EXPECT_EQ(SegmentsCross(s.Vertex(0), o.Vertex(0), at), c.crosses) << c.o[0];
    if (c.crosses) {
      EXPECT_EQ(at, c.at);
    }
  }
}

TEST(SplitSelfCrossings, AFigureEightBecomesTwoRingsWithTheSameTotalArea) {
  TGIS_ShapePolygon eight(gisDimensionXYZ);
  eight.Lock(gisLockExtent);
  eight.AddPart();
  for (const TGIS_Point& p : Ring{{0, 0}, {4, 4}, {4, 0}, {0, 2}})
    eight.AddPoint3D({p.X, p.Y, p.X + 2 * p.Y, 0});
  eight.Unlock();
  auto engine = EngineFor(&eight);
  auto contour = AsRead(eight, *engine);
  const double before = contour->GetPart(0)->SignedArea2;
  EXPECT_TRUE(contour->SplitSelfCrossings());
  ASSERT_EQ(contour->PartsCount(), 2);
  EXPECT_NEAR(AreaSum(*contour), before, 1e-12);
  EXPECT_TRUE(contour->isChanged);
  EXPECT_TRUE(ChainsConsistent(*contour));
  // Both rings pass through the crossing (4/3, 4/3), made with the Z along its edges: the
  // corners lie on the plane Z = X + 2 Y, and so does the crossing.
  for (int p = 0; p < 2; ++p) {
    int atCrossing = 0;
    for (const auto& v : contour->GetPart(p)->VerticesList) {
      EXPECT_NEAR(v->NativePoint3.Z, v->NativePoint2.X + 2 * v->NativePoint2.Y, 1e-12);
      if (GisPointDistance(v->NativePoint2, {4.0 / 3, 4.0 / 3}) < 1e-12) {
        ++atCrossing;
        EXPECT_FALSE(v->CommonVertex);
      }
    }
    EXPECT_EQ(atCrossing, 1);
  }
  EXPECT_FALSE(contour->SplitSelfCrossings());
}

TEST(SplitSelfCrossings, ALobeNoLargerThanTheGridStepIsDropped) {
  auto bow = Polygon({{{0, 0}, {10, 0}, {10, 10}, {0.5, -0.01}}});
  TGIS_Topology engine;
  engine.SetTolerance(0.1);  // gridStep 0.035; the lobe's doubled area is about 0.005
  auto contour = AsRead(*bow, engine);
  EXPECT_TRUE(contour->SplitSelfCrossings());
  ASSERT_EQ(contour->PartsCount(), 1);
  EXPECT_NEAR(std::abs(contour->GetPart(0)->SignedArea2), 10 * 9.4905, 0.05);
  EXPECT_TRUE(ChainsConsistent(*contour));
}

TEST(SplitSelfCrossings, AnOpenChainLoopBecomesAPartFromTheCrossingBackToIt) {
  auto line = Line({{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, -2}}});
  auto engine = EngineFor(line.get());
  auto contour = AsRead(*line, *engine, true);
  EXPECT_TRUE(contour->SplitSelfCrossings());
  ASSERT_EQ(contour->PartsCount(), 2);
  EXPECT_EQ(WorkPoints(*contour->GetPart(0)), (Ring{{0, 0}, {2, 0}, {2, -2}}));
  EXPECT_EQ(WorkPoints(*contour->GetPart(1)), (Ring{{2, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 0}}));
  EXPECT_TRUE(ChainsConsistent(*contour));
}

TEST(OrientParts, TheLargestRingTurnsClockwiseAndTheOthersWithIt) {
  auto polygon = Polygon({Square(4, 4, 1), Square(0, 0, 10, true)});
  auto engine = EngineFor(polygon.get());
  const T_Contour contour(false, polygon.get(), *engine);  // not fixed: oriented on building
  ASSERT_EQ(contour.PartsCount(), 2);
  EXPECT_DOUBLE_EQ(contour.GetPart(0)->SignedArea2, -200);
  EXPECT_DOUBLE_EQ(contour.GetPart(1)->SignedArea2, 2);  // was clockwise, turned along
  EXPECT_TRUE(contour.isChanged);
  EXPECT_TRUE(ChainsConsistent(contour));
}

TEST(GroupHoles, EachOuterRingIsFollowedByItsHoles) {
  auto polygon = Polygon({Square(50, 50, 1, true), Square(0, 0, 10), Square(20, 0, 10),
                          Square(22, 2, 2, true), Square(2, 2, 2, true), Square(60, 60, 1, true)});
  TGIS_Topology engine;
  engine.SetTolerance(0.01);
  auto contour = AsRead(*polygon, engine);
  std::vector<T_ContourPart*> before;
  for (int p = 0; p < contour->PartsCount(); ++p) before.push_back(contour->GetPart(p));
  before[3]->ParentPart = before[2];
  before[4]->ParentPart = before[1];
  contour->GroupHoles();
  std::vector<T_ContourPart*> after;
  for (int p = 0; p < contour->PartsCount(); ++p) after.push_back(contour->GetPart(p));
  // Holes without an outer parent keep their place: before the first outer ring, or after the
  // outer ring they followed.
  EXPECT_EQ(after, (std::vector<T_ContourPart*>{before[0], before[1], before[4], before[2],
                                                before[3], before[5]}));
}

TEST(RepairSelfCrossings, AContourBuiltToBeWrittenBackWritesWhatAWorkingContourHolds) {
  // The written-back contour keeps the region's rings as points: the same rings, Z and M, and
  // the same rings dropped, as the parts of a working contour; and where the region is empty,
  // the shape stays as it was.
  const struct {
    const char* wkt;
    double tolerance;
  } cases[] = {
      {"POLYGON ZM((0 0 1 2,2 2 3 4,2 0 5 6,0 2 7 8,0 0 1 2))", 0},
      {"POLYGON Z((0 0 1,10 0 2,10 10 3,5 10 4,3 5 5,7 5 6,5 10 4,0 10 7,0 0 1))", 0},
      {"POLYGON((0 0,2 6,4 0,-1 4,5 4,0 0),(20 0,20 4,24 4,24 0,20 0))", 0},
      {"POLYGON((0 0,10 0,10 10,0.5 -0.01,0 0))", 0.1},  // a lobe below the grid step goes
      {"POLYGON((0 0,0 4,4 4,4 0,0 0),(0 0,0 4,4 4,4 0,0 0))", 0},  // cancels out
  };
  for (const auto& c : cases) {
    const auto shape = GisTryCreateShapeFromWKT(c.wkt);
    ASSERT_TRUE(shape) << c.wkt;
    std::string written[2];
    for (const T_Contour::Use use : {T_Contour::Use::Work, T_Contour::Use::WriteBack}) {
      auto engine = EngineFor(shape.get(), nullptr, c.tolerance);
      const T_Contour contour(false, shape.get(), *engine, false, true, use);
      if (use == T_Contour::Use::WriteBack) {
        EXPECT_EQ(contour.PartsCount(), 0) << c.wkt;
      }
      auto target = shape->CreateCopy();
      target->Lock(gisLockProjection);
      contour.Write2Shape(target.get());
      target->Unlock();
      written[use == T_Contour::Use::WriteBack] = geometry::ExportShapeToWKT(*target);
    }
    EXPECT_EQ(written[1], written[0]) << c.wkt;
  }
}

}  // namespace
