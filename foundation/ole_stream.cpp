/*
 * Serves a stream of a compound file through the engine's stream interface: Read fetches bytes at
 * the kept position and advances it, Seek moves it.
 */
#include "foundation/ole_stream.h"

#include <algorithm>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

TGIS_OleStream::TGIS_OleStream(platform::ole::CompoundStream _stream, std::string _name)
    : stream(std::move(_stream)), name(std::move(_name)) {}

int32_t TGIS_OleStream::Read(void* buffer, int32_t count) {
  // Seek may leave the position past the end, where a read gives 0 bytes.
  if (count <= 0 || position >= Size()) return 0;
  try {
    const auto got = static_cast<int32_t>(stream.ReadAt(static_cast<uint64_t>(position), buffer,
                                                        static_cast<std::size_t>(count)));
    position += got;
    return got;
  } catch (const platform::ole::CompoundFileError&) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), name, 0);
  }
}

int32_t TGIS_OleStream::Write(const void*, int32_t) { return 0; }

int64_t TGIS_OleStream::Seek(int64_t offset, TGIS_SeekOrigin origin) {
  int64_t target = offset;
  if (origin == TGIS_SeekOrigin::Current) target += position;
  if (origin == TGIS_SeekOrigin::End) target += Size();
  // A target before the start becomes 0; one past the end is kept.
  position = std::max<int64_t>(0, target);
  return position;
}
