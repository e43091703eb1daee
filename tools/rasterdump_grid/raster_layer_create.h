#pragma once

#include <memory>
#include <string>

#include "formats/raster/layer_pixel.h"

// The raster layer that reads `_path`, made with its path set but not opened (the viewer opens
// it when the layer is added), and `_pixel` pointing at it; null after a message on standard
// error when no raster layer reads the file.
std::unique_ptr<TGIS_LayerAbstract> CreateRasterLayer(const std::string& _path,
                                                      TGIS_LayerPixel*& _pixel);
