#include "drawing/grown_polygon.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct GrownCase {
  const char* name;
  std::vector<TPoint> points;
  // Empty: the outline cannot be grown and has to be stroked.
  std::vector<QPointF> grown;
};

class GrownPolygon : public ::testing::TestWithParam<GrownCase> {};

TEST_P(GrownPolygon, GrowsByHalfAPixelOrRefuses) {
  const GrownCase& c = GetParam();
  const std::optional<QPolygonF> grown = GisGrownPolygon(c.points, 0.5);
  if (c.grown.empty()) {
    EXPECT_FALSE(grown.has_value());
    return;
  }
  ASSERT_TRUE(grown.has_value());
  ASSERT_EQ(grown->size(), static_cast<qsizetype>(c.grown.size()));
  for (qsizetype i = 0; i < grown->size(); ++i) {
    EXPECT_NEAR((*grown)[i].x(), c.grown[static_cast<size_t>(i)].x(), 1e-9) << i;
    EXPECT_NEAR((*grown)[i].y(), c.grown[static_cast<size_t>(i)].y(), 1e-9) << i;
  }
}

// The outlines kept for a shape serve it wherever it lies, and are its own outlines there.
TEST_P(GrownPolygon, KeptOutlinesAreTheOutlinesOfTheShapeWhereItLies) {
  const GrownCase& c = GetParam();
  GisGrownPolygons kept;
  for (const TPoint by : {TPoint{0, 0}, TPoint{1000, -500}, TPoint{0, 0}, TPoint{-7, 3}}) {
    std::vector<TPoint> moved = c.points;
    for (TPoint& p : moved) p = {p.X + by.X, p.Y + by.Y};
    const std::optional<QPolygonF> grown = kept.Grown(moved, 0.5);
    const std::optional<QPolygonF> own = GisGrownPolygon(moved, 0.5);
    ASSERT_EQ(grown.has_value(), own.has_value()) << by.X;
    if (!grown) continue;
    ASSERT_EQ(grown->size(), own->size());
    for (qsizetype i = 0; i < grown->size(); ++i) {
      EXPECT_NEAR((*grown)[i].x(), (*own)[i].x(), 1e-9) << i;
      EXPECT_NEAR((*grown)[i].y(), (*own)[i].y(), 1e-9) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GrownPolygon,
    ::testing::Values(
        // Either way round, closed or not, the corners move out by half a pixel each way.
        GrownCase{"Square",
                  {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                  {{-0.5, -0.5}, {10.5, -0.5}, {10.5, 10.5}, {-0.5, 10.5}}},
        GrownCase{"SquareTheOtherWayClosed",
                  {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}},
                  {{-0.5, -0.5}, {-0.5, 10.5}, {10.5, 10.5}, {10.5, -0.5}}},
        // A spike is cut off instead of mitred far out: two points at its tip.
        GrownCase{"SpikeIsCutOff",
                  {{0, 0}, {40, 2}, {0, 4}},
                  {{-0.5, -0.52562460986251960},
                   {40.024968808471950, 1.5006238305610777},
                   {40.024968808471950, 2.4993761694389223},
                   {-0.5, 4.5256246098625190}}},
        // A shallow dent is grown as well.
        GrownCase{"ShallowDent",
                  {{0, 0}, {5, 1}, {10, 0}, {10, 10}, {0, 10}},
                  {{-0.5, -0.60990195135927850},
                   {5, 0.49009804864072160},
                   {10.5, -0.60990195135927850},
                   {10.5, 10.5},
                   {-0.5, 10.5}}},
        GrownCase{"FigureOfEight", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, {}},
        GrownCase{"OnALine", {{0, 0}, {5, 0}, {10, 0}}, {}},
        GrownCase{"TwoPoints", {{0, 0}, {5, 5}}, {}},
        // Round its mean twice, every edge turning the same way.
        GrownCase{"TwiceRound",
                  {{10, 0}, {0, 10}, {-10, 0}, {0, -10}, {10, 1}, {1, 10}, {-10, 1}, {1, -10}},
                  {}},
        // A deep notch would fold the grown outline.
        GrownCase{"DeepNotch", {{0, 0}, {10, 0}, {5, 1}, {10, 10}, {0, 10}}, {}}),
    [](const ::testing::TestParamInfo<GrownCase>& info) { return std::string(info.param.name); });

}  // namespace
