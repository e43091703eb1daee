// SVG files are outside input: whatever they hold, loading gives a drawing or an EGIS_Exception
// ("0090" for XML that is not well-formed, "0034" for a drawing that cannot be read), and never
// reads another file or the network.
#include <gtest/gtest.h>

#include <string>

#include "foundation/exception.h"
#include "tests/drawing/recording_device.h"
#include "tests/styling/svg_records.h"
#include "tests/support/sweep_seed.h"

namespace {

// "loaded", or the number the load failed with.
std::string Outcome(std::string_view _document) {
  try {
    const auto svg = LoadSvg(_document);
    TGIS_RecordingGDI device;
    svg->Draw(device, {10, 10}, {0, 0}, 0.5, 0.8, 3, 0x0000FF, 0xFF0000);
    return "loaded";
  } catch (const EGIS_Exception& e) {
    return e.Message().substr(0, 4);
  }
}

// A small document with every kind of element and value the reader knows.
const char kSample[] =
    "<?xml version=\"1.0\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 48 48\" width=\"48\">\n"
    " <defs><linearGradient id=\"a\"/></defs>\n"
    " <g fill=\"#c33\" stroke=\"navy\" transform=\"translate(2,2) rotate(10 24 24)\">\n"
    "  <rect x=\"1\" y=\"1\" width=\"20\" height=\"10\" rx=\"2\"/>\n"
    "  <circle cx=\"30\" cy=\"12\" r=\"6\" style=\"fill:rgb(10,200,30);opacity:0.5\"/>\n"
    "  <ellipse cx=\"12\" cy=\"30\" rx=\"8\" ry=\"4\"/>\n"
    "  <path d=\"M30,30 c5,0 10,5 10,10 s-5,10 -10,10 q-5,0 -5,-5 t5,-5 a5,5 0 1 0 5,5 z\"/>\n"
    "  <polygon points=\"1,40 8,44 1,47\"/><polyline points=\"20 40 25 45 30 40\"/>\n"
    "  <line x1=\"0\" y1=\"0\" x2=\"48\" y2=\"48\" stroke-width=\"2\"/>\n"
    "  <text x=\"5\" y=\"20\" font-size=\"8\">Hi<tspan x=\"6\">there</tspan></text>\n"
    " </g>\n"
    "</svg>\n";

}  // namespace

TEST(SvgHostile, EntitiesAreNeitherExpandedWithoutBoundNorFetched) {
  // Each level names the one before it ten times.
  std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\">";
  for (char c = 'b'; c <= 'k'; ++c) {
    std::string refs;
    for (int i = 0; i < 10; ++i) refs += std::string("&") + static_cast<char>(c - 1) + ";";
    bomb += std::string("<!ENTITY ") + c + " \"" + refs + "\">";
  }
  bomb += "]><svg><text>&k;</text></svg>";
  const std::string bombOutcome = Outcome(bomb);
  EXPECT_TRUE(bombOutcome == "0090" || bombOutcome == "loaded") << bombOutcome;

  // An external entity and an external DTD are never read.
  const auto svg = LoadSvg(
      "<?xml version=\"1.0\"?><!DOCTYPE svg SYSTEM \"http://127.0.0.1:9/svg.dtd\" "
      "[<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<svg viewBox=\"0 0 9 9\"><text>start&x;end</text></svg>");
  const SvgRecords read = DecodeSvg(svg->Parser().DrawingList());
  ASSERT_EQ(read.Records.size(), 1u);
  EXPECT_EQ(read.Records[0].Text, "startend");
}

TEST(SvgHostile, NestingSizeAndPointCountAreCapped) {
  std::string nested = "<svg>";
  for (int i = 0; i < 100000; ++i) nested += "<g>";
  EXPECT_EQ(Outcome(nested), "0034");

  // Curves far larger than the flattening tolerance give thousands of points each.
  std::string curves = "<svg><path d=\"M0,0";
  for (int i = 0; i < 400; ++i) curves += " c0,1e6 1e6,1e6 1e6,0";
  curves += "\"/></svg>";
  EXPECT_EQ(Outcome(curves), "0034");

  // Uses of uses, each drawing ten of the level below: a few lines that would draw 10^9 groups.
  std::string uses = "<svg><defs><g id=\"l0\"/>";
  for (int level = 1; level <= 9; ++level) {
    uses += "<g id=\"l" + std::to_string(level) + "\">";
    for (int i = 0; i < 10; ++i) uses += "<use href=\"#l" + std::to_string(level - 1) + "\"/>";
    uses += "</g>";
  }
  uses += "</defs><use href=\"#l9\"/></svg>";
  EXPECT_EQ(Outcome(uses), "0034");

  // A style sheet of more rules than a symbol has, and one costlier to match than it is worth.
  std::string rules = "<svg><style>";
  for (int i = 0; i < 5000; ++i) rules += ".c" + std::to_string(i) + "{fill:red}";
  EXPECT_EQ(Outcome(rules + "</style></svg>"), "0034");
  std::string deep = "<svg><style>";
  for (int i = 0; i < 4000; ++i) deep += "g g g g g g g g g g g g g g g g g g g g rect{fill:red}";
  deep += "</style>";
  for (int i = 0; i < 200; ++i) deep += "<g>";
  for (int i = 0; i < 200; ++i) deep += "<rect/>";
  for (int i = 0; i < 200; ++i) deep += "</g>";
  EXPECT_EQ(Outcome(deep + "</svg>"), "0034");

  const std::string large = "<svg>" + std::string(17 * 1024 * 1024, ' ') + "</svg>";
  EXPECT_EQ(Outcome(large), "0034");

  // Out-of-range numbers reach the device held within its coordinates.
  EXPECT_EQ(Outcome("<svg viewBox=\"0 0 1e300 -1e300\"><path d=\"M1e308,1e308 L-1e308,0 "
                    "A1e308 1e-308 45 1 1 5e307,3 C1e308,1e308 0,0 1,1\" stroke=\"red\" "
                    "stroke-width=\"1e300\"/><text font-size=\"1e300\">x</text></svg>"),
            "loaded");
}

TEST(SvgHostile, TruncatedAndDamagedFilesFailCleanly) {
  const std::string sample = kSample;
  ASSERT_EQ(Outcome(sample), "loaded");
  for (size_t size = 0; size < sample.size(); size += 3) {
    const std::string outcome = Outcome(sample.substr(0, size));
    EXPECT_TRUE(outcome == "0090" || outcome == "0034" || outcome == "loaded") << size;
  }
  uint32_t seed = SweepSeed();
  for (int round = 0; round < 400; ++round) {
    std::string damaged = sample;
    for (int flips = 0; flips < 3; ++flips) {
      seed = seed * 1103515245u + 12345u;
      const size_t at = (seed >> 8) % damaged.size();
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << ((seed >> 4) % 8)));
    }
    const std::string outcome = Outcome(damaged);
    EXPECT_TRUE(outcome == "0090" || outcome == "0034" || outcome == "loaded") << round;
  }
}
