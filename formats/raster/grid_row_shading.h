#pragma once

#include <cstdint>

#include "foundation/pixel_buffer.h"

namespace formats {

// Writes `_count` grid values as BGR pixels into `_buffer`: no-data cells in `_noDataColour`,
// the others in the colour `_ramp` gives them (called in order, so hill shading follows the
// row). Answers whether a no-data cell was met, which makes the picture transparent there.
template <typename Values, typename Ramp>
bool ShadeGridRow(const Values& _values, std::int64_t _first, std::int64_t _count, double _noData,
                  std::uint32_t _noDataColour, Ramp&& _ramp, std::uint8_t* _buffer) {
  bool sawNoData = false;
  for (std::int64_t k = 0; k < _count; ++k) {
    const float v = static_cast<float>(_values[static_cast<std::size_t>(_first + k)]);
    std::uint32_t colour;
    if (v == _noData) {
      colour = _noDataColour;
      sawNoData = true;
    } else {
      colour = _ramp(v);
    }
    const TGIS_PixelBGR p = TGIS_PixelBGR::FromRasterRGB(colour);
    _buffer[3 * k] = p.B;
    _buffer[3 * k + 1] = p.G;
    _buffer[3 * k + 2] = p.R;
  }
  return sawNoData;
}

}  // namespace formats
