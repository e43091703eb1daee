#pragma once

#include <string>

// rasterdump FILE: opens the file through the registry of layer types and writes its picture at
// its own size to standard output as binary PPM (8-bit RGB); a grid goes through the layer's
// default colouring. Returns the exit code: 0 written; 1 the file was refused, the picture
// could not be written whole, or the layer lost data while reading it (the picture is written,
// filled where data was lost, and the layer's message goes to standard error); 2 no layer class
// reads the file or it cannot be opened.
int DumpLayerPicture(const std::string& _path);
