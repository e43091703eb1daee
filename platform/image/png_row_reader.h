#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::image {

// How a PNG marks what is transparent.
enum class PngTransparency {
  // Nothing is transparent.
  None,
  // One colour (a tRNS colour of a grey or RGB picture) or palette entries that are either
  // fully transparent or opaque: a colour key serves.
  Bit,
  // An alpha channel, or palette entries that are partly transparent: alpha per pixel.
  Partial,
};

// Reads a PNG held in memory row by row as blue, green, red bytes and one alpha byte a pixel
// (0 transparent to 255 opaque; 255 throughout when the picture marks nothing transparent).
// Every colour type and depth is expanded to 8 bits a channel. The header is read on
// construction; a picture whose data is damaged or truncated, or whose size passes the caps of
// picture_limits.h (libpng's own user limits are set to them too), leaves the reader not Valid.
class PngRowReader {
 public:
  PngRowReader(const std::uint8_t* data, std::size_t size);
  ~PngRowReader();
  PngRowReader(const PngRowReader&) = delete;
  PngRowReader& operator=(const PngRowReader&) = delete;

  bool Valid() const { return valid_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  PngTransparency Transparency() const { return transparency_; }
  // The transparent colour as red + green·256 + blue·65536: the tRNS colour, or the colour of
  // the first fully transparent palette entry; 0 when there is none.
  std::uint32_t TransparentColor() const { return transparent_color_; }

  // Delivers every row in order to `row`(y, bgr, alpha): Width() pixels of three bytes and
  // Width() alpha bytes. False, and the reader no longer Valid, when the data is damaged or ends
  // early; rows delivered before then stay delivered.
  template <typename RowSink>
  bool ReadRows(RowSink&& row) {
    if (!valid_) return false;
    for (std::int32_t y = 0; y < height_; ++y) {
      if (!NextRow()) return false;
      row(y, bgr_.data(), alpha_.data());
    }
    return true;
  }

 private:
  struct State;
  bool ReadHeader();
  // Decodes the next row into bgr_ and alpha_.
  bool NextRow();

  std::unique_ptr<State> state_;
  bool valid_ = false;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  PngTransparency transparency_ = PngTransparency::None;
  std::uint32_t transparent_color_ = 0;
  std::vector<std::uint8_t> bgr_;
  std::vector<std::uint8_t> alpha_;
};

}  // namespace platform::image
