#pragma once

#include <memory>

#include "formats/raster/file_pixel.h"
#include "foundation/pixel_buffer.h"

// The JPEG writer: the picture is collected whole in memory and compressed when the writer is
// completed. Sub-format 0 writes colour, 1 grey scale; the compression setting is the quality
// (at least 1). The world file is ".JGW".
class TGIS_FileJPEG : public TGIS_FilePixel {
 public:
  // Capabilities only.
  TGIS_FileJPEG();
  TGIS_FileJPEG(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                int32_t _height);
  TGIS_FileJPEG(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                int32_t _height, int32_t _compression, int32_t _subformat, int32_t _dpi,
                TGIS_CSCoordinateSystem* _cs);
  ~TGIS_FileJPEG() override;

  void Write(int32_t _x, int32_t _y, const TGIS_PixelBuffer& _bmp) override;

 protected:
  void PrepareCapabilities() override;
  void Complete() override;

 private:
  TGIS_PixelBuffer bmpObj;
};
