// The TIFF writer's image data: the file's prefix, blocks converted to the output format, and
// rows written plain at their place or LZW-compressed strip by strip or tile by tile.

#include "formats/raster/tiff/file_tiff.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "formats/raster/fixed_palettes.h"
#include "foundation/exception.h"
#include "foundation/file_save.h"
#include "foundation/file_stream.h"
#include "foundation/pixel_buffer.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace {

// An ASCII value ends in NUL, as TIFF readers require.
constexpr char kSoftware[] = "Halvorix";

// Stores the low byte first whatever the host's byte order, as the header's II mark promises: 300
// goes out as 44, 1.
void Put16(uint8_t* _at, uint16_t _v) {
  _at[0] = static_cast<uint8_t>(_v);
  _at[1] = static_cast<uint8_t>(_v >> 8);
}

void Put32(uint8_t* _at, uint32_t _v) {
  for (int i = 0; i < 4; ++i) _at[i] = static_cast<uint8_t>(_v >> (8 * i));
}

}  // namespace

TGIS_FileTIFF::TGIS_FileTIFF() { PrepareCapabilities(); }

TGIS_FileTIFF::TGIS_FileTIFF(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                             int32_t _height)
    : TGIS_FileTIFF(_path, _ext, _width, _height, kDefaultCompression, 0, kDefaultDpi, nullptr) {}

// Pixel format and compression come from the subformat in force after Setup, not straight from the
// arguments. A failure throws out of the constructor, so the destructor does not run for a
// half-built writer.
TGIS_FileTIFF::TGIS_FileTIFF(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                             int32_t _height, int32_t _compression, int32_t _subformat,
                             int32_t _dpi, TGIS_CSCoordinateSystem* _cs) {
  PrepareCapabilities();
  Setup(_path, _ext, _width, _height, _compression, _subformat, _dpi, _cs);
  compression = SubFormat().Compression();
  writeExt = _ext;
  FPixelFormat = SubFormat().PixelFormat();
  byteLineWidth = PixelRowBytes(FPixelFormat, FWidth);
  WriteGeoreferenceFiles(_ext, ".TFW", _cs);

  save = std::make_unique<foundation::AtomicFileSave>(FPath, foundation::FileBackup::None);
  try {
    fileStream = save->TakeFile();
    // The prefix ends exactly at kOffsetStrip, so once it is written the stream stands at byte 40,
    // where the first LZW data is appended and row 0 of a plain image begins.
    uint8_t prefix[kOffsetStrip] = {'I', 'I', 42, 0};
    // Bytes 4 to 7 hold the directory's offset, which Complete overwrites once the directory has
    // its place.
    Put32(prefix + 4, 8);
    // A resolution is a fraction of two 32-bit numbers, here tenths over ten: 96 dpi is stored as
    // 960 / 10.
    const uint32_t dpi = static_cast<uint32_t>(FDpi) * 10;
    for (const uint32_t at : {kOffsetXRes, kOffsetYRes}) {
      Put32(prefix + at, dpi);
      Put32(prefix + at + 4, 10);
    }
    for (uint32_t i = 0; i < 3; ++i) Put16(prefix + kOffsetBitsPerSample + 2 * i, 8);
    static_assert(sizeof kSoftware == kSoftwareBytes);
    std::memcpy(prefix + kOffsetSoftware, kSoftware, sizeof kSoftware);
    fileStream->WriteBuffer(prefix, sizeof prefix);
  } catch (const std::exception&) {
    WriteFailed();
  }
  // Write ignores blocks unless this is set; the capabilities-only constructor opens no stream and
  // does not set it.
  writeMode = true;
}

// The call belongs in this destructor: by the time the base's runs, the overrides and the members
// they use are gone.
TGIS_FileTIFF::~TGIS_FileTIFF() { CompleteOnDestruction(); }

void TGIS_FileTIFF::PrepareCapabilities() {
  TGIS_FilePixel::PrepareCapabilities();
  for (const TGIS_CompressionType c : {gisCompressionTypeNone, gisCompressionTypeLZW}) {
    // Plain formats are numbered 0 to 3 and LZW ones 100 to 103 in the order of the list below, so
    // LZW with 8-bit pixels is 101.
    const int32_t base = c == gisCompressionTypeNone ? 0 : 100;
    int32_t i = 0;
    for (const TPixelFormat f : {pf24bit, pf8bit, pf4bit, pf1bit})
      FCapabilities.push_back(std::make_unique<TGIS_PixelCapabilities>(f, false, base + i++, c));
  }
}

void TGIS_FileTIFF::WriteFailed() const {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), FPath, 0);
}

// Leaves the stream just behind the bytes written, so a later Append continues from there. The
// count is narrowed to 32 bits, so one call must stay below 2 GiB.
void TGIS_FileTIFF::WriteAt(int64_t _offset, const void* _data, int64_t _count) {
  if (_count <= 0) return;
  try {
    fileStream->SetPosition(_offset);
    fileStream->WriteBuffer(_data, static_cast<int32_t>(_count));
  } catch (const std::exception&) {
    WriteFailed();
  }
}

void TGIS_FileTIFF::Append(const void* _data, int64_t _count) {
  if (_count <= 0) return;
  try {
    fileStream->WriteBuffer(_data, static_cast<int32_t>(_count));
  } catch (const std::exception&) {
    WriteFailed();
  }
}

uint32_t TGIS_FileTIFF::Position() {
  // A classic TIFF addresses its first 4 GiB only.
  const int64_t at = fileStream->Position();
  // Callers that need no offset still call this for the check alone.
  if (at > static_cast<int64_t>(UINT32_MAX)) WriteFailed();
  return static_cast<uint32_t>(at);
}

// Converts the block into convBmp, then sends it row by row to WriteLine, or to CollectBlock while
// a single row of LZW blocks is being gathered. The first block also fixes the block size and the
// layout of the file.
void TGIS_FileTIFF::Write(int32_t _x, int32_t _y, const TGIS_PixelBuffer& _bmp) {
  if (!writeMode || _bmp.Width() <= 0 || _bmp.Height() <= 0) return;
  if (blockWidth == 0) {
    blockWidth = _bmp.Width();
    blockHeight = _bmp.Height();
    byteTileWidth = PixelRowBytes(FPixelFormat, blockWidth);
    convBmp.assign(static_cast<size_t>(byteTileWidth * blockHeight), 0);
  }
  // Blocks of another size than the first are taken as far as the first's size reaches.
  const int32_t w = std::min(blockWidth, _bmp.Width());
  for (int32_t r = 0; r < std::min(blockHeight, _bmp.Height()); ++r)
    ConvertPixelRow(_bmp.Row(r), w, FPixelFormat, convBmp.data() + r * byteTileWidth);

  if (collecting) {
    CollectBlock(_x);
    return;
  }
  // True for the first block only: either branch below leaves numberOfTiles above zero.
  if (lzwr == nullptr && numberOfTiles == 0) {
    isPalette = !FixedPalette(FPixelFormat).empty();
    if (compression == gisCompressionTypeLZW) {
      lzwr = std::make_unique<TGIS_FileTIFFLZWCompRecord>();
      currTile = 0;
      isTiled = true;
      tileWidth = blockWidth;
      tileLength = blockHeight;
      // Rounded up, so a partly filled last row counts: 600 rows in blocks of 256 give 855 / 256 =
      // 3.
      tileRows = (FHeight + blockHeight - 1) / blockHeight;
      tileColumns = (FWidth + blockWidth - 1) / blockWidth;
      if (tileRows == 1 && tileColumns > 1) {
        collecting = true;
        workBmp.assign(static_cast<size_t>(byteLineWidth * FHeight), 0);
        workIdx = 0;
        // One entry makes Complete describe a strip, although isTiled is already set.
        numberOfTiles = 1;
        tileOffsets.assign(1, 0);
        tileBytes.assign(1, 0);
        CollectBlock(_x);
        return;
      }
      numberOfTiles = tileRows * tileColumns;
      tileOffsets.assign(static_cast<size_t>(numberOfTiles), 0);
      tileBytes.assign(static_cast<size_t>(numberOfTiles), 0);
    } else {
      numberOfTiles = 1;
    }
  }
  // Plain rows and a single strip are cut to the image; tiles are written whole, as TIFF
  // tiles must be.
  const bool strip = compression != gisCompressionTypeLZW || numberOfTiles == 1;
  // At column 512 of a 600-pixel image a 256-pixel block keeps 88 pixels in a strip, but all 256
  // in a tile.
  const int32_t width = strip ? std::min(blockWidth, FWidth - _x) : blockWidth;
  const int32_t height = strip ? std::min(blockHeight, FHeight - _y) : blockHeight;
  if (width <= 0 || height <= 0) return;
  byteRTileWidth = PixelRowBytes(FPixelFormat, width);
  finishTile = false;
  for (int32_t i = 0; i < height; ++i) {
    // Must be set before the last row goes out, as WriteLine closes the LZW stream right after
    // compressing that row.
    if (compression == gisCompressionTypeLZW && i == height - 1) finishTile = true;
    WriteLine(convBmp.data() + i * byteTileWidth, _y + i, _x,
              static_cast<int32_t>(strip ? byteRTileWidth : byteTileWidth));
  }
}

// Copies the converted block into the full-width workBmp and, once the blocks span the image,
// sends the whole image through WriteLine as one strip. The bitwise branches only set bits, so
// they rely on workBmp starting out zeroed.
void TGIS_FileTIFF::CollectBlock(int32_t _x) {
  const int32_t width = std::min(blockWidth, FWidth - _x);
  if (width <= 0) return;
  const int64_t bytes = PixelRowBytes(FPixelFormat, width);
  const int64_t at = PixelRowBytes(FPixelFormat, _x);
  for (int32_t y = 0; y < std::min(blockHeight, FHeight); ++y) {
    uint8_t* dst = workBmp.data() + y * byteLineWidth + at;
    const uint8_t* src = convBmp.data() + y * byteTileWidth;
    if (FPixelFormat == pf1bit && _x % 8 != 0) {
      // Blocks that start inside a byte are moved bit by bit.
      for (int32_t x = 0; x < width; ++x)
        if (src[x / 8] & (0x80 >> (x % 8)))
          workBmp[static_cast<size_t>(y * byteLineWidth + (_x + x) / 8)] |=
              static_cast<uint8_t>(0x80 >> ((_x + x) % 8));
    } else if (FPixelFormat == pf4bit && _x % 2 != 0) {
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t v = (src[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
        workBmp[static_cast<size_t>(y * byteLineWidth + (_x + x) / 2)] |=
            static_cast<uint8_t>(v << ((_x + x) % 2 == 0 ? 4 : 0));
      }
    } else {
      std::memcpy(dst, src, static_cast<size_t>(bytes));
    }
  }
  // Counts the nominal block width, not the pixels copied: at 600 pixels, blocks of 256 give 256,
  // 512, 768, and the third triggers the writing.
  workIdx += blockWidth;
  if (workIdx < FWidth) return;
  collecting = false;
  byteRTileWidth = byteLineWidth;
  // With the strip as long as the image, WriteLine's row-in-tile is zero for row 0 alone, so the
  // compressor starts just once.
  tileLength = FHeight;
  finishTile = false;
  for (int32_t y = 0; y < FHeight; ++y) {
    if (y == FHeight - 1) finishTile = true;
    WriteLine(workBmp.data() + y * byteLineWidth, y, 0, static_cast<int32_t>(byteLineWidth));
  }
  workBmp.clear();
  workBmp.shrink_to_fit();
}

// Plain rows are placed by their line and column; LZW rows are appended at the stream's position,
// so the rows of one tile must come consecutively and in order. Channel swap and predictor work on
// a copy, leaving the caller's buffer as it was.
void TGIS_FileTIFF::WriteLine(const uint8_t* _buffer, int32_t _line, int32_t _column,
                              int32_t _count) {
  if (_count <= 0) return;
  rowWork.assign(_buffer, _buffer + _count);
  uint8_t* row = rowWork.data();
  if (FPixelFormat == pf24bit) {
    // Blocks hold blue, green, red; the file red, green, blue.
    for (int64_t i = 0; i + 2 < byteRTileWidth && i + 2 < _count; i += 3) std::swap(row[i], row[i + 2]);
    // Each byte becomes its difference from the same channel one pixel to the left, modulo 256.
    // Running from the end keeps row[i - 3] unchanged until it has been used: reds 10, 12, 15
    // become 10, 2, 3.
    if (compression == gisCompressionTypeLZW)
      for (int64_t i = _count - 1; i >= 3; --i) row[i] = static_cast<uint8_t>(row[i] - row[i - 3]);
  }
  if (compression != gisCompressionTypeLZW &&
      (FPixelFormat == pf1bit || FPixelFormat == pf4bit)) {
    WritePackedRow(row, _line, _column, std::min(blockWidth, FWidth - _column));
    return;
  }
  if (compression != gisCompressionTypeLZW) {
    const int64_t at = kOffsetStrip + PixelRowBytes(FPixelFormat, _column) +
                       static_cast<int64_t>(_line) * byteLineWidth;
    WriteAt(at, row, std::min<int64_t>(byteRTileWidth, _count));
    return;
  }
  const size_t tile = static_cast<size_t>(currTile);
  if (tile >= tileOffsets.size()) return;  // more blocks than the image holds
  const int32_t inTile = _line % tileLength;
  int32_t n;
  if (inTile == 0) {
    // Taken before the row is appended, so that it is the offset of the tile's first byte.
    tileOffsets[tile] = Position();
    n = lzwr->LZWCompress(row, _count, TGIS_FileTIFFLZWCompRecord::Start);
    tileBytes[tile] = static_cast<uint32_t>(n);
  } else {
    n = lzwr->LZWCompress(row, _count, TGIS_FileTIFFLZWCompRecord::Continue);
    tileBytes[tile] += static_cast<uint32_t>(n);
  }
  Append(lzwr->OutBuff().data(), n);
  if (finishTile) {
    // Finishing yields the compressor's remaining output, which belongs to this tile and counts in
    // its size.
    n = lzwr->LZWCompress(nullptr, 0, TGIS_FileTIFFLZWCompRecord::Finish);
    Append(lzwr->OutBuff().data(), n);
    tileBytes[tile] += static_cast<uint32_t>(n);
    ++currTile;
  }
  Position();
}

// Builds the bytes the pixels touch in packedRow and writes them in one go. For 12 one-bit pixels
// at column 10 the bits run from 10 to 22, so two bytes are written, beginning with the row's byte
// 1.
void TGIS_FileTIFF::WritePackedRow(const uint8_t* _row, int32_t _line, int32_t _column,
                                   int32_t _pixels) {
  if (_pixels <= 0) return;
  const int32_t bits = FPixelFormat == pf1bit ? 1 : 4;
  const int32_t mask = (1 << bits) - 1;
  const int64_t rowAt = kOffsetStrip + int64_t{_line} * byteLineWidth;
  const int64_t firstBit = int64_t{_column} * bits;
  const int64_t endBit = firstBit + int64_t{_pixels} * bits;
  const int64_t firstByte = firstBit / 8;
  packedRow.assign(static_cast<size_t>((endBit + 7) / 8 - firstByte), 0);
  // A block that starts or ends inside a byte shares it with its neighbour: what the neighbour
  // wrote there already is kept.
  const auto readBack = [&](size_t _index) {
    try {
      fileStream->SetPosition(rowAt + firstByte + static_cast<int64_t>(_index));
      // A byte the file does not hold yet counts as zero.
      if (fileStream->Read(&packedRow[_index], 1) != 1) packedRow[_index] = 0;
    } catch (const std::exception&) {
      WriteFailed();
    }
  };
  if (firstBit % 8 != 0) readBack(0);
  if (endBit % 8 != 0 && packedRow.size() > 1) readBack(packedRow.size() - 1);
  for (int32_t x = 0; x < _pixels; ++x) {
    const int32_t in = x * bits;
    const int32_t value = (_row[in / 8] >> (8 - bits - in % 8)) & mask;
    // The position counts from the first byte touched, not from the row's start: at column 10 with
    // one bit a pixel, pixel 0 goes to bit 2 of packedRow, a shift of 5.
    const int64_t out = firstBit - firstByte * 8 + in;
    const int32_t shift = 8 - bits - static_cast<int32_t>(out % 8);
    uint8_t& byte = packedRow[static_cast<size_t>(out / 8)];
    // Only this pixel's bits are cleared and set; the neighbour's bits read back above stay.
    byte = static_cast<uint8_t>((byte & ~(mask << shift)) | value << shift);
  }
  WriteAt(rowAt + firstByte, packedRow.data(), static_cast<int64_t>(packedRow.size()));
}
