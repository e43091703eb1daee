#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/raster/file_pixel.h"
#include "formats/raster/tiff/tiff_lzw_compressor.h"

class TGIS_FileStream;
namespace foundation {
class AtomicFileSave;
}

// The GeoTIFF writer: a little-endian TIFF of 24-bit colour, 8- or 4-bit paletted (fixed
// palettes) or 1-bit pixels, stored plain in one strip or LZW-compressed (24-bit with the
// horizontal predictor) in one strip or in tiles of the caller's block size. The world file is
// ".TFW".
//
// Blocks come row of blocks after row of blocks, left to right, all of the first block's size,
// the block holding the bottom-right corner last. Plain rows go straight to their place; LZW
// tiles are numbered in the order they arrive; a single row of several blocks is collected and
// written as one strip. The directory and the georeference follow the image data.
class TGIS_FileTIFF : public TGIS_FilePixel {
 public:
  // Capabilities only.
  TGIS_FileTIFF();
  TGIS_FileTIFF(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                int32_t _height);
  TGIS_FileTIFF(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                int32_t _height, int32_t _compression, int32_t _subformat, int32_t _dpi,
                TGIS_CSCoordinateSystem* _cs);
  ~TGIS_FileTIFF() override;

  void Write(int32_t _x, int32_t _y, const TGIS_PixelBuffer& _bmp) override;

  // Where the image data begins: after the header, the two resolutions, the three bit counts
  // of colour and the Software text with its closing NUL (nine bytes), padded to an even offset.
  static constexpr uint32_t kOffsetXRes = 8;
  static constexpr uint32_t kOffsetYRes = 16;
  static constexpr uint32_t kOffsetBitsPerSample = 24;
  static constexpr uint32_t kOffsetSoftware = 30;
  static constexpr uint32_t kSoftwareBytes = 9;
  static constexpr uint32_t kOffsetStrip = 40;

 protected:
  void PrepareCapabilities() override;
  // `_column` is the block's first pixel column; `_count` the bytes of a block row.
  void WriteLine(const uint8_t* _buffer, int32_t _line, int32_t _column, int32_t _count) override;
  void Complete() override;

 private:
  struct DirectoryEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value;  // inline (a SHORT in the low half) or an offset
  };
  void WriteAt(int64_t _offset, const void* _data, int64_t _count);
  void Append(const void* _data, int64_t _count);
  uint32_t Position();
  void CollectBlock(int32_t _x);
  // Writes `_pixels` pixels of a 1- or 4-bit block row (packed from its first bit) at column
  // `_column` of image row `_line` of the plain strip, bit-exact where the block begins or ends
  // inside a byte.
  void WritePackedRow(const uint8_t* _row, int32_t _line, int32_t _column, int32_t _pixels);
  void WriteGeoKeys(std::vector<DirectoryEntry>& _entries);
  [[noreturn]] void WriteFailed() const;

  TGIS_CompressionType compression = gisCompressionTypeNone;
  TGIS_Extent writeExt{};
  bool isPalette = false;
  bool isTiled = false;
  // The block in the output pixel format.
  std::vector<uint8_t> convBmp;
  int32_t blockWidth = 0;
  int32_t blockHeight = 0;
  std::unique_ptr<foundation::AtomicFileSave> save;
  std::unique_ptr<TGIS_FileStream> fileStream;
  int64_t byteLineWidth = 0;
  int64_t byteTileWidth = 0;
  int64_t byteRTileWidth = 0;
  // A single row of several blocks, collected into one full-width strip.
  std::vector<uint8_t> workBmp;
  bool collecting = false;
  int32_t workIdx = 0;
  std::unique_ptr<TGIS_FileTIFFLZWCompRecord> lzwr;
  int32_t tileWidth = 0;
  int32_t tileLength = 0;
  int32_t tileRows = 0;
  int32_t tileColumns = 0;
  int32_t numberOfTiles = 0;
  int32_t currTile = 0;
  std::vector<uint32_t> tileOffsets;
  std::vector<uint32_t> tileBytes;
  bool finishTile = false;
  std::vector<uint8_t> rowWork;
  std::vector<uint8_t> packedRow;
};
