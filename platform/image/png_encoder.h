#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform::image {

// Compresses a picture into a PNG file, row after row from the top, handing the file's bytes on
// as they are made, so that no whole picture is held. Rows come as 24-bit pixels in blue, green,
// red order; a grey-scale encoder stores their luminance in 8 bits. `_level` is zlib's 0 .. 9;
// every row is filtered against the row above.
class PngRowEncoder {
 public:
  // Takes the next bytes of the file; what it raises ends the encoding and reaches the caller.
  using Sink = std::function<void(const std::uint8_t* _data, std::size_t _size)>;

  // Raises std::runtime_error for a size outside 1 .. 2^31 - 1 or when the encoder cannot start.
  PngRowEncoder(std::int32_t _width, std::int32_t _height, bool _grayscale, int _level,
                std::int32_t _dpi, Sink _sink);
  ~PngRowEncoder();
  PngRowEncoder(const PngRowEncoder&) = delete;
  PngRowEncoder& operator=(const PngRowEncoder&) = delete;

  // One row of 3 x width bytes. Raises std::runtime_error when all rows were given already or
  // the compressor fails, or what the sink raised.
  void WriteRow(const std::uint8_t* _row);
  // Ends the file once every row was given.
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace platform::image
