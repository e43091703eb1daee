#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/point.h"
#include "platform/gdi/screen_geometry.h"

// The most screen points one buffered part may hold before it is thinned further.
inline constexpr std::int32_t GisMaxDrawPoints = 1 << 27;

namespace shapes {

// The viewer's mapping of its map units to device pixels as the shape buffers use it (truncation
// toward zero; the viewer's own MapToScreen rounds).
struct ScreenMapping {
  double extentXMin = 0;
  double extentYMax = 0;
  TGIS_Point viewport{};
  double zoom = 1;
  TPoint offset{};

  // The pixel of a map point; coordinates beyond the 32-bit range saturate at its ends, and a
  // point with a NaN coordinate has no pixel.
  std::optional<TPoint> ToPixel(const TGIS_Point& _ptg) const;
};

// The screen buffers of one drawn shape: the points of all buffered parts one after another,
// the point count of each part, and per part whether it is drawn (1) or not (0).
struct DrawBuffers {
  std::vector<TPoint> points;
  std::vector<std::int32_t> parts;
  std::vector<std::uint8_t> holes;
};

}  // namespace shapes
