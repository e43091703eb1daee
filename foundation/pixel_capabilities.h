#pragma once

#include <cstdint>
#include <memory>

#include "foundation/pixel_format.h"
#include "foundation/shared_types.h"

// One pixel layout that a picture or grid writer can produce: its pixel format, whether it is the
// grey-scale variant, the writer's own sub-format number and the compression it uses.
class TGIS_PixelCapabilities {
 public:
  TGIS_PixelCapabilities(TPixelFormat _pixelformat, bool _grayscale, int32_t _subformat,
                         TGIS_CompressionType _compression);

  // An independent copy that the caller owns.
  std::unique_ptr<TGIS_PixelCapabilities> CreateCopy() const;

  TPixelFormat PixelFormat() const { return FPixelFormat; }
  bool GrayScale() const { return FGrayScale; }
  int32_t Subformat() const { return FSubformat; }
  TGIS_CompressionType Compression() const { return FCompression; }

 private:
  TPixelFormat FPixelFormat;
  bool FGrayScale;
  int32_t FSubformat;
  TGIS_CompressionType FCompression;
};
