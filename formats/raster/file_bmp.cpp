/*
 * Lays out the whole bitmap file as the writer is built: the world file, then the header, then a
 * last byte that gives the file its full length. After that each tile row goes to an offset worked
 * out from its line number alone. Every write passes through WriteAt, and Complete lets go of the
 * stream before it commits the file.
 */
#include "formats/raster/file_bmp.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "foundation/exception.h"
#include "foundation/file_save.h"
#include "foundation/file_stream.h"
#include "foundation/pixel_buffer.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace {

void Put16(uint8_t* _at, uint32_t _v) {
  _at[0] = static_cast<uint8_t>(_v);
  _at[1] = static_cast<uint8_t>(_v >> 8);
}

// Low byte first, whatever the machine's own order: 54 is stored as 36 00 00 00.
void Put32(uint8_t* _at, uint32_t _v) {
  for (int i = 0; i < 4; ++i) _at[i] = static_cast<uint8_t>(_v >> (8 * i));
}

}  // namespace

TGIS_FileBMP::TGIS_FileBMP() { PrepareCapabilities(); }

TGIS_FileBMP::TGIS_FileBMP(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                           int32_t _height)
    : TGIS_FileBMP(_path, _ext, _width, _height, kDefaultCompression, 0, kDefaultDpi, nullptr) {}

TGIS_FileBMP::TGIS_FileBMP(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                           int32_t _height, int32_t _compression, int32_t _subformat,
                           int32_t _dpi, TGIS_CSCoordinateSystem* _cs) {
  PrepareCapabilities();
  Setup(_path, _ext, _width, _height, _compression, _subformat, _dpi, _cs);
  rowBytes = TGIS_PixelBuffer::RowStride(FWidth);
  // rowBytes is 64-bit, so the product does not wrap before it is compared with the 32-bit limit.
  const int64_t fileBytes = kHeaderBytes + rowBytes * FHeight;
  // The sizes of the headers are 32-bit.
  if (FWidth <= 0 || FHeight <= 0 || fileBytes > static_cast<int64_t>(UINT32_MAX))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), FPath, 0);
  WriteGeoreferenceFiles(_ext, ".BPW", _cs);

  save = std::make_unique<foundation::AtomicFileSave>(FPath, foundation::FileBackup::None);
  fileStream = save->TakeFile();
  // Bytes not set below stay zero, among them the compression field at 30, where zero means
  // uncompressed.
  uint8_t header[kHeaderBytes] = {'B', 'M'};
  Put32(header + 2, static_cast<uint32_t>(fileBytes));
  Put32(header + 10, static_cast<uint32_t>(kHeaderBytes));
  Put32(header + 14, 40);
  Put32(header + 18, static_cast<uint32_t>(FWidth));
  // A positive height: rows from the bottom, as every reader takes them.
  Put32(header + 22, static_cast<uint32_t>(FHeight));
  Put16(header + 26, 1);
  Put16(header + 28, 24);
  Put32(header + 34, static_cast<uint32_t>(rowBytes * FHeight));
  // Dots per inch to dots per metre, rounded: 96 / 0.0254 is 3779.53, stored as 3780.
  const auto perMetre = static_cast<uint32_t>(FDpi / 0.0254 + 0.5);
  Put32(header + 38, perMetre);
  Put32(header + 42, perMetre);
  WriteAt(0, header, sizeof header);
  // The file has its whole size from the start: rows never written read as black.
  const uint8_t zero = 0;
  WriteAt(fileBytes - 1, &zero, 1);
  writeMode = true;
}

// This call belongs here: once a base destructor runs, save and fileStream are gone and virtual
// calls no longer reach this class.
TGIS_FileBMP::~TGIS_FileBMP() { CompleteOnDestruction(); }

void TGIS_FileBMP::PrepareCapabilities() {
  TGIS_FilePixel::PrepareCapabilities();
  FCapabilities.push_back(
      std::make_unique<TGIS_PixelCapabilities>(pf24bit, false, 0, gisCompressionTypeNone));
}

void TGIS_FileBMP::WriteAt(int64_t _offset, const void* _data, int32_t _count) {
  try {
    fileStream->SetPosition(_offset);
    fileStream->WriteBuffer(_data, _count);
  } catch (const std::exception&) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), FPath, 0);
  }
}

void TGIS_FileBMP::WriteLine(const uint8_t* _buffer, int32_t _line, int32_t _offset,
                             int32_t _count) {
  if (!writeMode || _count <= 0 || _offset < 0 || _line < 0 || _line >= FHeight) return;
  // The tile's rows are blue, green, red, as the file's are.
  const int32_t count = static_cast<int32_t>(std::min<int64_t>(_count, 3 * int64_t{FWidth} - _offset));
  // With FWidth 10, 12 bytes from offset 24 are cut to the 6 left of the row's 30.
  if (count <= 0) return;
  WriteAt(kHeaderBytes + (FHeight - 1 - _line) * rowBytes + _offset, _buffer, count);
}

void TGIS_FileBMP::Complete() {
  fileStream.reset();
  save->Commit();
}
