/*
 * Works out print scale and tile size with plain arithmetic on pixel counts.
 */
#include "viewer/print_tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace viewer {

namespace {

constexpr int kDraftPpi = 100;
constexpr int kFullPpi = 300;
constexpr int kNarrowestTile = 300;

}  // namespace

// 600 pixels per inch give 0.5, or about 0.167 as a draft.
std::optional<double> PrintScaleFactor(int _ppi, bool _draft) {
  if (_ppi > kDraftPpi && _draft) return static_cast<double>(kDraftPpi) / _ppi;
  if (_ppi <= kFullPpi) return std::nullopt;
  return static_cast<double>(kFullPpi) / _ppi;
}

int FitTileSide(int _page, int _tile, double _factor) {
  if (_tile > _page) _tile = static_cast<int>(std::lround(_tile * _factor));
  if (_tile <= 0) return std::max(_page, 1);
  const int n = _page / _tile;
  const int rest = std::abs(_page - n * _tile);
  // Page 1000 with tiles of 400 leaves 200, so the side becomes 334 and the last tile 332.
  if (rest > 0 && rest < kNarrowestTile)
    _tile = std::max(kNarrowestTile, static_cast<int>(std::lround(_page / (n + 1.0) + 1)));
  return _tile;
}

}  // namespace viewer
