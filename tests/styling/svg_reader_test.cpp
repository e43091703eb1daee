#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "tests/styling/svg_records.h"

namespace {

constexpr uint32_t kRed = 0x0000FF;

std::vector<SvgPoint> Pts(std::initializer_list<SvgPoint> _points) { return _points; }

void ExpectPoints(const std::vector<SvgPoint>& _actual, const std::vector<SvgPoint>& _expected,
                  const std::string& _what) {
  ASSERT_EQ(_actual.size(), _expected.size()) << _what;
  for (size_t i = 0; i < _actual.size(); ++i) {
    EXPECT_NEAR(_actual[i].X, _expected[i].X, 1e-9) << _what << " point " << i;
    EXPECT_NEAR(_actual[i].Y, _expected[i].Y, 1e-9) << _what << " point " << i;
  }
}

// The one record a body gives.
SvgRecord Only(std::string_view _body) {
  const SvgRecords read = ReadSvg(_body);
  EXPECT_TRUE(read.Ended);
  EXPECT_EQ(read.Records.size(), 1u) << _body;
  return read.Records.empty() ? SvgRecord{} : read.Records[0];
}

std::string Path(const std::string& _d) { return "<path d=\"" + _d + "\"/>"; }

// The message of the load failure of a whole document.
std::string LoadError(std::string_view _document) {
  try {
    LoadSvg(_document);
  } catch (const EGIS_Exception& e) {
    return e.Message();
  }
  return "loaded";
}

}  // namespace

TEST(SvgReader, PathDataBecomesOneRecordOfItsKind) {
  const struct {
    const char* D;
    int32_t Kind;
    std::vector<SvgPoint> Points;
    std::vector<int32_t> Parts;
  } cases[] = {
      {"M0,0 L10,0 L10,10 Z", 2, Pts({{0, 0}, {10, 0}, {10, 10}, {0, 0}}), {}},
      {"M0,0 L10,0 M0,5 L10,5", 4, Pts({{0, 0}, {10, 0}, {0, 5}, {10, 5}}), {2, 2}},
      {"m10,10 l5,0 l0,5", 1, Pts({{10, 10}, {15, 10}, {15, 15}}), {}},
      // the straight cubic: its points at 1/4 and 3/4, then its end
      {"M0,0 C10,0 20,0 30,0", 1, Pts({{0, 0}, {7.5, 0}, {22.5, 0}, {30, 0}}), {}},
      // a relative move after z starts from the subpath's start; a segment after z without a
      // move begins a new subpath there
      {"M0,0 L10,0 L10,10 z m1,1 l1,0",
       4,
       Pts({{0, 0}, {10, 0}, {10, 10}, {0, 0}, {1, 1}, {2, 1}}),
       {4, 2}},
      {"M5,5 h5 v5 z l0,5 h5 z",
       4,
       Pts({{5, 5}, {10, 5}, {10, 10}, {5, 5}, {5, 5}, {5, 10}, {10, 10}, {5, 5}}),
       {4, 4}},
      // numbers end where the grammar says
      {"M.5.5L1.5-2e1 .5e1.5", 1, Pts({{0.5, 0.5}, {1.5, -20}, {5, 0.5}}), {}},
      // a smooth curve after a segment that is no curve starts its control at the current point
      {"M0,0 L10,0 T30,0", 1, Pts({{0, 0}, {10, 0}, {11.25, 0}, {21.25, 0}, {30, 0}}), {}},
      {"M1,1 l2,0 H10 v5 h-1 V0", 1, Pts({{1, 1}, {3, 1}, {10, 1}, {10, 6}, {9, 6}, {9, 0}}), {}},
      {"M10-5 L1e1 2", 1, Pts({{10, -5}, {10, 2}}), {}},
      // numbers before the first command letter are ignored
      {"10 20 M0,0 L5,5", 1, Pts({{0, 0}, {5, 5}}), {}},
      // an arc with a zero radius is a straight line to its end
      {"M0,0 A0,10 0 0 1 20,0", 1, Pts({{0, 0}, {20, 0}}), {}},
      // further pairs after a move are lines
      {"M0,0 5,0 5,5", 1, Pts({{0, 0}, {5, 0}, {5, 5}}), {}},
  };
  for (const auto& c : cases) {
    const SvgRecord r = Only(Path(c.D));
    EXPECT_EQ(r.Header.kind, c.Kind) << c.D;
    ExpectPoints(r.Points, c.Points, c.D);
    EXPECT_EQ(r.Parts, c.Parts) << c.D;
  }
  // Arc flags need no separator: the half circle of radius 10 ends at (20, 0).
  const SvgRecord arc = Only(Path("M0,0 a10,10 0 1020,0"));
  ASSERT_GT(arc.Points.size(), 4u);
  ExpectPoints({arc.Points.back()}, Pts({{20, 0}}), "packed arc flags");
  EXPECT_TRUE(ReadSvg(Path("M")).Records.empty());  // a path without points writes nothing
}

TEST(SvgReader, CurvesAndArcsAreFlattenedToTheirEnds) {
  const SvgRecord quad = Only(Path("M0,0 Q50,100 100,0"));
  ASSERT_GT(quad.Points.size(), 3u);
  EXPECT_DOUBLE_EQ(quad.Points.back().X, 100);
  EXPECT_DOUBLE_EQ(quad.Points.back().Y, 0);
  for (const SvgPoint& p : quad.Points) EXPECT_LE(p.Y, 50 + 1e-9);

  // A half circle above the chord: two cubic pieces meeting at its top.
  const SvgRecord arc = Only(Path("M0,0 A50,50 0 0 1 100,0"));
  ASSERT_FALSE(arc.Points.empty());
  EXPECT_NEAR(arc.Points.back().X, 100, 1e-9);
  EXPECT_NEAR(arc.Points.back().Y, 0, 1e-9);
  bool top = false;
  for (const SvgPoint& p : arc.Points) {
    EXPECT_NEAR(std::hypot(p.X - 50, p.Y), 50, 0.1);
    EXPECT_LE(p.Y, 1e-9);
    top = top || (std::fabs(p.X - 50) < 1e-9 && std::fabs(p.Y + 50) < 1e-9);
  }
  EXPECT_TRUE(top);
  // Radii too small for the chord are scaled up to fit it.
  const SvgRecord small = Only(Path("M0,0 A10,10 0 0 1 100,0"));
  ExpectPoints(small.Points, arc.Points, "radii 10");
  // The other sweep goes below the chord.
  const SvgRecord below = Only(Path("M0,0 A50,50 0 0 0 100,0"));
  for (const SvgPoint& p : below.Points) EXPECT_GE(p.Y, -1e-9);
}

TEST(SvgReader, ElementsGiveTheirPoints) {
  ExpectPoints(Only("<rect x=\"1\" y=\"2\" width=\"10\" height=\"5\"/>").Points,
               Pts({{1, 2}, {11, 2}, {11, 7}, {1, 7}}), "rect");
  const SvgRecord rounded = Only("<rect width=\"20\" height=\"10\" rx=\"3\" ry=\"3\"/>");
  EXPECT_EQ(rounded.Header.kind, 2);
  EXPECT_EQ(rounded.Points.size(), 4 * 16 + 1u);

  const SvgRecord circle = Only("<circle cx=\"10\" cy=\"20\" r=\"2mm\"/>");
  EXPECT_EQ(circle.Header.kind, 2);
  ASSERT_EQ(circle.Points.size(), 180u);
  EXPECT_NEAR(circle.Points.front().X - 10, 113.39, 0.01);
  EXPECT_NEAR(circle.Points.back().X, circle.Points.front().X, 1e-9);
  EXPECT_NEAR(circle.Points.back().Y, circle.Points.front().Y, 1e-9);

  EXPECT_EQ(Only("<ellipse cx=\"0\" cy=\"0\" rx=\"4\" ry=\"2\"/>").Points.size(), 180u);
  const SvgRecord line = Only("<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/>");
  EXPECT_EQ(line.Header.kind, 1);
  ExpectPoints(line.Points, Pts({{1, 2}, {3, 4}}), "line");
  const SvgRecord polyline = Only("<polyline points=\"0,0 10,10 20\"/>");
  EXPECT_EQ(polyline.Header.kind, 1);
  ExpectPoints(polyline.Points, Pts({{0, 0}, {10, 10}}), "polyline");
  EXPECT_EQ(Only("<polygon points=\"0 0 10 0 10 10\"/>").Header.kind, 2);
}

TEST(SvgReader, FramesStyleChildrenAndOnlyThem) {
  // A group's fill reaches its children only.
  SvgRecords read = ReadSvg(
      "<g fill=\"red\"><rect width=\"1\" height=\"1\"/></g>"
      "<rect width=\"1\" height=\"1\"/>");
  ASSERT_EQ(read.Records.size(), 2u);
  EXPECT_EQ(read.Records[0].Header.fillColor, kRed);
  EXPECT_EQ(read.Records[1].Header.fillColor, 0u);  // the default black

  // Nothing inside defs is drawn or styles what follows.
  read = ReadSvg(
      "<g fill=\"red\"><defs><g fill=\"blue\"><rect width=\"1\" height=\"1\"/></g>"
      "</defs><rect width=\"1\" height=\"1\"/></g>");
  ASSERT_EQ(read.Records.size(), 1u);
  EXPECT_EQ(read.Records[0].Header.fillColor, kRed);

  // An element's own style and transform, on top of its group's.
  read = ReadSvg(
      "<g transform=\"translate(10,0)\"><rect width=\"1\" height=\"1\" "
      "style=\"fill:#00ff00; stroke:blue\" stroke-width=\"0.4\" "
      "transform=\"scale(2)\"/></g>");
  ASSERT_EQ(read.Records.size(), 1u);
  const auto& h = read.Records[0].Header;
  EXPECT_EQ(h.fillColor, 0x00FF00u);
  EXPECT_EQ(h.strokeColor, 0xFF0000u);
  EXPECT_EQ(h.strokeWidth, 1);  // 0.4 rounds to 0, stored as 1
  EXPECT_EQ(h.penStyle, 0);
  ExpectPoints(read.Records[0].Points, Pts({{10, 0}, {12, 0}, {12, 2}, {10, 2}}), "transform");
  // A stroke is as wide as the transforms around it make it.
  EXPECT_EQ(Only("<g transform=\"scale(3) rotate(30)\"><line x2=\"1\" stroke=\"red\" "
                 "stroke-width=\"2\" transform=\"scale(0.5 2)\"/></g>")
                .Header.strokeWidth,
            6);

  // A hidden group keeps its children hidden.
  read = ReadSvg("<g display=\"none\"><rect display=\"inline\" width=\"1\" height=\"1\"/></g>");
  ASSERT_EQ(read.Records.size(), 1u);
  EXPECT_EQ(read.Records[0].Header.visible, 0);
}

// A use draws what it names, defined before or after it, moved by its x and y and taking its
// paint where the named element has none; a symbol's view box fills the use's width and height.
// What only references draw is not drawn where it stands.
TEST(SvgReader, UsesDrawWhatTheyName) {
  const SvgRecords read = ReadSvg(
      "<use href=\"#later\" x=\"10\" y=\"20\" fill=\"red\"/>"
      "<defs><rect id=\"square\" width=\"2\" height=\"2\" fill=\"#00ff00\"/></defs>"
      "<g transform=\"translate(100,0)\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"><use xlink:href=\"#square\" x=\"1\"/></g>"
      "<rect id=\"later\" width=\"1\" height=\"1\"/>"
      "<symbol id=\"icon\" viewBox=\"10 10 4 2\"><rect x=\"10\" y=\"10\" width=\"4\" "
      "height=\"2\"/></symbol><use href=\"#icon\" width=\"8\" height=\"8\"/>"
      "<clipPath><rect width=\"9\" height=\"9\"/></clipPath><use href=\"#none\"/>");
  ASSERT_EQ(read.Records.size(), 4u);
  EXPECT_EQ(read.Records[0].Header.fillColor, kRed);  // inherited from the use
  ExpectPoints(read.Records[0].Points, Pts({{10, 20}, {11, 20}, {11, 21}, {10, 21}}), "later");
  EXPECT_EQ(read.Records[1].Header.fillColor, 0x00FF00u);  // its own fill
  ExpectPoints(read.Records[1].Points, Pts({{101, 0}, {103, 0}, {103, 2}, {101, 2}}), "square");
  EXPECT_EQ(read.Records[2].Header.fillColor, 0u);  // the element itself, in black
  // Scaled by 2 to fit 8 units wide, centred in 8 units high.
  ExpectPoints(read.Records[3].Points, Pts({{0, 2}, {8, 2}, {8, 6}, {0, 6}}), "symbol");

  // A use inside what it names draws nothing, and one naming what is drawing it stops there:
  // "c" is drawn where it stands, through "b", and through "b" inside itself once.
  const SvgRecords cycles = ReadSvg(
      "<g id=\"a\"><rect width=\"1\" height=\"1\"/><use href=\"#a\"/></g>"
      "<g id=\"b\"><use href=\"#c\"/></g><g id=\"c\"><rect width=\"3\" height=\"3\"/>"
      "<use href=\"#b\"/></g>");
  EXPECT_EQ(cycles.Records.size(), 4u);
}

// Style sheets cascade as SVG has it: presentation attributes, then the rules by their
// specificity and order, then the style attribute, then what is marked important.
TEST(SvgReader, StyleSheetsCascade) {
  const SvgRecords read = ReadSvg(
      "<style>/* rules */ .a{fill:#00ff00} rect.a{fill:red} #b{fill:blue} .c .d{fill:red}"
      " g>.e{fill:red} .f{fill:red !important} @media print{.a{fill:blue}} .a:hover{fill:blue}"
      "</style>"
      "<rect class=\"x a\" fill=\"blue\" width=\"1\" height=\"1\"/>"
      "<circle class=\"a\" r=\"1\"/>"
      "<rect id=\"b\" class=\"a\" style=\"fill:#808080\" width=\"1\" height=\"1\"/>"
      "<g class=\"c\"><g><rect class=\"d e\" width=\"1\" height=\"1\"/></g></g>"
      "<rect class=\"f\" style=\"fill:blue\" width=\"1\" height=\"1\"/>"
      "<rect style=\"fill: blue !important; fill:red\" width=\"1\" height=\"1\"/>");
  const std::uint32_t expected[] = {kRed, 0x00FF00u, 0x808080u, kRed, kRed, 0xFF0000u};
  ASSERT_EQ(read.Records.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(read.Records[i].Header.fillColor, expected[i]) << i;
}

// Only a stroke draws a line: a shape without one after a stroked one is not outlined.
TEST(SvgReader, PenStyleFollowsTheStrokeAlone) {
  const SvgRecords read = ReadSvg(
      "<line x2=\"1\"/><rect width=\"1\" height=\"1\" stroke=\"red\"/><line x2=\"1\"/>"
      "<rect width=\"1\" height=\"1\"/><rect width=\"1\" height=\"1\" fill=\"none\"/>");
  ASSERT_EQ(read.Records.size(), 5u);
  const uint8_t expected[] = {5, 0, 5, 5, 5};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(read.Records[i].Header.penStyle, expected[i]) << i;
  EXPECT_EQ(read.Records[4].Header.noFill, 1);
}

// Opacity is kept beside the colour, for the device to compose the shape over what lies
// beneath: the colour itself stays as written.
TEST(SvgReader, OpacityIsKeptBesideTheColour) {
  const SvgRecords read = ReadSvg(
      "<rect width=\"1\" height=\"1\" fill=\"#000080\" opacity=\"0.5\"/>"
      "<rect width=\"1\" height=\"1\" fill=\"white\" fill-opacity=\"0\" stroke=\"red\"/>"
      "<rect width=\"1\" height=\"1\" fill=\"red\" opacity=\"7\" stroke-opacity=\"-1\"/>"
      "<g opacity=\"0.5\"><g><rect width=\"1\" height=\"1\" style=\"opacity:50%\""
      " fill-opacity=\"0.5\" stroke-opacity=\"0.8\"/></g></g>");
  ASSERT_EQ(read.Records.size(), 4u);
  const struct {
    std::uint32_t Fill;
    int FillAlpha;
    int StrokeAlpha;
  } expected[] = {{0x800000u, 128, 128},  // both take the element's opacity
                  {0xFFFFFFu, 0, 255},
                  {kRed, 255, 0},  // held within 0 .. 1
                  {0u, 32, 51}};  // the groups' opacity multiplies the element's
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(read.Records[i].Header.fillColor, expected[i].Fill) << i;
    EXPECT_EQ(read.Records[i].Header.fillAlpha, expected[i].FillAlpha) << i;
    EXPECT_EQ(read.Records[i].Header.strokeAlpha, expected[i].StrokeAlpha) << i;
  }
}

TEST(SvgReader, TextKeepsItsCharactersAndTheLastTspansAnchor) {
  SvgRecords read = ReadSvg(
      "<text x=\"1\" y=\"2\">first<tspan x=\"5\" y=\"6\">A</tspan>"
      "<tspan x=\"7\" y=\"8\" font-size=\"20\">Bé ° 東</tspan></text>");
  ASSERT_EQ(read.Records.size(), 1u);
  SvgRecord text = read.Records[0];
  EXPECT_EQ(text.Header.kind, 3);
  ExpectPoints(text.Points, Pts({{7, 8}}), "anchor");
  EXPECT_EQ(text.Text, "Bé ° 東");  // UTF-8 kept
  EXPECT_EQ(text.FontSize, 20);

  read = ReadSvg("<g font-size=\"30\"><text rotate=\"90\" x=\"1\">r</text></g>");
  ASSERT_EQ(read.Records.size(), 1u);
  EXPECT_DOUBLE_EQ(read.Records[0].Rotation, std::numbers::pi / 2);
  EXPECT_EQ(read.Records[0].FontSize, 10);  // font sizes are not inherited

  // A tspan outside any text or group has no frame and is ignored.
  read = ReadSvg("<tspan x=\"1\">loose</tspan><rect width=\"1\" height=\"1\"/>");
  ASSERT_EQ(read.Records.size(), 1u);
  EXPECT_EQ(read.Records[0].Header.kind, 2);
}

TEST(SvgReader, ViewBoxFromItsAttributeOrTheSize) {
  const struct {
    const char* Attributes;
    TSvgViewBox Expected;
  } cases[] = {
      {"viewBox=\"0 0 24 24\" width=\"99\"", {0, 0, 24, 24}},
      {"viewBox=\"-1.5 2 10.25 5\"", {-1.5, 2, 8.75, 7}},  // real numbers kept
      {"width=\"48\" height=\"2in\"", {0, 0, 48, 2880}},
      {"width=\"50%\"", {0, 0, 300, 600}},
      {"viewBox=\"0,0,10,10\"", {0, 0, 10, 10}},  // commas part the numbers too
      {"", {0, 0, 600, 600}},
  };
  for (const auto& c : cases) {
    const auto svg = LoadSvg(std::string("<svg ") + c.Attributes + "/>");
    EXPECT_EQ(svg->SVGViewBox(), c.Expected) << c.Attributes;
  }
  const auto noRoot = LoadSvg("<g><rect width=\"1\" height=\"1\"/></g>");
  EXPECT_EQ(noRoot->SVGViewBox(), TSvgViewBox{});
  const SvgRecords read = DecodeSvg(noRoot->Parser().DrawingList());
  EXPECT_FALSE(read.Ended);
  EXPECT_EQ(read.Records.size(), 1u);
}

TEST(SvgReader, MalformedDocumentsFailWithTheirReason) {
  const std::string bad = LoadError("<svg>\n<rect></svg>");
  EXPECT_EQ(bad.rfind("0090 ", 0), 0u) << bad;
  EXPECT_NE(bad.find("as line 2"), std::string::npos) << bad;

  const char* wrongFormat[] = {
      "<svg><path d=\"M.5 . 1\"/></svg>",  // a point without digits
      "<svg><path d=\"M1,1 L-\"/></svg>",   // a sign without digits
      "<svg><polygon points=\"1 2 x\"/></svg>",
      "<svg><rect style=\"fill\"/></svg>",    // a property without value
      "<svg><g transform=\"scale\"/></svg>",  // a transform without argument
      "<svg viewBox=\"0 0 a 1\"/>",
  };
  for (const char* document : wrongFormat) {
    const std::string message = LoadError(document);
    EXPECT_EQ(message.rfind("0034 ", 0), 0u) << document << ": " << message;
  }
  // Percent signs of the reason stay text.
  EXPECT_NE(LoadError("<svg><polygon points=\"5%\"/></svg>").find("5%"), std::string::npos);
  // Lengths of every element read with or without a unit.
  for (const char* document : {"<svg><ellipse rx=\"2mm\"/></svg>", "<svg><line x1=\"5%\"/></svg>",
                               "<svg><line x1=\"4px\" y2=\"1e1\"/></svg>"})
    EXPECT_EQ(LoadError(document), "loaded") << document;
}
