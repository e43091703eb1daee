#pragma once

#include <cstdio>
#include <string>
#include <vector>

// rasterdump FILE --info: opens the file through the registry of layer types and writes what the
// layer says of it, one item a line: the information text (its line breaks as lines), then
// "size: W x H", "bands: N", "pages: N", "extent: XMIN YMIN XMAX YMAX" (the picture's own
// plane), "epsg: CODE" (0 for no known system) and the picture's corners where the layer places
// them on its map (rotated or mirrored placements included), in gdalinfo's form:
// "Upper Left  (X, Y)", "Lower Left  (X, Y)", "Upper Right (X, Y)", "Lower Right (X, Y)".
// Returns the exit code: 0 done, 1 the file was refused or a placement or system it gives could
// not be used (the reason on standard error, the rest still written), 2 no layer class reads the
// file or it cannot be opened. The lines go to `_out`, the reasons to `_messages`.
int DumpRasterInfo(const std::string& _path, FILE* _out = stdout, FILE* _messages = stderr);

// rasterdump --info FILE FILE...: every file's answer in one start, in the order given, on
// standard output, each framed so that nothing a file says can be taken for the next: a line
// "exit E, output O bytes, messages M bytes: FILE", then the O bytes DumpRasterInfo writes to
// standard output and the M bytes it writes to standard error for that file alone (a start of
// its own, exit E), but for one line: a start numbers the user-defined systems it meets from
// 7000001 on, so the "epsg:" line of a user-defined system counts those of the files before it.
// Returns the highest of the files' exit codes.
int DumpRasterInfos(const std::vector<std::string>& _paths);
