#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/pixel_buffer.h"
#include "platform/image/png_row_reader.h"

// The rows of a PNG as the PNG layer serves them: blue, green and red bytes (each pixel's own
// colour, whatever its alpha, which drawing applies once; the key's colour where transparent
// under a colour key) and, when asked for, one alpha byte a pixel. The whole picture is never
// held: a plain picture is decoded again as its rows are asked for, a window of recent rows
// kept; an interlaced one keeps its even rows (pieced together from six passes) and decodes the
// odd rows, which its last pass holds whole, in the same way. Reading backwards past the window
// starts the decoding over.
class TGIS_PngLayerRows {
 public:
  struct Conversion {
    // Transparent pixels take the transparent colour (red + green·256 + blue·65536).
    bool keyed = false;
    uint32_t transparentColor = 0;
    bool keepAlpha = false;
  };

  // Bytes of colour and alpha the window of streamed rows may take by default: a picture of up
  // to about 2000 x 2000 pixels stays whole in it and is decoded once.
  static constexpr int64_t kWindowBytes = 16 * 1024 * 1024;

  TGIS_PngLayerRows(std::string _bytes, const Conversion& _conversion,
                    int64_t _windowBytes = kWindowBytes);
  TGIS_PngLayerRows(const TGIS_PngLayerRows&) = delete;
  TGIS_PngLayerRows& operator=(const TGIS_PngLayerRows&) = delete;

  // Decodes the picture through once: checks the data whole and keeps what is kept. `_span`,
  // when given, sees every span as the file holds it (blue, green, red, alpha a pixel). False
  // when the data is damaged or ends early.
  template <typename SpanSink>
  bool Check(SpanSink&& _span);
  bool Check() {
    return Check([](const platform::image::PngRowReader::RowSpan&) {});
  }

  // Hands the file's bytes back; the rows are of no use afterwards.
  std::string ReleaseBytes() { return std::move(bytes); }
  int32_t Width() const { return width; }
  int32_t Height() const { return height; }
  // Row `_y`'s colour bytes (3 a pixel) and alpha bytes (nullptr without keepAlpha); nullptr
  // when the data fails on decoding again.
  const uint8_t* Colour(int32_t _y);
  const uint8_t* Alpha(int32_t _y);

 private:
  // Places `_count` pixels of a span at `_x0`, `_x0` + `_step`, ... of the row's bytes.
  void Place(const platform::image::PngRowReader::RowSpan& _span, uint8_t* _colour,
             uint8_t* _alpha) const;
  bool Held(int32_t _y) const { return interlaced && _y % 2 == 0; }
  // Decodes on until the streamed row `_y` lies in the window; false on damage.
  bool Reach(int32_t _y);
  bool Restart();
  void AllocateWindow();

  std::string bytes;
  Conversion conv;
  int32_t width = 0;
  int32_t height = 0;
  bool interlaced = false;
  std::unique_ptr<platform::image::PngRowReader> reader;
  // A decoding through the whole data held its checksums: later decodings skip zlib's.
  bool checksummed = false;
  // The even rows of an interlaced picture, row y at y / 2, with their alpha when kept. Pixel
  // buffers come zeroed from the system: a hundred megabytes of held rows are never written over
  // with zeros first.
  TGIS_PixelBuffer held;
  // The window: streamed rows from windowFirst (an index: the row itself, or y / 2 for the odd
  // rows of an interlaced picture) to windowEnd, in slots index % windowRows.
  int32_t windowRows = 1;
  int32_t windowFirst = 0;
  int32_t windowEnd = 0;
  TGIS_PixelBuffer window;
};

template <typename SpanSink>
bool TGIS_PngLayerRows::Check(SpanSink&& _span) {
  if (!Restart()) return false;
  platform::image::PngRowReader::RowSpan span;
  // A picture whose streamed rows all fit in the window keeps them from this one decoding.
  const int32_t streamed = interlaced ? height / 2 : height;
  const bool fits = streamed <= windowRows;
  if (fits) AllocateWindow();
  int32_t kept = 0;
  while (reader->NextSpan(span)) {
    _span(span);
    if (Held(span.y)) {
      const int32_t at = span.y / 2;
      Place(span, held.Row(at), conv.keepAlpha ? held.AlphaRow(at) : nullptr);
    } else if (fits) {
      Place(span, window.Row(kept), conv.keepAlpha ? window.AlphaRow(kept) : nullptr);
      ++kept;
    }
  }
  const bool whole = reader->Valid();
  reader.reset();
  if (whole && fits) windowEnd = kept;
  checksummed = checksummed || whole;
  return whole;
}
