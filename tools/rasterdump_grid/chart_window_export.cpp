/*
 * Exports a window of one layer to a picture file through a temporary viewer. Failures, including
 * data lost while drawing, become a message and an exit code.
 */
#include "tools/rasterdump_grid/chart_window_export.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "tools/rasterdump_grid/raster_layer_create.h"
#include "viewer/viewer.h"

int ExportChartWindow(const std::string& _path, const std::string& _out,
                      const TGIS_Extent& _window, int32_t _width, int32_t _height, int32_t _crs) {
  TGIS_LayerPixel* pixel = nullptr;
  std::unique_ptr<TGIS_LayerAbstract> created = CreateRasterLayer(_path, pixel);
  if (!created) return 2;
  try {
    // The viewer opens the layer and, given a system, places it there.
    TGIS_Viewer viewer;
    // Zero means no code was given, and the viewer is then left without a set system.
    if (_crs > 0) viewer.SetCSByEPSG(_crs);
    viewer.Add(std::move(created));
    viewer.ExportToImage(_out, _window, _width, _height, 90, 0, 96);
    // `pixel` does not own the layer, which was handed to the viewer, so it is read while the
    // viewer is still in scope.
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
