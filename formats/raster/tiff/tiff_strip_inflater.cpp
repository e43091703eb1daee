/*
 * Keeps one libdeflate decompressor for the object's lifetime and runs each whole zlib stream
 * through it.
 */
#include "formats/raster/tiff/tiff_strip_inflater.h"

#include <libdeflate.h>

#include <new>

TiffStripInflater::TiffStripInflater() : decompressor(libdeflate_alloc_decompressor()) {
  if (decompressor == nullptr) throw std::bad_alloc();
}

TiffStripInflater::~TiffStripInflater() { libdeflate_free_decompressor(decompressor); }

int64_t TiffStripInflater::Inflate(const uint8_t* _in, size_t _count, uint8_t* _out,
                                   size_t _room) {
  size_t produced = 0;
  // With `produced` passed, output shorter than _room still succeeds; without it libdeflate would
  // demand an exact fill.
  const libdeflate_result result =
      libdeflate_zlib_decompress(decompressor, _in, _count, _out, _room, &produced);
  return result == LIBDEFLATE_SUCCESS ? static_cast<int64_t>(produced) : -1;
}
