#pragma once

#include <cstdint>
#include <string>

#include "foundation/point.h"

// rasterdump FILE --export OUT --window XMIN YMIN XMAX YMAX --size W H [--crs CODE]: the layer on a
// chart in the system of that EPSG code (else in the layer's own), exported as the chart's
// picture export writes the window (widened to the proportions of W x H) into OUT, whose
// extension picks the writer; what the picture does not cover keeps the chart's white. Returns
// the exit code: 0 written; 1 the file was refused, the export failed (no OUT is left) or the
// layer lost data while drawing; 2 no layer class reads the file.
int ExportChartWindow(const std::string& _path, const std::string& _out,
                      const TGIS_Extent& _window, int32_t _width, int32_t _height, int32_t _crs);
