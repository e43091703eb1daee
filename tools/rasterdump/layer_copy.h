#pragma once

#include <string>

// rasterdump --copy IN OUT: opens IN through the registry of layer types and saves its picture at
// its own size, extent and coordinate system through the engine's raster writer of OUT's
// extension (the one the map export uses; a grid goes to a grid writer as values unless the
// extension is a picture format of the engine's own), with that writer's first layout, so that
// peers can read what the engine writes. Returns the exit code: 0 written; 1 the file was refused,
// the writer failed (nothing is left under OUT's name) or the layer lost data or could not use its
// placement or system while reading (the file is written all the same, and the layer's message
// goes to standard error); 2 no layer class reads IN, it cannot be opened, or no writer takes
// OUT's extension.
int CopyLayer(const std::string& _in, const std::string& _out);
