#include "tools/rasterdump/info_dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <exception>
#include <memory>

#include "crs/coordinate_system.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "formats/raster/layer_pixel.h"
#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection.h"
#include "geodesy/units.h"
#include "tools/rasterdump/raster_layer_open.h"

namespace {

// A corner of the picture where the layer puts it on its map, in gdalinfo's form.
void PrintCorner(FILE* _out, const char* _name, const TGIS_LayerPixel& _layer, double _x,
                 double _y) {
  const TGIS_Point p = _layer.BaseRotation() ? _layer.PlaneToMap({_x, _y}) : TGIS_Point{_x, _y};
  std::fprintf(_out, "%s (%s, %s)\n", _name, GisFloatToDotStr(p.X).c_str(),
               GisFloatToDotStr(p.Y).c_str());
}

// The picture's centre in the file's units and, when its system is known, in decimal degrees of
// the system's own geographic system (longitude from its prime meridian), as gdalinfo gives it.
void PrintCentre(FILE* _out, TGIS_LayerPixel& _layer, const TGIS_Extent& _extent) {
  const TGIS_Point plane{(_extent.XMin + _extent.XMax) / 2, (_extent.YMin + _extent.YMax) / 2};
  const TGIS_Point p = _layer.BaseRotation() ? _layer.PlaneToMap(plane) : plane;
  std::optional<TGIS_Point> geographic;  // radians on the system's datum, from Greenwich
  TGIS_CSGeographicCoordinateSystem* geocs = nullptr;
  if (auto* projected = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(_layer.CS())) {
    geocs = projected->Geocs();
    const double factor = projected->Units()->Factor();
    TGIS_CSProjAbstract* projection = projected->Projection();
    const TGIS_Point q = projection->Unproject({p.X * factor, p.Y * factor});
    if (projection->Error() == GIS_CS_ERROR_NONE) geographic = q;
  } else if ((geocs = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(_layer.CS()))) {
    const double factor = geocs->Units()->Factor();
    geographic = TGIS_Point{p.X * factor + geocs->PrimeMeridian()->Longitude(), p.Y * factor};
  }
  std::string degrees;
  if (geographic) {
    constexpr double kDegrees = 180 / std::numbers::pi;
    double lon = (geographic->X - geocs->PrimeMeridian()->Longitude()) * kDegrees;
    lon = std::remainder(lon, 360.0);
    degrees = " (" + GisFloatToDotStr(lon) + ", " + GisFloatToDotStr(geographic->Y * kDegrees) + ")";
  }
  std::fprintf(_out, "Center (%s, %s)%s\n", GisFloatToDotStr(p.X).c_str(),
               GisFloatToDotStr(p.Y).c_str(), degrees.c_str());
}

}  // namespace

int DumpRasterInfo(const std::string& _path, FILE* _out, FILE* _messages) {
  int exitCode = 0;
  const std::unique_ptr<TGIS_LayerPixel> pixel =
      OpenRasterLayer(_path, exitCode, gisLayerDormantStandard, _messages);
  if (!pixel) return exitCode;
  std::string info = pixel->FileInfo();
  for (size_t at; (at = info.find("\r\n")) != std::string::npos;) info.replace(at, 2, "\n");
  std::fprintf(_out, "%s\n", info.c_str());
  std::fprintf(_out, "size: %d x %d\n", pixel->BitWidth(), pixel->BitHeight());
  std::fprintf(_out, "bands: %d\n", pixel->BandsCount());
  std::fprintf(_out, "pages: %d\n", pixel->PagesCount());
  const TGIS_Extent& e = pixel->Extent();
  std::fprintf(_out, "extent: %s %s %s %s\n", GisFloatToDotStr(e.XMin).c_str(),
               GisFloatToDotStr(e.YMin).c_str(), GisFloatToDotStr(e.XMax).c_str(),
               GisFloatToDotStr(e.YMax).c_str());
  std::fprintf(_out, "epsg: %d\n", pixel->CS() ? pixel->CS()->EPSG() : 0);
  PrintCorner(_out, "Upper Left ", *pixel, e.XMin, e.YMax);
  PrintCorner(_out, "Lower Left ", *pixel, e.XMin, e.YMin);
  PrintCorner(_out, "Upper Right", *pixel, e.XMax, e.YMax);
  PrintCorner(_out, "Lower Right", *pixel, e.XMax, e.YMin);
  PrintCentre(_out, *pixel, e);
  // A placement or system the file gave but could not be used is lost data as well.
  if (!pixel->DataFault().empty()) {
    std::fprintf(_messages, "rasterdump: %s: %s\n", _path.c_str(), pixel->DataFault().c_str());
    return 1;
  }
  return 0;
}

namespace {

// One file's answer, framed, on standard output; returns its exit code. Its two streams are held
// apart until it is done: the frame states their lengths.
int WriteFramedInfo(const std::string& _path) {
  char* output = nullptr;
  char* messages = nullptr;
  size_t outputBytes = 0;
  size_t messageBytes = 0;
  FILE* out = ::open_memstream(&output, &outputBytes);
  FILE* said = ::open_memstream(&messages, &messageBytes);
  const int code = out && said ? DumpRasterInfo(_path, out, said) : -1;
  if (out) std::fclose(out);
  if (said) std::fclose(said);
  if (code >= 0) {
    std::printf("exit %d, output %zu bytes, messages %zu bytes: %s\n", code, outputBytes,
                messageBytes, _path.c_str());
    std::fwrite(output, 1, outputBytes, stdout);
    std::fwrite(messages, 1, messageBytes, stdout);
  } else {
    std::fputs("rasterdump: cannot hold an answer in memory\n", stderr);
  }
  std::free(output);
  std::free(messages);
  return code >= 0 ? code : 2;
}

}  // namespace

int DumpRasterInfos(const std::vector<std::string>& _paths) {
  int worst = 0;
  for (const std::string& path : _paths) worst = std::max(worst, WriteFramedInfo(path));
  return worst;
}
