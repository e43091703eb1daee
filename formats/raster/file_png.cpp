/*
 * Compresses a picture as it arrives, holding one row of tiles at a time. Write copies tiles into
 * the band; a tile that starts below the band makes SendRowsBefore pass the finished rows to the
 * encoder, whose callback writes to the temporary file opened by the constructor. Complete sends
 * the remaining rows, ends the stream and commits the file. Because encoded rows cannot be
 * changed, tiles must come from top to bottom.
 */
#include "formats/raster/file_png.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "foundation/exception.h"
#include "foundation/file_save.h"
#include "foundation/file_stream.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "platform/image/png_encoder.h"

namespace {

// zlib's effort for a compression setting of 0 .. 100.
int ZlibLevel(int32_t _compression) { return (_compression * 9 + 50) / 100; }

}  // namespace

TGIS_FilePNG::TGIS_FilePNG() { PrepareCapabilities(); }

TGIS_FilePNG::TGIS_FilePNG(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                           int32_t _height)
    : TGIS_FilePNG(_path, _ext, _width, _height, kDefaultCompression, 0, kDefaultDpi, nullptr) {}

TGIS_FilePNG::TGIS_FilePNG(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                           int32_t _height, int32_t _compression, int32_t _subformat,
                           int32_t _dpi, TGIS_CSCoordinateSystem* _cs) {
  PrepareCapabilities();
  Setup(_path, _ext, _width, _height, _compression, _subformat, _dpi, _cs);
  FPixelFormat = SubFormat().PixelFormat();
  WriteGeoreferenceFiles(_ext, ".PGW", _cs);
  save = std::make_unique<foundation::AtomicFileSave>(FPath, foundation::FileBackup::None);
  fileStream = save->TakeFile();
  try {
    // The default compression of 90 gives zlib level (90 * 9 + 50) / 100 = 8. The callback uses
    // fileStream, which must therefore exist before the encoder and outlive its last write.
    encoder = std::make_unique<platform::image::PngRowEncoder>(
        FWidth, FHeight, SubFormat().GrayScale(), ZlibLevel(FCompression), FDpi,
        [this](const uint8_t* _data, size_t _size) {
          fileStream->WriteBuffer(_data, static_cast<int32_t>(_size));
        });
  } catch (const std::runtime_error&) {
    WriteFailed();
  }
  writeMode = true;
}

TGIS_FilePNG::~TGIS_FilePNG() { CompleteOnDestruction(); }

void TGIS_FilePNG::PrepareCapabilities() {
  TGIS_FilePixel::PrepareCapabilities();
  FCapabilities.push_back(
      std::make_unique<TGIS_PixelCapabilities>(pf24bit, false, 0, gisCompressionTypePNG));
  FCapabilities.push_back(
      std::make_unique<TGIS_PixelCapabilities>(pf8bit, true, 1, gisCompressionTypePNG));
}

void TGIS_FilePNG::WriteFailed() const {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), FPath, 0);
}

void TGIS_FilePNG::Write(int32_t _x, int32_t _y, const TGIS_PixelBuffer& _bmp) {
  // Rows above bandTop may already be compressed, so a tile starting there is dropped whole; as
  // bandTop starts at 0, so is one with a negative _y.
  if (!writeMode || _bmp.Width() <= 0 || _bmp.Height() <= 0 || _y < bandTop) return;
  if (_y >= bandTop + band.Height() || band.Height() == 0) {
    // Must run before bandTop and band change, since it reads the old rows through them.
    SendRowsBefore(_y);
    bandTop = _y;
    // The first tile of a row sets the band's height: with 1024-row tiles in a picture 2500 high,
    // the third band starts at 2048 and has 452 rows.
    band = TGIS_PixelBuffer(FWidth, std::min(_bmp.Height(), FHeight - _y));
  }
  const int32_t x0 = std::max(_x, 0);
  const int32_t x1 = std::min(_x + _bmp.Width(), FWidth);
  const int32_t y1 = std::min(_y + _bmp.Height(), bandTop + band.Height());
  if (x1 <= x0) return;
  for (int32_t y = _y; y < y1; ++y)
    std::memcpy(band.Row(y - bandTop) + 3 * x0, _bmp.Row(y - _y) + 3 * (x0 - _x),
                static_cast<size_t>(3 * (x1 - x0)));
}

void TGIS_FilePNG::SendRowsBefore(int32_t _row) {
  _row = std::min(_row, FHeight);
  try {
    std::vector<uint8_t> black;
    // nextRow persists between calls, so each row is sent once and in order. With a band of rows 0
    // to 1023 and a next tile at 2048, rows 1024 to 2047 go out black.
    for (; nextRow < _row; ++nextRow) {
      const int32_t inBand = nextRow - bandTop;
      if (inBand >= 0 && inBand < band.Height()) {
        encoder->WriteRow(band.Row(inBand));
      } else {
        // The first resize fills the row with zeros; later ones change nothing.
        black.resize(static_cast<size_t>(3) * FWidth);
        encoder->WriteRow(black.data());
      }
    }
  } catch (const std::runtime_error&) {
    WriteFailed();
  }
}

void TGIS_FilePNG::Complete() {
  // Sends the last band and fills up with black rows, so the encoder gets all FHeight rows before
  // Finish.
  SendRowsBefore(FHeight);
  band = TGIS_PixelBuffer();
  try {
    encoder->Finish();
  } catch (const std::runtime_error&) {
    WriteFailed();
  }
  // The encoder goes first because its callback refers to the stream; the stream is then closed
  // before the commit replaces the target.
  encoder.reset();
  fileStream.reset();
  save->Commit();
}
