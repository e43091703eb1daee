#include "tools/rasterdump/info_dump.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "crs/coordinate_system.h"
#include "formats/raster/layer_pixel.h"
#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "tools/rasterdump/raster_layer_open.h"

namespace {

// A corner of the picture where the layer puts it on its map, in gdalinfo's form.
void PrintCorner(const char* _name, const TGIS_LayerPixel& _layer, double _x, double _y) {
  const TGIS_Point p = _layer.BaseRotation() ? _layer.PlaneToMap({_x, _y}) : TGIS_Point{_x, _y};
  std::printf("%s (%s, %s)\n", _name, GisFloatToDotStr(p.X).c_str(),
              GisFloatToDotStr(p.Y).c_str());
}

}  // namespace

int DumpRasterInfo(const std::string& _path) {
  int exitCode = 0;
  const std::unique_ptr<TGIS_LayerPixel> pixel = OpenRasterLayer(_path, exitCode);
  if (!pixel) return exitCode;
  std::string info = pixel->FileInfo();
  for (size_t at; (at = info.find("\r\n")) != std::string::npos;) info.replace(at, 2, "\n");
  std::printf("%s\n", info.c_str());
  std::printf("size: %d x %d\n", pixel->BitWidth(), pixel->BitHeight());
  std::printf("bands: %d\n", pixel->BandsCount());
  std::printf("pages: %d\n", pixel->PagesCount());
  const TGIS_Extent& e = pixel->Extent();
  std::printf("extent: %s %s %s %s\n", GisFloatToDotStr(e.XMin).c_str(),
              GisFloatToDotStr(e.YMin).c_str(), GisFloatToDotStr(e.XMax).c_str(),
              GisFloatToDotStr(e.YMax).c_str());
  std::printf("epsg: %d\n", pixel->CS() ? pixel->CS()->EPSG() : 0);
  PrintCorner("Upper Left ", *pixel, e.XMin, e.YMax);
  PrintCorner("Lower Left ", *pixel, e.XMin, e.YMin);
  PrintCorner("Upper Right", *pixel, e.XMax, e.YMax);
  PrintCorner("Lower Right", *pixel, e.XMax, e.YMin);
  // A placement or system the file gave but could not be used is lost data as well.
  if (!pixel->DataFault().empty()) {
    std::fprintf(stderr, "rasterdump: %s: %s\n", _path.c_str(), pixel->DataFault().c_str());
    return 1;
  }
  return 0;
}
