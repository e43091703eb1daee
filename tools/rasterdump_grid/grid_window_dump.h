#pragma once

#include <cstdint>
#include <string>

#include "foundation/point.h"

// rasterdump FILE --values --window XMIN YMIN XMAX YMAX --size W H [--crs CODE]: the values a
// grid layer gives for a window as an in-memory grid import takes them (GetGrid into W x H cells
// that start as no data, -99999); with --crs, in the system of that EPSG code, through the warp
// when the layer's own system differs. The first line is "W H filled" or "W H empty" (GetGrid's
// answer), then one row a line from the north, each value in the shortest text that reads back
// to the same single-precision number, "nodata" for a cell left at -99999. Returns the exit
// code: 0 done, 1 the file was refused or the rendering failed, 2 no layer class reads the file.
int DumpGridWindow(const std::string& _path, const TGIS_Extent& _window, int32_t _width,
                   int32_t _height, int32_t _crs);
