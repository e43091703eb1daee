// Generated symbols whose paint reaches their shapes through view boxes away from the origin,
// opacity, `use` and style sheets, drawn on both devices against rsvg-convert (skipped when the
// tool is missing).
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tests/foundation/scratch_folder.h"
#include "tests/styling/svg_oracle_support.h"
#include "tests/styling/svg_styled_symbols.h"
#include "tests/support/sweep_seed.h"

using namespace svg_oracle;

// 95 % of the interior pixels of each symbol must agree with rsvg's, on the antialiased device,
// and on the aliased one on the pixels rsvg's figure covers wholly or not at all.
TEST(SvgStyledOracle, GeneratedSymbolsAgreeWithRsvg) {
  if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  ScratchFolder folder;
  constexpr int kDrawn = 96;
  constexpr int kSymbols = 40;
  // A symbol is centred on the middle of its anchor pixel, rsvg's picture on a corner of four:
  // rsvg draws a copy moved by half a pixel, so that both show the same figure.
  constexpr double kHalfPixel = 0.5 * 100 / kDrawn;
  const std::uint32_t seed = SweepSeed();
  std::mt19937 rng(seed);
  std::vector<StyledSymbol> symbols;
  std::vector<std::string> placed;
  for (int k = 0; k < kSymbols; ++k) {
    symbols.push_back(RandomStyledSymbol(rng, "s" + std::to_string(k)));
    placed.push_back(StyledDocument(symbols.back(), kHalfPixel));
  }
  const std::string row = folder.File("styled" + std::to_string(seed));
  const std::vector<QImage> drawn = RsvgInRow(placed, row + ".svg", row + ".png", kDrawn);
  double worst = 1, worstAliased = 1;
  for (int k = 0; k < kSymbols; ++k) {
    const std::string document = StyledDocument(symbols[k], 0);
    // Symbols are kept by their file's name: each draw writes its own.
    const std::string path =
        folder.File("styled" + std::to_string(seed) + "_" + std::to_string(k) + ".svg");
    std::ofstream(path) << document;
    const double share = InteriorAgreement(drawn[k], DrawSymbol(path, kDrawn));
    const double aliased = InteriorAgreement(drawn[k], DrawSymbol<TGIS_GDI32>(path, kDrawn), 0);
    worst = std::min(worst, share);
    worstAliased = std::min(worstAliased, aliased);
    EXPECT_GE(share, kGoal) << "seed " << seed << ", symbol " << k << ":\n" << document;
    EXPECT_GE(aliased, kGoal) << "aliased, seed " << seed << ", symbol " << k << ":\n" << document;
  }
  std::cout << "[ oracle ] styled symbols of seed " << seed << ": the worst agrees on "
            << worst * 100 << " % of its interior pixels, on the aliased device "
            << worstAliased * 100 << " %\n";
  GisSymbolList().Clear();
}
