#pragma once

namespace formats {

// Registers the picture writers (".bmp", ".tif", ".png", ".jpg") and the grid writers (".flt",
// ".grd") with the viewer's exports. RegisterRasterLayers calls it.
void RegisterRasterWriterClasses();

}  // namespace formats
