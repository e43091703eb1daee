#pragma once

#include <cstdint>
#include <string>

#include "foundation/point.h"

// rasterdump FILE: opens the file through the registry of layer types and writes its picture at
// its own size to standard output as binary PPM (8-bit RGB); a grid goes through the layer's
// default colouring. Returns the exit code: 0 written; 1 the file was refused, the picture
// could not be written whole, or the layer lost data while reading it (the picture is written,
// filled where data was lost, and the layer's message goes to standard error); 2 no layer class
// reads the file or it cannot be opened.
int DumpLayerPicture(const std::string& _path);

// rasterdump FILE --window XMIN YMIN XMAX YMAX --size W H: the part of the layer's map in the
// window, drawn as the chart draws it (rotated and mirrored placements warped) into W x H pixels,
// as binary PPM; what the picture does not cover is black. Exit codes as DumpLayerPicture's.
int DumpLayerWindow(const std::string& _path, const TGIS_Extent& _window, int32_t _width,
                    int32_t _height);
