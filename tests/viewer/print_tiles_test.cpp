#include "viewer/print_tiles.h"

#include <gtest/gtest.h>

TEST(PrintTiles, PagesAreDrawnAtMostAtTheirModesResolution) {
  const struct {
    int ppi;
    bool draft;
    double factor;  // 1: drawn as it is
  } cases[] = {
      {600, true, 1.0 / 6}, {300, false, 1}, {600, false, 0.5}, {96, true, 1}, {200, true, 0.5},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(viewer::PrintScaleFactor(c.ppi, c.draft).value_or(1), c.factor)
        << c.ppi << (c.draft ? " draft" : "");
  }
  EXPECT_FALSE(viewer::PrintScaleFactor(300, false).has_value());
}

TEST(PrintTiles, NoLastTileIsNarrowerThan300Pixels) {
  const struct {
    int page, tile;
    double factor;
    int fitted;
  } cases[] = {
      {2900, 2700, 1, 1451},   // remainder 200: two tiles of half the page
      {5400, 2700, 1, 2700},   // exact
      {3100, 2700, 1, 2700},   // remainder 400 is wide enough
      {1000, 2700, 0.5, 1350}, // a tile wider than the page is scaled first
      {100, 2700, 1, 300},     // even a tiny page takes a 300-pixel tile
  };
  for (const auto& c : cases)
    EXPECT_EQ(viewer::FitTileSide(c.page, c.tile, c.factor), c.fitted) << c.page << " " << c.tile;
}
