#pragma once

#include <cstdint>

#include "formats/raster/tiff/tiff_records.h"

class TGIS_BaseStream;

// Read one directory entry field by field from the stream's position, as stored (the caller swaps
// the bytes of big-endian files); return the bytes the stream delivered (12 or 20 when complete).
int32_t ReadTag(TGIS_BaseStream& _stream, TGIS_FileTIFF_Tag& _tag);
int32_t ReadTag64(TGIS_BaseStream& _stream, TGIS_FileTIFF_Tag64& _tag);
