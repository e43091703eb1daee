/*
 * Runs the arc label drawing against a recording device and checks which place a label gets along
 * a line. A Fixture wires the device, a label store and the point list into one source, and Draw
 * reports whether a label was placed. The recorded DrawText arguments then show the text box, its
 * pivot and the halo flag. The last test calls the geometry helpers directly, without a device.
 */
#include "drawing/arc_label.h"

#include <gtest/gtest.h>

#include <vector>

#include "drawing/arc_label_geometry.h"
#include "tests/drawing/recording_device.h"

namespace {

// A device on which every label text measures 100 x 12 pixels.
class FixedTextDevice : public TGIS_RecordingGDI {
 public:
  void DrawText(const std::string& _txt, TRect& _rect, int _align, double _angle, TPoint _origin,
                bool _shadow, bool _draw) override {
    TGIS_RecordingGDI::DrawText(_txt, _rect, _align, _angle, _origin, _shadow, _draw);
    // The box names its last pixel, so 0..99 by 0..11 counts as 100 by 12. It is overwritten after
    // the base call, which would otherwise have the last word on the size.
    if (!_draw) _rect = {0, 0, 99, 11};
  }
  // The arguments of the drawing DrawText call.
  std::string Drawn() const {
    for (const Call& call : Calls()) {
      // The draw flag is the last argument recorded, so measuring calls, which end in "false", are
      // passed over. An empty result means nothing was drawn.
      if (call.Name == "DrawText" && call.Args.ends_with("true")) return call.Args;
    }
    return "";
  }
};

// The source points at this object's own device and labels, so a copied Fixture would still draw
// into the original's.
struct Fixture {
  explicit Fixture(std::vector<TPoint> pts) : points(std::move(pts)) {
    source.Points = points;
    source.Canvas = &device;
    source.Labels = &labels;
    // Map and screen coordinates are the same here, so reserved extents can be compared with pixel
    // boxes.
    source.ScreenToMap = [](TPoint p) { return TGIS_Point{double(p.X), double(p.Y)}; };
    source.LineGap = 2;
    source.Color = 0x00FFFF;
    source.Pattern = bsClear;
  }
  bool Draw() { return GisArcLabelDraw(source, "Fairway"); }

  std::vector<TPoint> points;
  FixedTextDevice device;
  TGIS_LabelsArea labels{nullptr};
  TGIS_ArcLabelSource source;
};

TEST(ArcLabel, PlacedBesideAStraightPartAndAlwaysUpright) {
  // The middle of the line is x = 200, so a text 100 wide spans 150 to 250. With a gap of 2 and a
  // height of 12 it sits at 86..98 above y = 100; the reversed line puts it at 102..114 below,
  // still at angle 0. Middle centre straddles the line at 94..106.
  const struct {
    std::vector<TPoint> part;
    unsigned position;
    const char* drawn;
  } cases[] = {
      {{{0, 100}, {400, 100}}, 0, "\"Fairway\", (150 86 250 98), 4, 0, (150 86), true, true"},
      {{{400, 100}, {0, 100}}, 0, "\"Fairway\", (150 102 250 114), 4, 0, (150 102), true, true"},
      {{{0, 100}, {400, 100}},
       kArcLabelPositionMiddleCenter,
       "\"Fairway\", (150 94 250 106), 4, 0, (150 94), true, true"},
  };
  for (const auto& c : cases) {
    Fixture f(c.part);
    f.source.Position = c.position;
    EXPECT_TRUE(f.Draw());
    EXPECT_EQ(f.device.Drawn(), c.drawn);
  }
}

TEST(ArcLabel, VerticalPartReadsTopToBottomInBothDirections) {
  for (const std::vector<TPoint>& part :
       {std::vector<TPoint>{{100, 0}, {100, 400}}, std::vector<TPoint>{{100, 400}, {100, 0}}}) {
    Fixture f(part);
    ASSERT_TRUE(f.Draw());
    const auto turned = f.device.CallsNamed("SetTransformation");
    ASSERT_FALSE(turned.empty());
    // 1.5708 is a quarter turn in radians, the same for the downward and the upward line.
    EXPECT_TRUE(turned[0].Args.starts_with("1.5708, ")) << turned[0].Args;
  }
}

TEST(ArcLabel, ShortPartNeedsFlowAndZigzagGetsNothing) {
  Fixture short_part({{0, 100}, {60, 100}});
  EXPECT_FALSE(short_part.Draw());
  short_part.source.Position = kArcLabelPositionFlow;
  EXPECT_TRUE(short_part.Draw());

  std::vector<TPoint> zigzag;
  // The path is much longer than the text, about 40 times 22 pixels, so it is the bends and not
  // the length that rule the label out.
  for (int k = 0; k <= 40; ++k) zigzag.push_back({k * 10, k % 2 == 0 ? 100 : 120});
  Fixture f(zigzag);
  EXPECT_FALSE(f.Draw());
  // One call leaves room for measuring the text but not for drawing it as well.
  EXPECT_TRUE(f.device.CallsNamed("DrawText").size() == 1u);
}

TEST(ArcLabel, ReservedPlaceIsRespected) {
  Fixture f({{0, 100}, {400, 100}});
  f.source.Allocator = true;
  f.source.LayerCode = 5;
  f.source.Uid = 42;
  ASSERT_TRUE(f.Draw());
  ASSERT_EQ(f.labels.Items().size(), 1u);
  const TGIS_ExtentUid& item = f.labels.Items()[0];
  EXPECT_EQ((std::vector<double>{item.XMin, item.YMin, item.XMax, item.YMax}),
            (std::vector<double>{150, 86, 250, 98}));
  EXPECT_EQ(item.Uid, 42);
  // The second label wants the place the first one has just reserved, so it is refused.
  EXPECT_FALSE(f.Draw());
}

TEST(ArcLabel, BackgroundBoxOrHaloByPattern) {
  Fixture solid({{0, 100}, {400, 100}});
  solid.source.Pattern = bsSolid;
  solid.source.OutlineWidth = 4;
  ASSERT_TRUE(solid.Draw());
  ASSERT_EQ(solid.device.CallsNamed("Polygon").size(), 1u);
  // The box exceeds the text box 150..250 by 86..98 by 5 pixels at the sides and 3 above and
  // below.
  EXPECT_EQ(solid.device.CallsNamed("Polygon")[0].Args, "[145:83 255:83 255:101 145:101]");
  EXPECT_TRUE(solid.device.Drawn().ends_with("false, true"));

  Fixture hatched({{0, 100}, {400, 100}});
  hatched.source.Pattern = bsCross;
  ASSERT_TRUE(hatched.Draw());
  // A hatched pattern gets neither the box nor the halo.
  EXPECT_TRUE(hatched.device.CallsNamed("Polygon").empty());
  EXPECT_TRUE(hatched.device.Drawn().ends_with("false, true"));
}

TEST(ArcLabelGeometry, DistancesBeyondSixteenBitsDoNotOverflow) {
  // The squares add up to 5,000,000,000, more than 32 bits hold. The root 70710.68 is rounded up.
  EXPECT_EQ(arc_label::PointDistance({0, 0}, {50000, 50000}), 70711);
  EXPECT_EQ(arc_label::PartLength(std::vector<TPoint>{{0, 0}, {60000, 0}, {60000, 80000}}), 140000);
  EXPECT_EQ(arc_label::SegmentDeviation({0, 0}, {100, 0}, {50, -7}), -7);
  EXPECT_EQ(arc_label::SegmentDeviation({0, 0}, {100, 0}, {150, 0}), arc_label::kFarMark);
  // The segment is 50 long, so 10 along it is a fifth of (-30, 40).
  EXPECT_EQ(arc_label::PointAlong({0, 0}, {-30, 40}, 10), (TPoint{-6, 8}));
}

}  // namespace
