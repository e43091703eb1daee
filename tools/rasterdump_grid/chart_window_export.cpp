#include "tools/rasterdump_grid/chart_window_export.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/raster_layers.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/viewer.h"

int ExportChartWindow(const std::string& _path, const std::string& _out,
                      const TGIS_Extent& _window, int32_t _width, int32_t _height, int32_t _crs) {
  formats::RegisterRasterLayers();
  std::unique_ptr<TGIS_LayerAbstract> created = GisCreateLayer("", _path);
  auto* pixel = dynamic_cast<TGIS_LayerPixel*>(created.get());
  if (!pixel) {
    std::fprintf(stderr, "rasterdump: %s: no raster layer reads this file\n", _path.c_str());
    return 2;
  }
  created->SetPath(_path);
  try {
    // The viewer opens the layer and, given a system, places it there.
    TGIS_Viewer viewer;
    if (_crs > 0) viewer.SetCSByEPSG(_crs);
    viewer.Add(std::move(created));
    viewer.ExportToImage(_out, _window, _width, _height, 90, 0, 96);
    if (!pixel->DataFault().empty()) {
      std::fprintf(stderr, "rasterdump: %s: %s\n", _path.c_str(), pixel->DataFault().c_str());
      return 1;
    }
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "rasterdump: %s: %s\n", _path.c_str(), ex.what());
    return 1;
  }
  return 0;
}
