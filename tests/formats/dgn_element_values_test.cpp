// The design file's value encodings, curve approximation, symbology and attribute linkages,
// each checked on the bytes or numbers that show the rule.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "formats/vector/dgn/dgn_attributes.h"
#include "formats/vector/dgn/dgn_curves.h"
#include "formats/vector/dgn/dgn_element_body.h"
#include "formats/vector/dgn/dgn_symbology.h"
#include "styling/params_area.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_section_vector.h"
#include "tests/formats/dgn_test_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr double pi = std::numbers::pi;

TEST(DgnValues, VaxDoubles) {
  struct Case {
    Bytes bytes;
    double value;
  };
  const std::vector<Case> cases = {
      {{0x80, 0x40, 0, 0, 0, 0, 0, 0}, 1.0},
      {{0x00, 0x41, 0, 0, 0, 0, 0, 0}, 2.0},
      {{0x80, 0xC0, 0, 0, 0, 0, 0, 0}, -1.0},
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
      // 2^100: a large value is kept (an ellipse of such axes is drawn, not put at the origin).
      {{0x80, 0x72, 0, 0, 0, 0, 0, 0}, 0x1p100},
  };
  for (const Case& c : cases) {
    dgn::ElementBody body(c.bytes);
    EXPECT_EQ(body.Double(), c.value);
    EXPECT_EQ(body.Position(), 8);
  }
  // The test writer's encoding reads back exactly, fraction bits included.
  for (double v : {0.1, -1234.5678, 6378137.0, 1e-12, 9.9e19}) {
    Bytes bytes;
    dgn_test::PutDouble(bytes, v);
    EXPECT_EQ(dgn::ElementBody(bytes).Double(), v);
  }
}

TEST(DgnValues, WordsLongsAndShortBodies) {
  dgn::ElementBody body({0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0x34, 0x12, 0x56});
  EXPECT_EQ(body.Long(), 65538);
  EXPECT_EQ(body.Long(), -32768);  // halves FFFF (high), 8000 (low)
  EXPECT_EQ(body.Word(), 0x1234);
  // Values that do not lie wholly inside the body read 0 and still advance.
  EXPECT_EQ(body.Word(), 0);
  EXPECT_EQ(body.Position(), 12);
  EXPECT_EQ(body.Long(), 0);
  EXPECT_EQ(body.Double(), 0.0);
  EXPECT_EQ(body.Byte(), 0);
  // A range value carries a bias of 2^31.
  EXPECT_EQ(dgn::ElementBody({0x00, 0x80, 0x05, 0x00}).RangeValue(), 5);
}

TEST(DgnValues, Texts) {
  struct Case {
    Bytes bytes;
    int count;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{'A', 'B', 'C'}, 3, "ABC"},
      {{'A', 'B'}, 5, "AB"},  // cut short by the body
      {{0xC3, 0xA9}, 2, "\xC3\xA9"},  // UTF-8
      {{}, 0, ""},
      // 16-bit: words 0041 and 8242 give the bytes 41 82 42, decoded in code page 1252.
      {{0xFF, 0xFD, 0x41, 0x00, 0x42, 0x82}, 6, "A\xE2\x80\x9A" "B"},
  };
  for (const Case& c : cases) {
    dgn::ElementBody body(c.bytes);
    EXPECT_EQ(body.Text(c.count, 1252), c.text);
    EXPECT_EQ(body.Position(), c.count);
  }
  EXPECT_EQ(dgn::SixteenBitTextBytes(Bytes{0xFF, 0xFD, 0x41, 0x00, 0x42, 0x82}), "\x41\x82\x42");
}

// Steps of at most 4 degrees of the ellipse's parameter, whatever the radius; the ends are the
// points of the start and end parameters (not of polar angles), as OGR draws them.
TEST(DgnCurves, EllipseArcsInStepsOfTheirParameter) {
  const auto full = dgn::EllipseArcPoints({0, 0, 0, 0}, 1000, 1000, 0, 0, 2 * pi);
  ASSERT_EQ(full.size(), 91u);
  EXPECT_NEAR(full.front().X, 1000, 1e-9);
  EXPECT_NEAR(full.front().Y, 0, 1e-9);
  EXPECT_GT(full[1].Y, 0);  // counter-clockwise
  EXPECT_NEAR(full.back().X, 1000, 1e-9);
  EXPECT_NEAR(full.back().Y, 0, 1e-9);

  struct Case {
    double sweep;
    std::size_t points;
  };
  for (const Case& c : {Case{pi / 6, 9}, Case{pi / 3, 16}, Case{3 * pi / 4, 35}, Case{pi, 46},
                        Case{-pi / 3, 16}}) {
    const auto points = dgn::EllipseArcPoints({0, 0, 0, 0}, 2, 1, 0, 0, c.sweep);
    EXPECT_EQ(points.size(), c.points) << c.sweep;
    EXPECT_NEAR(points.back().X, 2 * std::cos(c.sweep), 1e-9);
    EXPECT_NEAR(points.back().Y, std::sin(c.sweep), 1e-9);
  }
  // A 300 x 100 ellipse turned by 30 degrees, from the parameter 45 degrees through 90.
  const auto arc = dgn::EllipseArcPoints({0, 0, 0, 0}, 300, 100, pi / 6, pi / 4, 3 * pi / 4);
  const double x = 300 * std::cos(pi / 4), y = 100 * std::sin(pi / 4);
  EXPECT_NEAR(arc.front().X, x * std::cos(pi / 6) - y * std::sin(pi / 6), 1e-9);
  EXPECT_NEAR(arc.front().Y, x * std::sin(pi / 6) + y * std::cos(pi / 6), 1e-9);
  EXPECT_NEAR(arc.back().X, -x * std::cos(pi / 6) - y * std::sin(pi / 6), 1e-9);
  EXPECT_NEAR(arc.back().Y, -x * std::sin(pi / 6) + y * std::cos(pi / 6), 1e-9);
  // Rotated primary axis, offset centre, no axes at all.
  const auto turned = dgn::EllipseArcPoints({10, 20, 3, 0}, 2, 1, pi / 2, 0, 2 * pi);
  EXPECT_NEAR(turned.front().X, 10, 1e-12);
  EXPECT_NEAR(turned.front().Y, 22, 1e-12);
  EXPECT_EQ(turned.front().Z, 3);
  for (const TGIS_Point3D& p : dgn::EllipseArcPoints({5, 6, 0, 0}, 0, 0, 0, 0, 2 * pi)) {
    EXPECT_EQ(p.X, 5);
    EXPECT_EQ(p.Y, 6);
  }
}

TEST(DgnCurves, BSplines) {
  const std::vector<TGIS_Point3D> two = {{0, 0, 0, 0}, {8, 4, 2, 0}};
  const auto line = dgn::BSplinePoints(two, 8);
  ASSERT_EQ(line.size(), 9u);
  for (std::size_t i = 0; i < line.size(); ++i) {
    EXPECT_NEAR(line[i].X, static_cast<double>(i), 1e-6);
    EXPECT_NEAR(line[i].Y, i / 2.0, 1e-6);
    EXPECT_NEAR(line[i].Z, i / 4.0, 1e-6);
  }
  const std::vector<TGIS_Point3D> four = {{0, 0, 0, 0}, {1, 3, 0, 0}, {3, 3, 0, 0}, {4, 0, 0, 0}};
  const auto curve = dgn::BSplinePoints(four, 16);
  ASSERT_EQ(curve.size(), 17u);
  EXPECT_NEAR(curve.front().X, 0, 1e-9);
  EXPECT_NEAR(curve.back().X, 4, 1e-6);
  EXPECT_NEAR(curve.back().Y, 0, 1e-6);
  EXPECT_NEAR(curve[8].X, 2, 1e-6);  // symmetric poles: the middle is on the axis
  const std::vector<TGIS_Point3D> one = {{5, 5, 5, 0}};
  const auto single = dgn::BSplinePoints(one, 4);
  ASSERT_EQ(single.size(), 5u);
  for (const TGIS_Point3D& p : single) EXPECT_EQ(p.X + p.Y + p.Z, 0);
  EXPECT_TRUE(dgn::BSplinePoints({}, 0).empty());
}

TEST(DgnCurves, QuaternionRotation) {
  const double s45 = std::sin(pi / 4);
  struct Case {
    std::array<double, 4> quat;
    double scale;
    double rotation;
  };
  for (const Case& c : {Case{{1, 0, 0, 0}, 1, 0}, Case{{s45, 0, 0, s45}, 1, -pi / 2},
                        Case{{s45 * 2147483648.0, 0, 0, s45 * 2147483648.0}, 2147483648.0, -pi / 2},
                        Case{{std::cos(pi / 6), 0, 0, -std::sin(pi / 6)}, 1, pi / 3},
                        // A scalar part beyond 1 is clamped: no rotation, no NaN.
                        Case{{1.5, 0, 0, 0}, 1, 0}}) {
    const double r = dgn::QuaternionToRotation(c.quat, c.scale);
    EXPECT_NEAR(r, c.rotation, 1e-9);
  }
}

dgn::ColorTable tableWith(std::initializer_list<std::pair<int, std::array<int, 3>>> _entries) {
  dgn::ColorTable table{};
  for (const auto& [index, rgb] : _entries)
    for (int k = 0; k < 3; ++k) table[3 * index + k] = static_cast<std::uint8_t>(rgb[k]);
  return table;
}

TEST(DgnSymbology, ColorLookupAndNearBackground) {
  constexpr TGIS_Color white = 0xFFFFFF;
  const dgn::ColorTable empty{};
  // No colour table: black on white, and on black too (entry 0 XOR black).
  EXPECT_EQ(dgn::ColorLookup({empty, white}, 5), 0u);
  EXPECT_EQ(dgn::ColorLookup({empty, 0}, 5), 0u);

  const auto table = tableWith({{0, {10, 20, 30}}, {3, {1, 2, 3}}, {255, {255, 255, 255}}});
  struct Case {
    int index;
    TGIS_Color background;
    TGIS_Color color;
  };
  for (const Case& c : {Case{3, white, 0x030201}, Case{256, white, 0x1E140A},  // 256 wraps to 0
                        Case{255, white, 0x1E140A},  // white on white: entry 0
                        Case{255, 0, 0xFFFFFF}}) {
    EXPECT_EQ(dgn::ColorLookup({table, c.background}, c.index), c.color) << c.index;
  }
  // Entry 0 itself near white: it is inverted against the background.
  const auto pale = tableWith({{0, {250, 245, 255}}, {255, {255, 255, 255}}});
  EXPECT_EQ(dgn::ColorLookup({pale, white}, 255), GisMakeRGBColor(5, 10, 0));

  const auto grey = tableWith({{7, {250, 250, 250}}, {8, {240, 250, 250}}});
  EXPECT_TRUE(dgn::IsColorNearBackground({grey, white}, 7, 8));
  EXPECT_FALSE(dgn::IsColorNearBackground({grey, white}, 8, 8));
  EXPECT_TRUE(dgn::IsColorNearBackground({grey, white}, 8, 16));
  // Outside 0..255 the near test takes black, without wrapping.
  EXPECT_TRUE(dgn::IsColorNearBackground({grey, 0}, 256, 8));
  EXPECT_FALSE(dgn::IsColorNearBackground({grey, white}, 256, 8));
}

TEST(DgnSymbology, LinesNearTheBackgroundGetAHalo) {
  constexpr TGIS_Color white = 0xFFFFFF;
  const auto table = tableWith({{0, {10, 20, 30}}, {2, {250, 250, 250}}, {3, {200, 0, 0}}});
  TGIS_ParamsSectionVector near;
  dgn::ApplyLineLook(near, {table, white}, {2, 3, 1, 0});
  EXPECT_EQ(near.Line().Color(), 0x010101u);  // black as the styling keeps it
  EXPECT_EQ(near.Line().OutlineColor(), GisMakeRGBColor(250, 250, 250));
  EXPECT_EQ(near.Line().OutlineWidth(), 1);
  EXPECT_EQ(near.Line().Width(), 45);  // weight 3 without a viewer: 3 * 1440 / 96
  EXPECT_EQ(near.Line().Style(), psDot);

  TGIS_ParamsSectionVector plain;
  dgn::ApplyLineLook(plain, {table, white}, {3, 0, 6, 0});
  EXPECT_EQ(plain.Line().Color(), GisMakeRGBColor(200, 0, 0));
  EXPECT_EQ(plain.Line().Width(), 0);
  EXPECT_EQ(plain.Line().Style(), psDashDotDot);

  // A text in that pale colour gets a black font.
  TGIS_ParamsSectionVector text;
  dgn::ApplyPointLook(text);
  dgn::ApplyTextLook(text, {table, white}, {2, 0, 0, 0}, 12, 30);
  EXPECT_EQ(text.Labels().Font().Color & 0xFFFFFF, 0x010101u);
  EXPECT_EQ(text.Labels().Color(), GisMakeRGBColor(250, 250, 250));
  EXPECT_TRUE(text.Labels().Position().Contains(gisLabelPositionUpRight));
  EXPECT_NEAR(text.Labels().Rotate(), -pi / 6, 1e-6);
}

TEST(DgnSymbology, AreasFillOnlyWithANonZeroFillColour) {
  const auto table = tableWith({{4, {0, 0, 200}}});
  for (int fill : {0, 9}) {
    TGIS_ParamsSectionVector area;
    dgn::ApplyAreaLook(area, {table, 0xFFFFFF}, {4, 2, 4, fill});
    EXPECT_EQ(area.Area().OutlineColor(), GisMakeRGBColor(0, 0, 200));
    EXPECT_EQ(area.Area().OutlineWidth(), 30);
    EXPECT_EQ(area.Area().OutlineStyle(), psDashDot);
    EXPECT_EQ(area.Area().Pattern(), fill ? bsSolid : bsClear);
    // The element's colour fills, not the fill linkage's.
    if (fill) {
      EXPECT_EQ(area.Area().Color(), GisMakeRGBColor(0, 0, 200));
    }
  }
}

TEST(DgnSymbology, StylesAndJustifications) {
  const TPenStyle pens[] = {psSolid, psDot, psDash, psDash, psDashDot, psDash, psDashDotDot, psDashDot, psSolid};
  for (int s = 0; s < 9; ++s) EXPECT_EQ(dgn::StyleToPenStyle(s), pens[s]) << s;
  struct Case {
    int just;
    TGIS_LabelPosition position;
  };
  for (const Case& c : {Case{0, gisLabelPositionUpLeft}, Case{1, gisLabelPositionMiddleLeft},
                        Case{2, gisLabelPositionDownLeft}, Case{6, gisLabelPositionUpCenter},
                        Case{7, gisLabelPositionMiddleCenter}, Case{8, gisLabelPositionDownCenter},
                        Case{12, gisLabelPositionUpRight}, Case{13, gisLabelPositionMiddleRight},
                        Case{14, gisLabelPositionDownRight}, Case{99, gisLabelPositionMiddleCenter}})
    EXPECT_EQ(dgn::JustToLabelPosition(c.just), c.position) << c.just;
}

// An element body of `_data` bytes after the display header, with linkages from `_linkages`.
dgn::ElementBody bodyWithLinkages(const Bytes& _linkages, int _class = 0) {
  Bytes body(32, 0);
  body[26] = 2;  // linkages at 2 * 2 + 28 = 32
  body[28] = static_cast<std::uint8_t>(_class);
  body[29] = 0x08;
  body[30] = 0x1A;  // weight 3, style 2
  body[31] = 6;
  body.insert(body.end(), _linkages.begin(), _linkages.end());
  return dgn::ElementBody(body);
}

TEST(DgnAttributes, DisplayHeaderAndLinkages) {
  Bytes links;
  for (unsigned w : {0x0000u, 7u, 0x5678u, 0x1234u,  // database: only the high word's low byte
                     0x1007u, 0x5e62u, 0x0F81u, 9u, 0x5678u, 0x1234u, 0u, 0u,  // user data
                     0x1007u, 0x41u, 0u, 0u})  // fill colour 3
    dgn_test::PutWord(links, w);
  links.insert(links.end(), {3, 0, 0, 0, 0, 0, 0, 0});
  dgn::DisplayHeader display;
  dgn::ElementBody body = bodyWithLinkages(links, 5);
  const dgn::ElementLinkages result = dgn::ReadAttributes(body, false, display);
  ASSERT_EQ(result.Items.size(), 2u);
  EXPECT_EQ(result.Items[0].Entity, 7);
  EXPECT_EQ(result.Items[0].MsLink, 0x345678);
  EXPECT_EQ(result.Items[1].Entity, 9);
  EXPECT_EQ(result.Items[1].MsLink, 0x12345678);
  EXPECT_EQ(result.FillColor, 3);
  EXPECT_EQ(display.Class, 5);
  EXPECT_EQ(display.Color, 7);
  EXPECT_EQ(display.Weight, 3);
  EXPECT_EQ(display.Style, 2);
  EXPECT_EQ(body.Position(), 32);

  // A cell library's elements have no display header: the last values stay.
  dgn::ElementBody again = bodyWithLinkages({});
  display.Color = 99;
  dgn::ReadAttributes(again, true, display);
  EXPECT_EQ(display.Color, 99);
}

TEST(DgnAttributes, RunsOfLinkagesAreCappedAndEndWithTheBody) {
  // 60,000 zero words: 15,000 database linkages in one element.
  const Bytes zeros(120000, 0);
  dgn::DisplayHeader display;
  dgn::ElementBody body = bodyWithLinkages(zeros);
  EXPECT_EQ(dgn::ReadAttributes(body, false, display).Items.size(), dgn::kMaxLinkages);

  // An attribute index pointing far past the body finds nothing.
  dgn::ElementBody beyond = bodyWithLinkages(Bytes(8, 0));
  beyond.MutableBytes()[26] = 0xFF;
  beyond.MutableBytes()[27] = 0xFF;
  EXPECT_TRUE(dgn::ReadAttributes(beyond, false, display).Items.empty());

  // A user data linkage of another kind ends the scan.
  Bytes other;
  for (unsigned w : {0x1007u, 0x5e62u, 0x0001u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) dgn_test::PutWord(other, w);
  dgn::ElementBody stop = bodyWithLinkages(other);
  EXPECT_TRUE(dgn::ReadAttributes(stop, false, display).Items.empty());
}

}  // namespace
