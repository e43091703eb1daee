// Splitting by a line and chaining edges into polygons against GEOS through shapely (Debian's
// python3): random polygons, holes included, cut by random lines give the pieces shapely's split
// gives, each valid, and the shuffled, partly reversed edges of random polygons chain back into
// them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/polygon_from_edges.h"
#include "random_shapes.h"
#include "tests/support/command_output.h"
#include "tests/support/sweep_seed.h"

namespace {

namespace fs = std::filesystem;
using geometry_test::RandomShapes;
using geometry_test::Ring;

const char* const kPython = "/usr/bin/python3";

bool HaveShapely() {
  return std::system((std::string(kPython) + " -c 'import shapely' >/dev/null 2>&1").c_str()) == 0;
}

std::string Number(double _value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", _value);
  return text;
}

std::string RingText(const Ring& _ring, bool _close) {
  std::string text = "(";
  for (size_t i = 0; i < _ring.size(); ++i)
    text += (i ? ", " : "") + Number(_ring[i].X) + " " + Number(_ring[i].Y);
  if (_close) text += ", " + Number(_ring[0].X) + " " + Number(_ring[0].Y);
  return text + ")";
}

// A polygon shape as WKT: its rings in order, a ring that holds the next ones as their shell.
std::string PolygonText(const std::vector<Ring>& _rings) {
  std::string text = "POLYGON (";
  for (size_t i = 0; i < _rings.size(); ++i) text += (i ? ", " : "") + RingText(_rings[i], true);
  return text + ")";
}

std::vector<Ring> RingsOf(const TGIS_Shape& _shape) {
  std::vector<Ring> rings;
  for (int part = 0; part < _shape.GetNumParts(); ++part) {
    Ring& ring = rings.emplace_back();
    for (int pos = 0; pos + 1 < _shape.GetPartSize(part); ++pos)
      ring.push_back(_shape.GetPoint(part, pos));
  }
  return rings;
}

// Shapely's verdicts on the cases, one per line.
std::vector<std::string> Verdicts(const std::vector<std::string>& _cases) {
  const fs::path file =
      fs::temp_directory_path() / ("corvaxa_shapely_" + std::to_string(::getpid()) + ".txt");
  {
    std::ofstream out(file);
    for (const std::string& c : _cases) out << c << "\n";
  }
  std::istringstream lines(test_support::CommandOutput(
      std::string(kPython) + " '" + CORVAXA_SOURCE_DIR + "/tests/geometry/shapely_compare.py' '" +
      file.string() + "' 2>&1"));
  fs::remove(file);
  std::vector<std::string> verdicts;
  for (std::string line; std::getline(lines, line);) verdicts.push_back(line);
  return verdicts;
}

void ExpectAllOk(const std::vector<std::string>& _cases) {
  const std::vector<std::string> verdicts = Verdicts(_cases);
  ASSERT_EQ(verdicts.size(), _cases.size()) << (verdicts.empty() ? "" : verdicts.front());
  for (size_t i = 0; i < verdicts.size(); ++i) EXPECT_EQ(verdicts[i], "ok") << _cases[i];
}

// A star around the origin, with a hole around `_holeCentre` (within 1 of the origin) when
// asked.
std::vector<Ring> RandomPolygon(RandomShapes& _random, bool _hole, TGIS_Point _holeCentre) {
  std::vector<Ring> rings{_random.Star({0, 0}, 5, 10, _random.Integer(5, 14))};
  if (_hole) {
    Ring hole = _random.Star(_holeCentre, 1.5, 3, _random.Integer(3, 8));
    std::reverse(hole.begin(), hole.end());
    rings.push_back(hole);
  }
  return rings;
}

std::vector<Ring> RandomPolygon(RandomShapes& _random, bool _hole) {
  const TGIS_Point centre{_random.Uniform(-1, 1), _random.Uniform(-1, 1)};
  return RandomPolygon(_random, _hole, centre);
}

// Every third line with a hole in its polygon ends inside the hole, after cutting pieces off or
// not: the stretch from the outer ring to the hole closes no piece and is dropped, as shapely
// drops it (the piece keeps its hole), where it once joined the hole to the outer ring by a slit.
TEST(SplitShapelyOracle, RandomPolygonsCutByRandomLines) {
  if (!HaveShapely()) GTEST_SKIP() << "python3-shapely is not installed";
  RandomShapes random(SweepSeed());
  std::vector<std::string> cases;
  for (int i = 0; i < 90; ++i) {
    const TGIS_Point holeCentre{random.Uniform(-1, 1), random.Uniform(-1, 1)};
    const std::vector<Ring> rings = RandomPolygon(random, i % 3 != 0, holeCentre);
    Ring chain{{-12, random.Uniform(-8, 8)}};
    for (int k = random.Integer(0, 3); k > 0; --k)
      chain.push_back({random.Uniform(-8, 8), random.Uniform(-8, 8)});
    chain.push_back(i % 3 == 2 ? holeCentre : TGIS_Point{12, random.Uniform(-8, 8)});
    auto polygon = geometry_test::Polygon(rings);
    auto cutter = geometry_test::Line({chain});
    TGIS_Topology engine;
    const auto pieces = engine.SplitByArc(polygon.get(), cutter.get());
    ASSERT_NE(pieces, nullptr);
    std::string text = "SPLIT|" + PolygonText(rings) + "|LINESTRING " + RingText(chain, false);
    for (const auto& piece : *pieces) text += "|" + PolygonText(RingsOf(*piece));
    cases.push_back(text);
  }
  ExpectAllOk(cases);
}

TEST(SplitShapelyOracle, ShuffledEdgesChainBackIntoTheirPolygon) {
  if (!HaveShapely()) GTEST_SKIP() << "python3-shapely is not installed";
  RandomShapes random(SweepSeed());
  std::vector<std::string> cases;
  for (int i = 0; i < 40; ++i) {
    const std::vector<Ring> rings = RandomPolygon(random, i % 2 == 1);
    std::vector<std::unique_ptr<TGIS_ShapeArc>> owned;
    for (const Ring& ring : rings) {
      // Each ring cut into edges of one to three segments.
      for (size_t start = 0; start < ring.size();) {
        const size_t length = std::min<size_t>(static_cast<size_t>(random.Integer(1, 3)),
                                               ring.size() - start);
        Ring edge(ring.begin() + static_cast<std::ptrdiff_t>(start),
                  ring.begin() + static_cast<std::ptrdiff_t>(start + length));
        edge.push_back(ring[(start + length) % ring.size()]);
        if (random.Coin()) std::reverse(edge.begin(), edge.end());
        owned.push_back(geometry_test::Line({edge}));
        start += length;
      }
    }
    std::shuffle(owned.begin(), owned.end(), random.random);
    std::vector<TGIS_Shape*> edges;
    for (const auto& edge : owned) edges.push_back(edge.get());
    const auto polygon =
        geometry::GisBuildPolygonFromEdges(edges, 0, nullptr, {}, false, -1, nullptr, true);
    ASSERT_NE(polygon, nullptr);
    cases.push_back("EQUAL|" + PolygonText(rings) + "|" + PolygonText(RingsOf(*polygon)));
  }
  ExpectAllOk(cases);
}

}  // namespace
