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

// Reads a PNG held in memory row by row as blue, green, red and alpha bytes, four a pixel
// (0 transparent to 255 opaque; 255 throughout when the picture marks nothing transparent).
// Every colour type and depth is expanded to 8 bits a channel. The header is read on
// construction; a picture whose data is damaged or truncated, or whose size passes the caps of
// picture_limits.h (libpng's own user limits are set to them too), leaves the reader not Valid.
class PngRowReader {
 public:
  // `checksummed`: the same bytes were read through whole before and held their checksums, so
  // zlib's checksum of the image data is not computed again (the chunks' CRCs still are).
  PngRowReader(const std::uint8_t* data, std::size_t size, bool checksummed = false);
  ~PngRowReader();
  PngRowReader(const PngRowReader&) = delete;
  PngRowReader& operator=(const PngRowReader&) = delete;

  bool Valid() const { return valid_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  PngTransparency Transparency() const { return transparency_; }
  // The transparent colour as red + green·256 + blue·65536: the tRNS colour, or the colour of
  // the first fully transparent palette entry (partly transparent entries beside it or not);
  // 0 when there is none.
  std::uint32_t TransparentColor() const { return transparent_color_; }
  // Whether the transparency is Partial through palette entries, not an alpha channel: the
  // pixels may still use only fully transparent or opaque entries.
  bool PalettePartial() const { return palette_partial_; }

  // Delivers every pixel to `span`(y, x0, step, count, bgra): `count` pixels of row y at x0,
  // x0 + step, ..., four bytes each (blue, green, red, alpha). A plain picture comes row
  // by row in order, each row whole (x0 0, step 1); an interlaced one in its seven passes, each
  // pass's rows in order, so that the caller places the pixels where they belong and no copy of
  // the whole picture is held. False, and the reader no longer Valid, when the data is damaged
  // or ends early; pixels delivered before then stay delivered.
  template <typename SpanSink>
  bool ReadSpans(SpanSink&& span) {
    RowSpan s;
    while (NextSpan(s)) span(s.y, s.x0, s.step, s.count, s.bgra);
    return valid_;
  }

  // One span as ReadSpans delivers it; bgra stays good until the next call.
  struct RowSpan {
    std::int32_t y = 0, x0 = 0, step = 1, count = 0;
    const std::uint8_t* bgra = nullptr;
  };
  // The next span in ReadSpans' order, so that a caller can stop and go on later. False after
  // the last span, or when the data is damaged or ends early (the reader then not Valid).
  bool NextSpan(RowSpan& out);
  // Whether the rows come in seven passes: the even rows from the first six, pieced together,
  // then every odd row whole in the last.
  bool Interlaced() const { return interlaced_; }

 private:
  struct State;
  // The rows of one pass: from y0 every dy-th row, count pixels from x0 every dx-th.
  struct Span {
    std::int32_t x0, y0, dx, dy, count;
  };
  // The passes of the picture that hold pixels: one whole-picture pass for a plain picture.
  std::vector<Span> Spans() const;
  bool ReadHeader();
  // Decodes the next row the file holds; nullptr when the data is damaged or ends early.
  const std::uint8_t* NextRow();

  std::unique_ptr<State> state_;
  bool valid_ = false;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  PngTransparency transparency_ = PngTransparency::None;
  std::uint32_t transparent_color_ = 0;
  bool palette_partial_ = false;
  bool interlaced_ = false;
  // Where NextSpan stands: the pass and the row of it that comes next.
  std::vector<Span> spans_;
  std::size_t pass_ = 0;
  std::int32_t next_y_ = -1;
};

}  // namespace platform::image
