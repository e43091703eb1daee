#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "formats/raster/layer_pixel.h"

// The raster layer that reads `_path`, opened; null after a message on `_messages` when no
// raster layer reads the file, the file is missing or the layer cannot open it. `_exitCode` then
// holds the tool's exit code: 2 for a file it cannot take, 1 for one that fails to open. The layer
// is opened in `_dormantMode`.
std::unique_ptr<TGIS_LayerPixel> OpenRasterLayer(
    const std::string& _path, int& _exitCode,
    TGIS_LayerDormantMode _dormantMode = gisLayerDormantStandard, FILE* _messages = stderr);
