#pragma once

#include <string>

// rasterdump FILE for a metafile: its picture at its own size in pixels at 96 dots per inch,
// drawn on white, as binary PPM on standard output. Exit code 0 written, 1 the file was refused
// (not a metafile, damaged, or too large a picture), 2 it cannot be opened.
int DumpMetafilePicture(const std::string& _path);
// rasterdump FILE --info for a metafile: "format: EMF" (or "WMF", "WMF placeable"),
// "frame: L T R B" (0.01 mm), "bounds: L T R B", "size: W x H" (pixels), "records: N",
// "drawn: N", "skipped: N". Exit codes as DumpMetafilePicture.
int DumpMetafileInfo(const std::string& _path);
