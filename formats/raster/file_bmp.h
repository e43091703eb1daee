#pragma once

#include <memory>

#include "formats/raster/file_pixel.h"

class TGIS_FileStream;
namespace foundation {
class AtomicFileSave;
}

// The BMP writer: an uncompressed 24-bit Windows bitmap, its rows stored from the bottom; each
// tile row goes straight to its place in the file, in whatever order tiles come, and what no
// tile reached stays black. The world file is ".BPW".
class TGIS_FileBMP : public TGIS_FilePixel {
 public:
  // Capabilities only.
  TGIS_FileBMP();
  TGIS_FileBMP(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
               int32_t _height);
  TGIS_FileBMP(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
               int32_t _height, int32_t _compression, int32_t _subformat, int32_t _dpi,
               TGIS_CSCoordinateSystem* _cs);
  ~TGIS_FileBMP() override;

  // The bytes before the pixels: the file header and the information header.
  static constexpr int64_t kHeaderBytes = 54;

 protected:
  void PrepareCapabilities() override;
  // `_offset` and `_count` in bytes of the picture row `_line` (0 at the top).
  void WriteLine(const uint8_t* _buffer, int32_t _line, int32_t _offset, int32_t _count) override;
  void Complete() override;

 private:
  void WriteAt(int64_t _offset, const void* _data, int32_t _count);

  std::unique_ptr<foundation::AtomicFileSave> save;
  std::unique_ptr<TGIS_FileStream> fileStream;
  int64_t rowBytes = 0;
};
