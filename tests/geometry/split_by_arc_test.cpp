// Splitting lines, polygons and multipoints along a line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "contour_fixtures.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/geometry_routines.h"
#include "overlay_fixtures.h"
#include "relate_fixtures.h"
#include "tests/shapes/fake_layer.h"

namespace {

using geometry_test::Line;
using geometry_test::PartsOf;
using geometry_test::Polygon;
using geometry_test::Ring;
using geometry_test::RingAreas;
using geometry_test::Square;

TEST(SplitByArc, ASquareCutThroughGivesTwoCopiesWithItsAttributes) {
  shapes_test::FakeLayer layer;
  layer.AddField("NAME", gisFieldTypeString);
  TGIS_ShapePolygon square(nullptr, {}, false, 5, &layer);
  square.Lock(gisLockProjection);
  square.AddPart();
  for (const TGIS_Point& p : Square(0, 0, 10)) square.AddPoint(p);
  square.Unlock();
  square.SetField("NAME", "pond");
  square.Lock(gisLockProjection);
  auto cutter = Line({{{-5, 4}, {15, 4}}});

  TGIS_Topology engine;
  const auto pieces = engine.SplitByArc(&square, cutter.get());
  ASSERT_NE(pieces, nullptr);
  ASSERT_EQ(pieces->size(), 2u);
  double total = 0;
  for (const auto& piece : *pieces) {
    EXPECT_EQ(piece->Uid(), 5);
    EXPECT_EQ(piece->Layer(), &layer);
    EXPECT_EQ(GisVarToStrOrEmpty(piece->GetField("NAME")), "pond");
    piece->Lock(gisLockProjection);
    const std::vector<double> areas = RingAreas(piece.get());
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_LT(areas[0], 0);  // clockwise
    total += -areas[0];
  }
  EXPECT_DOUBLE_EQ(total, 100);
  EXPECT_DOUBLE_EQ(-RingAreas((*pieces)[0].get())[0] * -RingAreas((*pieces)[1].get())[0], 40 * 60);
}

// Pieces are cut in the plane but keep the subject's Z and M: corners their own, the crossing
// points on the outline in proportion along its edges; the engine built them, so they are fixed.
TEST(SplitByArc, PiecesOfAPolygonWithZAndMKeepThemAndAreFixed) {
  TGIS_ShapePolygon square(gisDimensionXYZM);
  square.AddPart();
  for (const TGIS_Point3D& p : {TGIS_Point3D{0, 0, 10, 1}, TGIS_Point3D{0, 10, 20, 2},
                                TGIS_Point3D{10, 10, 30, 3}, TGIS_Point3D{10, 0, 40, 4}})
    square.AddPoint3D(p);
  auto cutter = Line({{{-5, 4}, {15, 4}}});
  TGIS_Topology engine;
  const auto pieces = engine.SplitByArc(&square, cutter.get());
  ASSERT_NE(pieces, nullptr);
  ASSERT_EQ(pieces->size(), 2u);
  int checked = 0;
  for (const auto& piece : *pieces) {
    EXPECT_EQ(piece->Dimension(), gisDimensionXYZM);
    EXPECT_TRUE(piece->IsFixed());
    for (int pos = 0; pos < piece->GetPartSize(0); ++pos) {
      const TGIS_Point3D p = piece->GetPoint3D(0, pos);
      SCOPED_TRACE(testing::Message() << p.X << ' ' << p.Y);
      struct Expected {
        double x, y, z, m;
      };
      // Corners, and the crossings 0.4 of the way up the west side and 0.6 of the way down the
      // east side.
      for (const Expected& e : {Expected{0, 0, 10, 1}, Expected{10, 10, 30, 3},
                                Expected{0, 4, 14, 1.4}, Expected{10, 4, 36, 3.6}}) {
        if (p.X != e.x || p.Y != e.y) continue;
        EXPECT_NEAR(p.Z, e.z, 1e-12);
        EXPECT_NEAR(p.M, e.m, 1e-12);
        ++checked;
      }
    }
  }
  EXPECT_GE(checked, 6);
}

TEST(SplitByArc, CuttersThatDoNotCutGiveOneUnchangedCopy) {
  auto square = Polygon({Square(0, 0, 10)});
  TGIS_Topology engine;
  for (const std::vector<Ring>& cutter :
       {std::vector<Ring>{{{20, 20}, {30, 30}}}, std::vector<Ring>{{{5, 5}}},
        std::vector<Ring>{{{-5, 20}, {5, 15}, {15, 20}}}}) {
    auto arc = Line(cutter);
    const auto pieces = engine.SplitByArc(square.get(), arc.get());
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(pieces->size(), 1u);
    EXPECT_EQ(PartsOf(*(*pieces)[0]), PartsOf(*square));
  }
  auto point = geometry_test::Point(1, 1);
  auto arc = Line({{{0, 0}, {2, 2}}});
  EXPECT_THROW(engine.SplitByArc(point.get(), arc.get()), EGIS_Exception);
  EXPECT_THROW(engine.SplitByArc(square.get(), nullptr), EGIS_Exception);
}

TEST(SplitByArc, ALineCrossedTwiceGivesThreePiecesInItsOrder) {
  auto line = Line({{{0, 0}, {10, 0}}});
  auto cutter = Line({{{2, -1}, {2, 1}, {7, 1}, {7, -1}}});
  TGIS_Topology engine;
  const auto pieces = engine.SplitByArc(line.get(), cutter.get());
  ASSERT_NE(pieces, nullptr);
  ASSERT_EQ(pieces->size(), 3u);
  EXPECT_EQ(PartsOf(*(*pieces)[0]), (std::vector<Ring>{{{0, 0}, {2, 0}}}));
  EXPECT_EQ(PartsOf(*(*pieces)[1]), (std::vector<Ring>{{{2, 0}, {7, 0}}}));
  EXPECT_EQ(PartsOf(*(*pieces)[2]), (std::vector<Ring>{{{7, 0}, {10, 0}}}));

  // Touched at its end point, the line comes back whole.
  auto touching = Line({{{10, -1}, {10, 1}}});
  const auto whole = engine.SplitByArc(line.get(), touching.get());
  ASSERT_NE(whole, nullptr);
  ASSERT_EQ(whole->size(), 1u);
  EXPECT_EQ(PartsOf(*(*whole)[0]), PartsOf(*line));
}

TEST(SplitByArc, ALineCutManyTimesIsCutWhereItsWholeSegmentCrossesTheCutter) {
  const TGIS_Point from = kFarEdgeFrom, to = kFarEdgeTo;
  const Ring zigzag = ZigzagAcrossFarEdge();
  auto line = Line({{from, to}});
  auto cutter = Line({zigzag});
  TGIS_Topology engine;
  const auto pieces = engine.SplitByArc(line.get(), cutter.get());
  ASSERT_NE(pieces, nullptr);
  ASSERT_EQ(pieces->size(), 41u);
  const TGIS_Line edge{from.X, from.Y, to.X, to.Y};
  for (std::size_t p = 1; p < pieces->size(); ++p) {
    const TGIS_Point cut = PartsOf(*(*pieces)[p])[0][0];
    bool whole = false;
    for (std::size_t k = 0; k + 1 < zigzag.size(); ++k) {
      TGIS_Point at;
      whole = whole || (GisSegmentIntersection(
                            edge, {zigzag[k].X, zigzag[k].Y, zigzag[k + 1].X, zigzag[k + 1].Y},
                            at) &&
                        at == cut);
    }
    EXPECT_TRUE(whole) << p;
  }
}

TEST(SplitByArc, AMultipointIsGroupedBySide) {
  auto points = geometry_test::MultiPoint({{0, 0}, {1, 8}, {4, 5}, {9, 2}, {10, 10}});
  auto cutter = Line({{{-1, -1}, {11, 11}}});  // the diagonal: (0,0), (10,10) and on it
  TGIS_Topology engine;
  const auto groups = engine.SplitByArc(points.get(), cutter.get());
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(groups->size(), 2u);
  int total = 0;
  for (const auto& group : *groups) {
    EXPECT_EQ(group->ShapeType(), gisShapeTypeMultiPoint);
    total += group->GetNumPoints();
  }
  EXPECT_EQ(total, 5);
  // (1, 8) and (4, 5) lie above the diagonal, (9, 2) below: they are never in one group.
  for (const auto& group : *groups) {
    const Ring held = PartsOf(*group)[0];
    const bool above = std::find(held.begin(), held.end(), TGIS_Point{1, 8}) != held.end();
    EXPECT_EQ(above, std::find(held.begin(), held.end(), TGIS_Point{4, 5}) != held.end());
    EXPECT_NE(above, std::find(held.begin(), held.end(), TGIS_Point{9, 2}) != held.end());
  }
}

TEST(SplitByArc, AMultiPartCutterWorksAsOneLine) {
  auto square = Polygon({Square(0, 0, 10)});
  auto cutter = Line({{{-1, 5}, {5, 5}}, {{5, 5}, {11, 5}}});
  TGIS_Topology engine;
  const auto pieces = engine.SplitByArc(square.get(), cutter.get());
  ASSERT_NE(pieces, nullptr);
  ASSERT_EQ(pieces->size(), 2u);
  for (const auto& piece : *pieces) EXPECT_DOUBLE_EQ(RingAreas(piece.get())[0], -50);
}

TEST(SplitByArc, HolesStayWithThePieceAroundThem) {
  // A 10 x 10 square with a 2 x 2 hole in its left half, cut at x = 6.
  auto square = Polygon({Square(0, 0, 10), Square(2, 4, 2, true)});
  auto cutter = Line({{{6, -1}, {6, 11}}});
  TGIS_Topology engine;
  const auto pieces = engine.SplitByArc(square.get(), cutter.get());
  ASSERT_NE(pieces, nullptr);
  ASSERT_EQ(pieces->size(), 2u);
  std::vector<std::vector<double>> areas;
  for (const auto& piece : *pieces) areas.push_back(RingAreas(piece.get()));
  std::sort(areas.begin(), areas.end());
  EXPECT_EQ(areas, (std::vector<std::vector<double>>{{-60, 4}, {-40}}));
}


// Cuts that close no piece leave rings that never touch themselves (shapely: the same pieces,
// each valid): a line cutting a corner off and ending in the hole leaves the big piece its hole,
// and one crossing itself inside the square cuts out its loop, which the big piece then has as
// a hole meeting its outline at the crossing.
TEST(SplitByArc, CutsClosingNoPieceLeaveRingsThatNeverTouchThemselves) {
  const struct {
    const char* what;
    Ring cutter;
    std::vector<std::vector<double>> areas;
  } cases[] = {
      {"into the hole", {{12, 6}, {6, 12}, {5, 5}}, {{-98, 4}, {-2}}},
      {"crossing itself", {{-1, 1}, {3, 1}, {3, 3}, {2, 3}, {2, -1}}, {{-98, 2, 4}, {-2}, {-2}}},
  };
  for (const auto& c : cases) {
    auto square = Polygon({Square(0, 0, 10), Square(4, 4, 2, true)});
    auto cutter = Line({c.cutter});
    TGIS_Topology engine;
    const auto pieces = engine.SplitByArc(square.get(), cutter.get());
    ASSERT_NE(pieces, nullptr) << c.what;
    std::vector<std::vector<double>> areas;
    for (const auto& piece : *pieces) {
      areas.push_back(RingAreas(piece.get()));
      for (int part = 0; part < piece->GetNumParts(); ++part) {
        std::vector<TGIS_Point> corners = PartsOf(*piece)[static_cast<std::size_t>(part)];
        std::sort(corners.begin(), corners.end(), [](const TGIS_Point& _a, const TGIS_Point& _b) {
          return _a.X < _b.X || (_a.X == _b.X && _a.Y < _b.Y);
        });
        EXPECT_EQ(std::adjacent_find(corners.begin(), corners.end(),
                                     [](const TGIS_Point& _a, const TGIS_Point& _b) {
                                       return _a.X == _b.X && _a.Y == _b.Y;
                                     }),
                  corners.end())
            << c.what << ": a ring runs through a corner twice";
      }
    }
    std::sort(areas.begin(), areas.end());
    EXPECT_EQ(areas, c.areas) << c.what;
  }
}
// A random ring of 2,000 corners (crossing itself about a million times) cut by a random line of
// 2,000 corners: refused at once with the budget's reason, as overlays past their bound are, where
// the repair and the cuts ran past two minutes.
TEST(SplitByArc, ShapesCrossedPastTheBudgetAreRefusedAtOnce) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> place(0, 100);
  Ring ring, chain;
  for (int k = 0; k < 2000; ++k) ring.push_back({place(random), place(random)});
  for (int k = 0; k < 2000; ++k) chain.push_back({place(random), place(random)});
  auto polygon = Polygon({ring});
  auto cutter = Line({chain});
  TGIS_Topology engine;
  EXPECT_EQ(engine.SplitByArc(polygon.get(), cutter.get()), nullptr);
  EXPECT_EQ(engine.AbortReason(), gisTopologyAbortBudget);
  // A plain square cut by the line's first 20 corners is still cut.
  auto square = Polygon({Square(0, 0, 100)});
  auto shorter = Line({Ring(chain.begin(), chain.begin() + 20)});
  const auto pieces = engine.SplitByArc(square.get(), shorter.get());
  ASSERT_TRUE(pieces);
  EXPECT_GT(pieces->size(), 10u);
  EXPECT_EQ(engine.AbortReason(), gisTopologyAbortNone);
}

}  // namespace
