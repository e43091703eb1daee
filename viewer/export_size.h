#pragma once

#include <cstdint>

#include "foundation/point.h"
#include "platform/gdi/screen_geometry.h"

namespace viewer {

// The largest picture or grid an export writes: a side and a cell count beyond these are refused
// before the writer is made.
inline constexpr int32_t kMaxExportSide = 32767;
inline constexpr int64_t kMaxExportCells = int64_t{1} << 28;
// The side of an export whose size is not given at all.
inline constexpr int32_t kDefaultExportSide = 1024;

// The size of an export of `_extent`: both sides 0 make it 1024 pixels tall; a side of 0 follows
// the extent's proportions. Raises EGIS_Exception ("0110 ..." naming the size) for a negative
// side, a side that cannot be derived, or a size beyond the caps.
TSize ExportSize(int32_t _width, int32_t _height, const TGIS_Extent& _extent);

// `_extent` widened around its centre to the proportions of a `_width` x `_height` picture; a
// span of 0 is left out of the fitting, and an extent that cannot be fitted stays as it is.
TGIS_Extent ExtentForPicture(const TGIS_Extent& _extent, int32_t _width, int32_t _height);

}  // namespace viewer
