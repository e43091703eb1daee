#pragma once

#include <string>

#include "formats/raster/file_pixel.h"
#include "viewer/raster_writers.h"

namespace platform {
struct GdalLibrary;
}

// The writer of last resort: a picture or a grid in any raster format GDAL can create, chosen by
// the path's extension among GDAL's drivers (loaded only when first asked). Pictures are three
// bands of bytes (red, green, blue), grids one band of 32-bit floats whose no-data value is
// -99999 (kept in GDAL's side file where the format cannot say it); both are placed by the
// extent and carry the coordinate system. The tiles gather in memory; completing hands them to
// the driver and saves each file it makes (the picture and its side files) in the target's
// folder.
class TGIS_FileGDAL : public TGIS_FilePixel {
 public:
  // Whether GDAL can be loaded and one of its drivers creates `_path`'s extension as `_kind`.
  static bool CanWrite(const std::string& _path, viewer::RasterWriterKind _kind);

  // Capabilities only.
  explicit TGIS_FileGDAL(viewer::RasterWriterKind _kind);
  // Raises EGIS_Exception (0036 ...) when no driver writes the path as `_kind`.
  TGIS_FileGDAL(viewer::RasterWriterKind _kind, const viewer::RasterWriterRequest& _request);
  ~TGIS_FileGDAL() override;

  void WriteGrid(int32_t _x, int32_t _y, const TGIS_GridArray& _grd) override;

 protected:
  void PrepareCapabilities() override;
  void WriteLine(const uint8_t* _buffer, int32_t _line, int32_t _offset, int32_t _count) override;
  void Complete() override;

 private:
  viewer::RasterWriterKind kind;
  const platform::GdalLibrary* gdal = nullptr;
  void* driver = nullptr;
  // The picture gathered in memory until completed.
  void* memory = nullptr;
};
