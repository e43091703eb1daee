#pragma once

namespace formats {

// Installs what the raster subsystem lends the layer base: the reader of rectification files
// (".trn"), so that every layer opens with its rectification, and the raster layer classes
// ("ZQ-TIFF") with the picture and grid writers of the viewer's exports. Programs, tools and
// tests call it once at start-up, as they call RegisterVectorLayers; later calls do nothing.
void RegisterRasterLayers();

}  // namespace formats
