/*
 * Collects records in one growing byte buffer and puts a header in front of them at the end. Add
 * appends and counts each record; the header states the total size, record count and handle count,
 * so it can only be built in Finish, once the end record is in. Finish adds that record to the
 * same buffer, so call it once, after the last Add.
 */
#include "platform/metafile/emf_writer.h"

#include <algorithm>

namespace platform::image {

namespace {

constexpr std::uint32_t kHeaderSize = 108;

void Put(std::vector<std::uint8_t>& out, std::int64_t value) {
  const auto word = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

}  // namespace

// At least one pixel each way keeps the inclusive bounds in the header, width_ - 1 and height_ -
// 1, from going negative.
EmfWriter::EmfWriter(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {}

void EmfWriter::Add(std::uint32_t type, std::initializer_list<std::int64_t> words,
                    std::span<const std::uint8_t> tail) {
  Add(type, std::span<const std::int64_t>(words.begin(), words.size()), tail);
}

void EmfWriter::Add(std::uint32_t type, std::span<const std::int64_t> words,
                    std::span<const std::uint8_t> tail) {
  // Rounds up to whole 32-bit words: a 5-byte tail takes 8, so with two parameters the size below
  // is 8 + 8 + 8 = 24, type and size words included.
  const std::size_t padded = (tail.size() + 3) / 4 * 4;
  Put(records_, type);
  Put(records_, static_cast<std::int64_t>(8 + 4 * words.size() + padded));
  for (std::int64_t word : words) Put(records_, word);
  records_.insert(records_.end(), tail.begin(), tail.end());
  records_.resize(records_.size() + padded - tail.size(), 0);
  ++record_count_;
}

void EmfWriter::ReserveHandles(std::uint16_t count) { handles_ = std::max(handles_, count); }

std::vector<std::uint8_t> EmfWriter::Finish() {
  Add(14, {0, 16, 20});  // end of file: no palette
  std::vector<std::uint8_t> file;
  file.reserve(kHeaderSize + records_.size());
  // A reference device of 9600 pixels on 2540 mm is exactly 96 dots per inch.
  constexpr int kDevicePixels = 9600, kDeviceMm = 2540;
  // Widened first, as width_ * 2540 can pass 32 bits; 96 pixels give 2540, one inch.
  const std::int64_t frame_right = std::int64_t{width_} * 2540 / 96;
  const std::int64_t frame_bottom = std::int64_t{height_} * 2540 / 96;
  // These 27 words must fill exactly the 108 bytes of kHeaderSize.
  const std::int64_t words[] = {1, kHeaderSize,
                                // bounds, device units, inclusive
                                0, 0, width_ - 1, height_ - 1,
                                // frame, hundredths of a millimetre
                                0, 0, frame_right, frame_bottom,
                                0x464D4520, 0x10000,
                                static_cast<std::int64_t>(kHeaderSize + records_.size()),
                                record_count_, handles_, 0, 0, 0, kDevicePixels, kDevicePixels,
                                kDeviceMm, kDeviceMm, 0, 0, 0, kDeviceMm * 1000, kDeviceMm * 1000};
  // The handle count shares its word with a reserved 16-bit field, which stays 0.
  for (std::int64_t word : words) Put(file, word);
  file.insert(file.end(), records_.begin(), records_.end());
  return file;
}

}  // namespace platform::image
