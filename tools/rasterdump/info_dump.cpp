#include "tools/rasterdump/info_dump.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "crs/coordinate_system.h"
#include "formats/raster/layer_pixel.h"
#include "formats/raster/raster_layers.h"
#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "viewer/layers/layer_registry.h"

int DumpRasterInfo(const std::string& _path) {
  formats::RegisterRasterLayers();
  std::unique_ptr<TGIS_LayerAbstract> layer = GisCreateLayer("", _path);
  auto* pixel = dynamic_cast<TGIS_LayerPixel*>(layer.get());
  if (!pixel) {
    std::fprintf(stderr, "rasterdump: %s: no raster layer reads this file\n", _path.c_str());
    return 2;
  }
  if (!GisFileExistsNoRaise(_path)) {
    std::fprintf(stderr, "rasterdump: %s: no such file\n", _path.c_str());
    return 2;
  }
  try {
    pixel->Open();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rasterdump: %s: %s\n", _path.c_str(), e.what());
    return 1;
  }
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
  return 0;
}
