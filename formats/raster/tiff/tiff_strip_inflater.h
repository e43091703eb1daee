#pragma once

#include <cstddef>
#include <cstdint>

struct libdeflate_decompressor;

// Inflates a whole Deflate-coded strip (one zlib stream) in one call, which is several times
// quicker than inflating it piece by piece. Only a sound stream that fits the room given is
// inflated; for anything else the caller inflates piece by piece, which keeps what a damaged
// or short stream yields.
class TiffStripInflater {
 public:
  TiffStripInflater();
  ~TiffStripInflater();
  TiffStripInflater(const TiffStripInflater&) = delete;
  TiffStripInflater& operator=(const TiffStripInflater&) = delete;

  // The stream's bytes into _out (room for _room bytes); the count inflated, or -1 when the
  // stream is damaged, ends early or holds more than _room bytes.
  int64_t Inflate(const uint8_t* _in, size_t _count, uint8_t* _out, size_t _room);

 private:
  libdeflate_decompressor* decompressor;
};
