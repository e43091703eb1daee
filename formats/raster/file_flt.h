#pragma once

#include <memory>

#include "formats/raster/file_pixel.h"
#include "formats/raster/float_grid_file.h"

// The float grid writer: 32-bit little-endian cells, the northern row first, described by a
// header beside it (the path with ".hdr" for its extension) that places the grid and names its
// no-data value, -99999. Pictures are not written. The world file is ".FLW".
class TGIS_FileFLT : public TGIS_FilePixel {
 public:
  // Capabilities only.
  TGIS_FileFLT();
  TGIS_FileFLT(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
               int32_t _height);
  TGIS_FileFLT(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
               int32_t _height, int32_t _compression, int32_t _subformat, int32_t _dpi,
               TGIS_CSCoordinateSystem* _cs);
  ~TGIS_FileFLT() override;

  void WriteGrid(int32_t _x, int32_t _y, const TGIS_GridArray& _grd) override;

 protected:
  void PrepareCapabilities() override;
  void Complete() override;

 private:
  std::unique_ptr<raster::FloatGridFile> cells;
};
