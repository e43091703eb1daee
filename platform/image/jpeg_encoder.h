#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::image {

// Compresses a picture into a baseline JPEG in memory, row after row from the top. Rows come as
// 24-bit pixels in blue, green, red order; a grey-scale encoder stores their luminance as one
// component. Quality is libjpeg's 1 .. 100 (values outside are brought into that range).
class JpegRowEncoder {
 public:
  JpegRowEncoder(std::int32_t _width, std::int32_t _height, std::int32_t _quality, bool _grayscale,
                 std::int32_t _dpi);
  ~JpegRowEncoder();
  JpegRowEncoder(const JpegRowEncoder&) = delete;
  JpegRowEncoder& operator=(const JpegRowEncoder&) = delete;

  // One row of `_length` bytes (at least 3 x width). Raises std::runtime_error when the row is
  // short, when all rows were given already, or when the compressor fails.
  void WriteRow(const std::uint8_t* _row, std::size_t _length);
  // Ends the stream once every row was given and returns the JPEG file's bytes.
  std::vector<std::uint8_t> Finish();

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace platform::image
