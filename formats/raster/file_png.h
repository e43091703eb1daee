#pragma once

#include <memory>

#include "formats/raster/file_pixel.h"
#include "foundation/pixel_buffer.h"

class TGIS_FileStream;
namespace foundation {
class AtomicFileSave;
}
namespace platform::image {
class PngRowEncoder;
}

// The PNG writer: sub-format 0 writes colour, 1 grey scale; the compression setting (0 .. 100)
// chooses zlib's effort. A row of tiles is held until it is complete and then compressed, so the
// whole picture never is; rows no tile reached stay black. The world file is ".PGW".
class TGIS_FilePNG : public TGIS_FilePixel {
 public:
  // Capabilities only.
  TGIS_FilePNG();
  TGIS_FilePNG(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
               int32_t _height);
  TGIS_FilePNG(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
               int32_t _height, int32_t _compression, int32_t _subformat, int32_t _dpi,
               TGIS_CSCoordinateSystem* _cs);
  ~TGIS_FilePNG() override;

  // Tiles come row of tiles after row of tiles; a tile above the row held is left out.
  void Write(int32_t _x, int32_t _y, const TGIS_PixelBuffer& _bmp) override;

 protected:
  void PrepareCapabilities() override;
  void Complete() override;

 private:
  // Compresses the rows held and black rows up to `_row`.
  void SendRowsBefore(int32_t _row);
  [[noreturn]] void WriteFailed() const;

  std::unique_ptr<foundation::AtomicFileSave> save;
  std::unique_ptr<TGIS_FileStream> fileStream;
  std::unique_ptr<platform::image::PngRowEncoder> encoder;
  // The row of tiles held: picture rows from bandTop on.
  TGIS_PixelBuffer band;
  int32_t bandTop = 0;
  // The first row not compressed yet.
  int32_t nextRow = 0;
};
