#pragma once

#include <string>

// rasterdump FILE --values: the values of a grid file as the layer reads them with ReadGridLine.
// The first line is "W H NODATA" (NODATA the layer's no-data value), then one row a line, the
// values separated by blanks in the shortest text that reads back to the same single-precision
// number; a value equal to the no-data value is written as "nodata". Returns the exit code: 0
// done, 1 the file was refused, is no grid or lost data on the way, 2 no layer class reads the
// file or it cannot be opened.
int DumpGridValues(const std::string& _path);
