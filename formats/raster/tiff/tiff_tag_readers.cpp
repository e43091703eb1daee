/*
 * Fills classic and BigTIFF directory entries from a stream, summing the byte counts of four reads
 * so a short entry shows in the total.
 */
#include "formats/raster/tiff/tiff_tag_readers.h"

#include "foundation/stream.h"

int32_t ReadTag(TGIS_BaseStream& _stream, TGIS_FileTIFF_Tag& _tag) {
  return _stream.Read(&_tag.Tag, 2) + _stream.Read(&_tag.VarType, 2) +
         _stream.Read(&_tag.Count, 4) + _stream.Read(&_tag.Value, 4);
}

int32_t ReadTag64(TGIS_BaseStream& _stream, TGIS_FileTIFF_Tag64& _tag) {
  return _stream.Read(&_tag.Tag, 2) + _stream.Read(&_tag.VarType, 2) +
         _stream.Read(&_tag.Count, 8) + _stream.Read(&_tag.Value, 8);
}
