#pragma once

#include <optional>

namespace viewer {

// The scale at which a page of `_ppi` pixels per inch is drawn: at most 100 pixels per inch in
// draft mode, else at most 300; nothing when the page is drawn as it is.
std::optional<double> PrintScaleFactor(int _ppi, bool _draft);

// The side of the tiles that cover a page side of `_page` pixels, starting from `_tile` (scaled by
// `_factor` when it exceeds the page): a last tile is never narrower than 300 pixels.
int FitTileSide(int _page, int _tile, double _factor);

}  // namespace viewer
