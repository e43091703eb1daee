// The readers of grid reference texts on arbitrary text: a position, or (1.7e308, 1.7e308) with
// Error 100; a position read is written again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "geodesy/projection_list.h"
#include "geodesy/projections/grid_reference.h"

namespace {

std::unique_ptr<TGIS_CSProjGridAbstract> Grid(int _code) {
  auto copy = GisCSProjList()->ByEPSG(_code)->CreateCopy();
  return std::unique_ptr<TGIS_CSProjGridAbstract>(
      dynamic_cast<TGIS_CSProjGridAbstract*>(copy.release()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<TGIS_CSProjGridAbstract> grids[] = {Grid(810123), Grid(810124),
                                                                   Grid(810125)};
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& grid : grids) {
    const TGIS_Point p = grid->UnprojectedTxt(text);
    if (p.X == GIS_PROJ_INVALID && p.Y == GIS_PROJ_INVALID) {
      if (grid->Error() != GIS_PROJ_ERROR_DOMAIN) std::abort();
      continue;
    }
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) std::abort();
    grid->ProjectedTxt(p, 3);
  }
  return 0;
}
