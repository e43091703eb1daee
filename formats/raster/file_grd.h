#pragma once

#include <memory>

#include "formats/raster/file_pixel.h"
#include "formats/raster/float_grid_file.h"

// The Surfer grid writer (binary, version 6): a header with the grid's size, the centres of its
// corner cells and its range of values, then 32-bit little-endian cells, the southern row first;
// cells without a value hold Surfer's blank, 1.70141e38. At most 32767 cells a side. Pictures
// are not written. The world file is ".GRW".
class TGIS_FileGRD : public TGIS_FilePixel {
 public:
  // Capabilities only.
  TGIS_FileGRD();
  TGIS_FileGRD(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
               int32_t _height);
  TGIS_FileGRD(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
               int32_t _height, int32_t _compression, int32_t _subformat, int32_t _dpi,
               TGIS_CSCoordinateSystem* _cs);
  ~TGIS_FileGRD() override;

  void WriteGrid(int32_t _x, int32_t _y, const TGIS_GridArray& _grd) override;

  static constexpr int64_t kHeaderBytes = 56;
  static constexpr float kBlank = 1.70141e38f;

 protected:
  void PrepareCapabilities() override;
  void Complete() override;

 private:
  std::unique_ptr<raster::FloatGridFile> cells;
};
