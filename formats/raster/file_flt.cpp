/*
 * Writes a float grid as a cell file with a text header and a world file beside it. The
 * constructor opens the cell file and saves both companions at once, since they depend only on the
 * extent and the size. Tiles then go through WriteGrid to cells, which Complete commits.
 */
#include "formats/raster/file_flt.h"

#include <cmath>
#include <string>

#include "foundation/number_text.h"
#include "foundation/paths.h"

namespace {

// Below 2^24, so a float holds it exactly; HeaderText spells the same number out as text, and the
// two must change together.
constexpr float kNoData = -99999.0f;

std::string Real(double _value) { return foundation::FloatToGeneralText(_value, 15); }

// The header of a grid of `_width` x `_height` cells over `_ext`: one cell size when the cells are
// square, else one per axis.
std::string HeaderText(const TGIS_Extent& _ext, int32_t _width, int32_t _height) {
  const double dx = (_ext.XMax - _ext.XMin) / _width;
  const double dy = (_ext.YMax - _ext.YMin) / _height;
  std::string text = "ncols         " + std::to_string(_width) + "\r\n" +
                     "nrows         " + std::to_string(_height) + "\r\n" +
                     "xllcorner     " + Real(_ext.XMin) + "\r\n" +
                     "yllcorner     " + Real(_ext.YMin) + "\r\n";
  // The sizes come from divisions that round, so they are compared by ratio: at 30 units a cell, a
  // difference up to 3e-11 still counts as square.
  if (std::abs(dx - dy) <= 1e-12 * std::abs(dx))
    text += "cellsize      " + Real(dx) + "\r\n";
  else
    text += "xdim          " + Real(dx) + "\r\nydim          " + Real(dy) + "\r\n";
  return text + "NODATA_value  -99999\r\nbyteorder     LSBFIRST\r\n";
}

}  // namespace

TGIS_FileFLT::TGIS_FileFLT() { PrepareCapabilities(); }

TGIS_FileFLT::TGIS_FileFLT(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                           int32_t _height)
    : TGIS_FileFLT(_path, _ext, _width, _height, kDefaultCompression, 0, kDefaultDpi, nullptr) {}

TGIS_FileFLT::TGIS_FileFLT(const std::string& _path, const TGIS_Extent& _ext, int32_t _width,
                           int32_t _height, int32_t _compression, int32_t _subformat,
                           int32_t _dpi, TGIS_CSCoordinateSystem* _cs) {
  PrepareCapabilities();
  Setup(_path, _ext, _width, _height, _compression, _subformat, _dpi, _cs);
  FPixelFormat = SubFormat().PixelFormat();
  cells = std::make_unique<raster::FloatGridFile>(FPath, FWidth, FHeight, 0, false, kNoData);
  WriteGeoreferenceFiles(_ext, ".FLW", _cs);
  const std::string header = HeaderText(_ext, FWidth, FHeight);
  // The header takes the grid's name: "dem.flt" gets "dem.hdr".
  GisSaveFileAtomically(GisPathWithoutExt(FPath) + ".hdr", header.data(), header.size());
  writeMode = true;
}

TGIS_FileFLT::~TGIS_FileFLT() { CompleteOnDestruction(); }

void TGIS_FileFLT::PrepareCapabilities() {
  TGIS_FilePixel::PrepareCapabilities();
  FCapabilities.push_back(
      std::make_unique<TGIS_PixelCapabilities>(pfCustom, false, 0, gisCompressionTypeNone));
}

void TGIS_FileFLT::WriteGrid(int32_t _x, int32_t _y, const TGIS_GridArray& _grd) {
  // writeMode is set only after cells exists; a writer built for its capabilities alone has no
  // cells to place into.
  if (writeMode) cells->Place(_x, _y, _grd);
}

void TGIS_FileFLT::Complete() { cells->Commit(); }
