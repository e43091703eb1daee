// The side files that place a written picture: the world file and the MapInfo raster table.

#include <cstdio>

#include "crs/coordinate_system.h"
#include "crs/mapinfo_clause.h"
#include "formats/raster/file_pixel.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"

namespace {

std::string Real(double _value) { return foundation::FloatToGeneralText(_value, 15); }

void SaveText(const std::string& _path, const std::string& _text) {
  GisSaveFileAtomically(_path, _text.data(), _text.size());
}

}  // namespace

void TGIS_FilePixel::WriteGeoreferenceFiles(const TGIS_Extent& _ext, const std::string& _worldExt,
                                            TGIS_CSCoordinateSystem* _cs) {
  const double px = (_ext.XMax - _ext.XMin) / FWidth;
  const double py = (_ext.YMax - _ext.YMin) / FHeight;
  // The world file names the centre of the upper-left pixel.
  const double left = _ext.XMin + px / 2;
  const double top = _ext.YMax - py / 2;
  const std::string base = GisPathWithoutExt(FPath);
  sideFiles.push_back(base + _worldExt);
  SaveText(base + _worldExt, Real(px) + "\r\n0\r\n0\r\n" + Real(-py) + "\r\n" +
                                                  Real(left) + "\r\n" + Real(top) + "\r\n");

  // The table ties the upper-left, upper-right and lower-right corners of the picture to their
  // pixel positions: a table's pixel positions count from the picture's corner, as MapInfo and
  // GDAL read them.
  const auto point = [](double _x, double _y, int32_t _col, int32_t _row, const char* _label) {
    return "  (" + Real(_x) + "," + Real(_y) + ") (" + std::to_string(_col) + "," +
           std::to_string(_row) + ") Label \"" + _label + "\"";
  };
  TGIS_CSCoordinateSystem unknown(0, "");
  const std::string clause = GisCSToMapInfoCoordSys(_cs != nullptr ? *_cs : unknown);
  const std::string table = "!table\r\n!version 300\r\n!charset WindowsLatin1\r\n\r\n"
                            "Definition Table\r\n  File \"" + GisExtractName(FPath) + "\"\r\n"
                            "  Type \"RASTER\"\r\n" +
                            point(_ext.XMin, _ext.YMax, 0, 0, "Pt1") + ",\r\n" +
                            point(_ext.XMax, _ext.YMax, FWidth, 0, "Pt2") + ",\r\n" +
                            point(_ext.XMax, _ext.YMin, FWidth, FHeight, "Pt3") + "\r\n" +
                            "  " + clause + " \r\n";
  sideFiles.push_back(base + ".tab");
  SaveText(base + ".tab", table);
}
