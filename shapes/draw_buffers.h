#pragma once

#include <cmath>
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
  // point with a NaN coordinate has no pixel. Inline: every vertex drawn passes here.
  std::optional<TPoint> ToPixel(const TGIS_Point& _ptg) const {
    const double x = std::trunc((_ptg.X - extentXMin - viewport.X) * zoom);
    const double y = std::trunc((extentYMax - viewport.Y - _ptg.Y) * zoom);
    // Pixels and offsets well inside the range add without saturating (a NaN fails the test).
    constexpr double kPlain = 1 << 30;
    constexpr std::int32_t kPlainOffset = 1 << 30;
    if (std::fabs(x) < kPlain && std::fabs(y) < kPlain && offset.X < kPlainOffset &&
        offset.X > -kPlainOffset && offset.Y < kPlainOffset && offset.Y > -kPlainOffset)
      return TPoint{static_cast<std::int32_t>(x) + offset.X, static_cast<std::int32_t>(y) + offset.Y};
    return SaturatedPixel(x, y);
  }

 private:
  // ToPixel of truncated pixel coordinates outside the plain range, or NaN.
  std::optional<TPoint> SaturatedPixel(double _x, double _y) const;
};

// The screen buffers of one drawn shape: the points of all buffered parts one after another,
// the point count of each part, and per part whether it is drawn (1) or not (0).
struct DrawBuffers {
  std::vector<TPoint> points;
  std::vector<std::int32_t> parts;
  std::vector<std::uint8_t> holes;
};

}  // namespace shapes
