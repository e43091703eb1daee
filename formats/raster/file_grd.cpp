/*
 * Gathers cell values in a FloatGridFile and puts a 56-byte header in front of them. The
 * constructor checks the size, has the base class fix the parameters and write the side files, and
 * creates the grid file that WriteGrid then fills. Complete, reached through FinalizeWrite or the
 * destructor, writes the header last, because the range of values depends on the cells placed.
 */
#include "formats/raster/file_grd.h"

#include <bit>
#include <cstdint>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace {

constexpr int32_t kMaxSide = 32767;

// Stores the low byte first and drops bits above 16, so 300 (0x012C) becomes 2C 01.
void Put16(uint8_t* _at, uint32_t _v) {
  _at[0] = static_cast<uint8_t>(_v);
  _at[1] = static_cast<uint8_t>(_v >> 8);
}

void PutDouble(uint8_t* _at, double _v) {
  const auto bits = std::bit_cast<uint64_t>(_v);
  for (int i = 0; i < 8; ++i) _at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

TGIS_FileGRD::TGIS_FileGRD() { PrepareCapabilities(); }

TGIS_FileGRD::TGIS_FileGRD(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                           int32_t _height)
    : TGIS_FileGRD(_path, _ext, _width, _height, kDefaultCompression, 0, kDefaultDpi, nullptr) {}

TGIS_FileGRD::TGIS_FileGRD(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                           int32_t _height, int32_t _compression, int32_t _subformat,
                           int32_t _dpi, TGIS_CSCoordinateSystem* _cs) {
  PrepareCapabilities();
  // The header counts cells in 16 bits.
  if (_width > kMaxSide || _height > kMaxSide)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BADPARAM),
                         std::to_string(_width) + " x " + std::to_string(_height), 0);
  // Runs after the size check, so a grid that is too large throws before any side file is written.
  Setup(_path, _ext, _width, _height, _compression, _subformat, _dpi, _cs);
  FPixelFormat = SubFormat().PixelFormat();
  cells =
      std::make_unique<raster::FloatGridFile>(FPath, FWidth, FHeight, kHeaderBytes, true, kBlank);
  WriteGeoreferenceFiles(_ext, ".GRW", _cs);
  writeMode = true;
}

TGIS_FileGRD::~TGIS_FileGRD() { CompleteOnDestruction(); }

void TGIS_FileGRD::PrepareCapabilities() {
  TGIS_FilePixel::PrepareCapabilities();
  FCapabilities.push_back(
      std::make_unique<TGIS_PixelCapabilities>(pfCustom, false, 0, gisCompressionTypeNone));
}

void TGIS_FileGRD::WriteGrid(int32_t _x, int32_t _y, const TGIS_GridArray& _grd) {
  // A writer that only lists capabilities has no cells, so the flag also guards the pointer.
  if (writeMode) cells->Place(_x, _y, _grd);
}

void TGIS_FileGRD::Complete() {
  // The header names the centres of the corner cells.
  const double dx = (FExtent.XMax - FExtent.XMin) / FWidth;
  const double dy = (FExtent.YMax - FExtent.YMin) / FHeight;
  double low = 0;
  double high = 0;
  cells->Range(low, high);
  uint8_t header[kHeaderBytes] = {'D', 'S', 'B', 'B'};
  Put16(header + 4, static_cast<uint32_t>(FWidth));
  Put16(header + 6, static_cast<uint32_t>(FHeight));
  // The centres lie half a cell inside the extent: X from 0 to 10 over 5 cells gives dx = 2 and
  // centres 1 and 9.
  PutDouble(header + 8, FExtent.XMin + dx / 2);
  PutDouble(header + 16, FExtent.XMax - dx / 2);
  PutDouble(header + 24, FExtent.YMin + dy / 2);
  PutDouble(header + 32, FExtent.YMax - dy / 2);
  PutDouble(header + 40, low);
  PutDouble(header + 48, high);
  cells->WriteHeader(header, sizeof header);
  cells->Commit();
}
