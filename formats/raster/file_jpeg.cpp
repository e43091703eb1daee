/*
 * Copies tiles into one 24-bit picture in memory and compresses it in a single pass at the end.
 * The constructor writes the side files and allocates the picture, Write fills it in any order of
 * tiles, and Complete encodes the rows and saves the bytes through a temporary file. Memory use
 * therefore grows with the whole picture, not with the tile size.
 */
#include "formats/raster/file_jpeg.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "platform/image/jpeg_encoder.h"

TGIS_FileJPEG::TGIS_FileJPEG() { PrepareCapabilities(); }

TGIS_FileJPEG::TGIS_FileJPEG(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                             int32_t _height)
    : TGIS_FileJPEG(_path, _ext, _width, _height, kDefaultCompression, 0, kDefaultDpi, nullptr) {}

TGIS_FileJPEG::TGIS_FileJPEG(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                             int32_t _height, int32_t _compression, int32_t _subformat,
                             int32_t _dpi, TGIS_CSCoordinateSystem* _cs) {
  PrepareCapabilities();
  Setup(_path, _ext, _width, _height, _compression, _subformat, _dpi, _cs);
  // Setup leaves the format at 24 bits, so the chosen layout is taken only afterwards.
  FPixelFormat = SubFormat().PixelFormat();
  WriteGeoreferenceFiles(_ext, ".JGW", _cs);
  bmpObj = TGIS_PixelBuffer(FWidth, FHeight);
  writeMode = true;
}

TGIS_FileJPEG::~TGIS_FileJPEG() { CompleteOnDestruction(); }

void TGIS_FileJPEG::PrepareCapabilities() {
  TGIS_FilePixel::PrepareCapabilities();
  FCapabilities.push_back(
      std::make_unique<TGIS_PixelCapabilities>(pf24bit, false, 0, gisCompressionTypeJPEG));
  FCapabilities.push_back(
      std::make_unique<TGIS_PixelCapabilities>(pf8bit, true, 1, gisCompressionTypeJPEG));
}

void TGIS_FileJPEG::Write(int32_t _x, int32_t _y, const TGIS_PixelBuffer& _bmp) {
  // The tile is clipped to the picture on every side.
  const int32_t x0 = std::max(_x, 0);
  const int32_t y0 = std::max(_y, 0);
  const int32_t x1 = std::min(_x + _bmp.Width(), FWidth);
  const int32_t y1 = std::min(_y + _bmp.Height(), FHeight);
  // The picture has no width in a writer that only lists capabilities and after Complete has
  // released it.
  if (x1 <= x0 || y1 <= y0 || bmpObj.Width() == 0) return;
  // A pixel takes 3 bytes. A 256-pixel tile at _x = -10 has x0 = 0, so its first 30 bytes are
  // skipped and, if the picture is wide enough, 246 pixels are copied.
  for (int32_t y = y0; y < y1; ++y)
    std::memcpy(bmpObj.Row(y) + 3 * x0, _bmp.Row(y - _y) + 3 * (x0 - _x),
                static_cast<size_t>(3 * (x1 - x0)));
}

void TGIS_FileJPEG::Complete() {
  std::vector<uint8_t> bytes;
  try {
    // Setup allows a compression of 0, which is raised here to quality 1.
    platform::image::JpegRowEncoder encoder(FWidth, FHeight, std::max(1, FCompression),
                                            SubFormat().GrayScale(), FDpi);
    for (int32_t y = 0; y < FHeight; ++y)
      encoder.WriteRow(bmpObj.Row(y), static_cast<size_t>(bmpObj.Stride()));
    bytes = encoder.Finish();
  } catch (const std::runtime_error&) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), FPath, 0);
  }
  // Nothing touches the target until the whole picture has been encoded, so an encoding failure
  // leaves it unchanged.
  GisSaveFileAtomically(FPath, bytes.data(), bytes.size());
  bmpObj = TGIS_PixelBuffer();
}
