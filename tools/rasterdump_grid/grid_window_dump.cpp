/*
 * Samples a grid layer over a window and prints the cells as text. The grid is filled with the
 * no-data value before the viewer opens the layer, GetGrid then writes into it, and printing
 * starts only once all that has succeeded, so a failure leaves standard output empty.
 */
#include "tools/rasterdump_grid/grid_window_dump.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "tools/rasterdump_grid/raster_layer_create.h"
#include "viewer/viewer.h"

namespace {

// Both fills the grid and is tested for when printing, so the exact float comparison holds for
// untouched cells.
constexpr float kNoData = -99999.0f;

}  // namespace

int DumpGridWindow(const std::string& _path, const TGIS_Extent& _window, int32_t _width,
                   int32_t _height, int32_t _crs) {
  TGIS_LayerPixel* pixel = nullptr;
  std::unique_ptr<TGIS_LayerAbstract> created = CreateRasterLayer(_path, pixel);
  if (!created) return 2;
  TGIS_GridArray grid;
  bool filled = false;
  try {
    // The grid is the caller's size, however large: memory that runs out is a refusal with a
    // message, never an abort.
    grid.assign(static_cast<size_t>(_height),
                TGIS_SingleArray(static_cast<size_t>(_width), kNoData));
    // The viewer opens the layer and, given a system, places it there.
    TGIS_Viewer viewer;
    if (_crs > 0) viewer.SetCSByEPSG(_crs);
    viewer.Add(std::move(created));
    // Asked only after Add, because the layer is not open before that.
    if (!pixel->IsGridImage()) {
      std::fprintf(stderr, "rasterdump: %s: no grid of values\n", _path.c_str());
      return 1;
    }
    pixel->RecalcProjectedExtent();
    pixel->Alive();
    filled = pixel->GetGrid(_window, grid);
  } catch (const std::bad_alloc&) {
    // Handled ahead of std::exception, its base class, which would otherwise catch it without
    // naming the grid's size.
    std::fprintf(stderr, "rasterdump: %s: a grid of %d x %d cells does not fit in memory\n",
                 _path.c_str(), _width, _height);
    return 1;
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "rasterdump: %s: %s\n", _path.c_str(), ex.what());
    return 1;
  }
  // An "empty" answer is still a result: the rows follow and the exit code is 0.
  std::printf("%d %d %s\n", _width, _height, filled ? "filled" : "empty");
  std::string line;
  for (const TGIS_SingleArray& row : grid) {
    line.clear();
    for (size_t x = 0; x < row.size(); ++x) {
      if (x > 0) line += ' ';
      if (row[x] == kNoData) {
        line += "nodata";
        continue;
      }
      char text[32];
      // The value is passed as a float, so 0.1f prints as 0.1; widened to double it would print as
      // 0.10000000149011612.
      line.append(text, std::to_chars(text, text + sizeof text, row[x]).ptr);
    }
    std::printf("%s\n", line.c_str());
  }
  return 0;
}
