#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace platform::image {

// Builds an enhanced metafile record by record: the header is written on Finish, with the size,
// the record count and the object table's size the records asked for. The reference device is
// a 96-dot-per-inch device, so device units are the picture's pixels.
class EmfWriter {
 public:
  // A picture `width` x `height` pixels at 96 dots per inch.
  EmfWriter(int width, int height);

  // A record of 32-bit parameters (each stored as its low 32 bits), then `tail` padded to four
  // bytes.
  void Add(std::uint32_t type, std::initializer_list<std::int64_t> words,
           std::span<const std::uint8_t> tail = {});
  // As Add, the parameters given as a list built by the caller.
  void Add(std::uint32_t type, std::span<const std::int64_t> words,
           std::span<const std::uint8_t> tail = {});
  // Makes the object table hold at least `count` slots (slot 0 is reserved).
  void ReserveHandles(std::uint16_t count);
  // The whole file, with its end-of-file record.
  std::vector<std::uint8_t> Finish();

 private:
  std::vector<std::uint8_t> records_;
  std::uint32_t record_count_ = 1;  // the header
  std::uint16_t handles_ = 1;
  int width_;
  int height_;
};

}  // namespace platform::image
