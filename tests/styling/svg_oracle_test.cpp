// SVG symbols drawn on the antialiased device against librsvg's rsvg-convert (skipped when the
// tool is missing): the interior pixels of every fixture must agree.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/foundation/scratch_folder.h"
#include "tests/styling/svg_oracle_support.h"
#include "tests/support/sweep_seed.h"

namespace {

using namespace svg_oracle;

// A random symbol of the shapes whose SVG rules matter: rounded rectangles with one radius or
// radii past half a side, paths of open and closed subpaths under either fill rule, some of
// them crossing themselves.
std::string RandomShapes(std::mt19937& _rng) {
  std::uniform_real_distribution<double> at(5, 95);
  const auto number = [&](double _v) {
    std::ostringstream s;
    s << static_cast<int>(_v);
    return s.str();
  };
  const char* colours[] = {"#d02020", "#2040c0", "#20a040", "#e0a000", "#8020a0"};
  std::ostringstream svg;
  const int shapes = 1 + static_cast<int>(_rng() % 3);
  for (int s = 0; s < shapes; ++s) {
    const char* colour = colours[_rng() % 5];
    if (_rng() % 3 == 0) {
      const double x = at(_rng) * 0.5, y = at(_rng) * 0.5;
      const double w = 10 + at(_rng) * 0.5, h = 10 + at(_rng) * 0.5;
      svg << "<rect x=\"" << number(x) << "\" y=\"" << number(y) << "\" width=\"" << number(w)
          << "\" height=\"" << number(h) << "\"";
      const double radius = 2 + at(_rng) * 0.4;  // at times past half a side
      switch (_rng() % 3) {
        case 0:
          svg << " rx=\"" << number(radius) << "\"";
          break;
        case 1:
          svg << " ry=\"" << number(radius) << "\"";
          break;
        default:
          svg << " rx=\"" << number(radius) << "\" ry=\"" << number(radius / 2) << "\"";
      }
      svg << " fill=\"" << colour << "\"/>\n";
      continue;
    }
    svg << "<path d=\"";
    const int subpaths = 1 + static_cast<int>(_rng() % 3);
    for (int p = 0; p < subpaths; ++p) {
      const int corners = 3 + static_cast<int>(_rng() % 3);
      for (int k = 0; k < corners; ++k)
        svg << (k == 0 ? "M" : " L") << number(at(_rng)) << " " << number(at(_rng));
      svg << (_rng() % 2 == 0 ? " Z " : " ");
    }
    svg << "\" fill=\"" << colour << "\"";
    if (_rng() % 3 != 0)
      svg << " fill-rule=\"" << (_rng() % 2 == 0 ? "evenodd" : "nonzero") << "\"";
    svg << "/>\n";
  }
  return svg.str();
}

// The shapes in a symbol of 100 units square whose view starts at (-_shift, -_shift).
std::string Framed(const std::string& _shapes, double _shift) {
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\""
      << -_shift << " " << -_shift << " 100 100\">\n"
      << _shapes << "</svg>\n";
  return svg.str();
}

}  // namespace

// Generated symbols drawn on both devices against rsvg-convert: 95 % of the interior pixels of
// each must agree, on a fresh draw and on the draws that once parted from rsvg (slivers a pixel
// wide drawn as lines, paths crossing themselves filled even-odd under nonzero, edges running
// back over themselves, a lobe a few hundredths of a pixel thin grown to a quarter of one by
// rounding its corners to whole pixels). The aliased device shows every pixel in or out: it is
// held on the pixels that rsvg's figure covers wholly or not at all, with all their neighbours.
TEST(SvgOracle, GeneratedSymbolsAgreeWithRsvg) {
  if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  ScratchFolder folder;
  constexpr int kDrawn = 96;
  // A symbol is centred on the middle of its anchor pixel, rsvg's picture on a corner of four:
  // rsvg draws a copy moved by half a pixel, so that both show the same figure.
  constexpr double kHalfPixel = 0.5 * 100 / kDrawn;
  const std::uint32_t kFailedOnce[] = {2, 4, 9, 16, 18, 2612461820, 2989256015};
  std::vector<std::uint32_t> seeds;
  if (!SweepSeedGiven()) seeds.assign(std::begin(kFailedOnce), std::end(kFailedOnce));
  seeds.push_back(SweepSeed());
  for (const std::uint32_t seed : seeds) {
    std::mt19937 rng(seed);
    std::vector<std::string> shapesOf, placed;
    for (int k = 0; k < 60; ++k) {
      shapesOf.push_back(RandomShapes(rng));
      placed.push_back(Framed(shapesOf.back(), kHalfPixel));
    }
    const std::string row = folder.File("symbols" + std::to_string(seed));
    const std::vector<QImage> drawn = RsvgInRow(placed, row + ".svg", row + ".png", kDrawn);
    double worst = 1, worstAliased = 1;
    for (int k = 0; k < 60; ++k) {
      const std::string& shapes = shapesOf[k];
      // Symbols are kept by their file's name: each draw writes its own.
      const std::string path =
          folder.File("symbol" + std::to_string(seed) + "_" + std::to_string(k) + ".svg");
      std::ofstream(path) << Framed(shapes, 0);
      const QImage& theirs = drawn[k];
      const double share = InteriorAgreement(theirs, DrawSymbol(path, kDrawn));
      const double aliased = InteriorAgreement(theirs, DrawSymbol<TGIS_GDI32>(path, kDrawn), 0);
      worst = std::min(worst, share);
      worstAliased = std::min(worstAliased, aliased);
      EXPECT_GE(share, kGoal) << "seed " << seed << ", symbol " << k << ":\n" << shapes;
      EXPECT_GE(aliased, kGoal) << "aliased, seed " << seed << ", symbol " << k << ":\n" << shapes;
    }
    std::cout << "[ oracle ] generated symbols of seed " << seed << ": the worst agrees on "
              << worst * 100 << " % of its interior pixels, on the aliased device "
              << worstAliased * 100 << " %\n";
  }
  GisSymbolList().Clear();
}

TEST(SvgOracle, FixturesAgreeWithRsvgOnInteriorPixels) {
  if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  const std::filesystem::path fixtures =
      std::filesystem::path(CORVAXA_SOURCE_DIR) / "tests/data/svg";
  ScratchFolder folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    if (entry.path().extension() != ".svg") continue;
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string reference = folder.File(name + ".png");
    const std::string command =
        "rsvg-convert -w 48 -h 48 -b white '" + entry.path().string() + "' -o '" + reference + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const QImage expected =
        QImage(QString::fromStdString(reference)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), QSize(kSize, kSize)) << name;
    const QImage actual = DrawSymbol(entry.path().string());

    int sampled = 0;
    int agreeing = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        if (!Interior(expected, x, y)) continue;
        ++sampled;
        if (Near(actual.pixel(x, y), expected.pixel(x, y), kTolerance)) ++agreeing;
      }
    ASSERT_GT(sampled, kSize * kSize / 4) << name;
    const double share = 1.0 * agreeing / sampled;
    std::cout << "[ oracle ] " << name << ": " << agreeing << " of " << sampled
              << " interior pixels agree (" << share * 100 << " %)\n";
    EXPECT_GE(share, kGoal) << name;
  }
  EXPECT_EQ(files, 17);
  GisSymbolList().Clear();
}
