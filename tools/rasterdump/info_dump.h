#pragma once

#include <string>

// rasterdump FILE --info: opens the file through the registry of layer types and writes what the
// layer says of it, one item a line: the information text (its line breaks as lines), then
// "size: W x H", "bands: N", "pages: N", "extent: XMIN YMIN XMAX YMAX" (the picture's own
// plane), "epsg: CODE" (0 for no known system) and the picture's corners where the layer places
// them on its map (rotated or mirrored placements included), in gdalinfo's form:
// "Upper Left  (X, Y)", "Lower Left  (X, Y)", "Upper Right (X, Y)", "Lower Right (X, Y)".
// Returns the exit code: 0 done, 1 the file was refused or a placement or system it gives could
// not be used (the reason on standard error, the rest still written), 2 no layer class reads the
// file or it cannot be opened.
int DumpRasterInfo(const std::string& _path);
