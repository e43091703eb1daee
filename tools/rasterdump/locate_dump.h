#pragma once

#include <string>

// rasterdump FILE --locate: reads "X Y" lines (map units of the layer) from standard input and
// writes a line for each: the native values of the pixel the layer's Locate finds there, separated
// by blanks (the grid value, or blue, green and red), "none" where it finds none, "*" for a line
// that is no point. Returns the exit code: 0 every line answered; 1 some line was no point, or
// the file was refused or lost data; 2 no layer class reads the file.
int DumpLocations(const std::string& _path);
