/*
 * Stores the four values describing one pixel layout and hands out heap copies of them.
 */
#include "foundation/pixel_capabilities.h"

TGIS_PixelCapabilities::TGIS_PixelCapabilities(TPixelFormat _pixelformat, bool _grayscale,
                                               int32_t _subformat,
                                               TGIS_CompressionType _compression)
    : FPixelFormat(_pixelformat),
      FGrayScale(_grayscale),
      FSubformat(_subformat),
      FCompression(_compression) {}

std::unique_ptr<TGIS_PixelCapabilities> TGIS_PixelCapabilities::CreateCopy() const {
  // The implicit copy constructor suffices, since the constructor takes each field by value.
  return std::make_unique<TGIS_PixelCapabilities>(*this);
}
