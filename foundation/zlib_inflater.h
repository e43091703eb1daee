#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace foundation {

// Inflates zlib-format data held in memory piece by piece, so that a reader takes only the
// bytes it needs. A damaged stream raises EGIS_Exception (GIS_RS_ERR_FILEREAD with `name`).
class ZlibInflater {
 public:
  explicit ZlibInflater(std::vector<uint8_t> compressed, std::string name = {});
  ~ZlibInflater();
  ZlibInflater(const ZlibInflater&) = delete;
  ZlibInflater& operator=(const ZlibInflater&) = delete;

  // Up to `count` inflated bytes into `buffer`; fewer only at the end of the stream.
  int64_t Read(uint8_t* buffer, int64_t count);
  // Starts inflating again from the first byte.
  void Rewind();
  bool Finished() const { return finished; }

 private:
  struct Stream;
  std::vector<uint8_t> input;
  std::string streamName;
  std::unique_ptr<Stream> stream;
  bool finished = false;
};

}  // namespace foundation
