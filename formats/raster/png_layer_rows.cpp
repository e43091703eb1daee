/*
 * Serves the rows of a PNG held as compressed bytes, decoding them in file order and keeping only
 * some of them. The constructor reads the dimensions and sizes the buffers; Check then runs the
 * whole decoding and is the step that fills the held even rows of an interlaced picture, so it has
 * to come before those rows are asked for. Colour and Alpha take a row from the held buffer or
 * have Reach decode forward until the window contains it. Window rows are addressed by an index,
 * which is the row itself or, for odd rows of an interlaced picture, half of it.
 */
#include "formats/raster/png_layer_rows.h"

#include <algorithm>
#include <cstring>
#include <utility>

TGIS_PngLayerRows::TGIS_PngLayerRows(std::string _bytes, const Conversion& _conversion,
                                     int64_t _windowBytes)
    : bytes(std::move(_bytes)), conv(_conversion) {
  platform::image::PngRowReader probe(reinterpret_cast<const uint8_t*>(bytes.data()),
                                      bytes.size());
  if (!probe.Valid()) return;
  width = probe.Width();
  height = probe.Height();
  interlaced = probe.Interlaced();
  const int64_t rowBytes = int64_t{width} * (conv.keepAlpha ? 4 : 3);
  // The window has at least one row, however wide the picture, and at most the picture's height.
  // With the default size, 2000 pixels with alpha take 8000 bytes a row, which gives 2097 rows.
  windowRows = static_cast<int32_t>(
      std::clamp<int64_t>(_windowBytes / std::max<int64_t>(rowBytes, 1), 1, std::max(height, 1)));
  // Rounding up counts the last even row of an odd height: 5 rows hold 0, 2 and 4 in places 0 to
  // 2.
  if (interlaced) held = TGIS_PixelBuffer(width, (height + 1) / 2, conv.keepAlpha);
}

bool TGIS_PngLayerRows::Restart() {
  if (width <= 0 || height <= 0) return false;
  reader = std::make_unique<platform::image::PngRowReader>(
      reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), checksummed);
  // Equal bounds make the window empty; its memory stays and is filled again from slot 0.
  windowFirst = 0;
  windowEnd = 0;
  return reader->Valid();
}

void TGIS_PngLayerRows::Place(const platform::image::PngRowReader::RowSpan& _span,
                              uint8_t* _colour, uint8_t* _alpha) const {
  const uint32_t key = conv.transparentColor;
  for (int32_t i = 0; i < _span.count; ++i) {
    // A span may cover only every _span.step-th pixel, so an interlaced row is complete only after
    // several spans have been placed in it.
    const int32_t x = _span.x0 + i * _span.step;
    uint8_t* out = _colour + 3 * static_cast<size_t>(x);
    const uint8_t* p = _span.bgra + 4 * static_cast<size_t>(i);
    const uint8_t a = p[3];
    if (_alpha) _alpha[x] = a;
    if (conv.keyed && a == 0) {
      // Transparent pixels hold the transparent colour, which the colour key removes.
      out[0] = static_cast<uint8_t>(key >> 16);
      out[1] = static_cast<uint8_t>(key >> 8);
      out[2] = static_cast<uint8_t>(key);
    } else {
      // Partly transparent pixels keep their own colour: drawing applies the alpha rows.
      std::memcpy(out, p, 3);
    }
  }
}

void TGIS_PngLayerRows::AllocateWindow() {
  if (window.Height() == 0) window = TGIS_PixelBuffer(width, windowRows, conv.keepAlpha);
}

// Works forward only: an index before the window, or a reader already dropped, starts again from
// the first row. The streamed rows arrive in ascending order, one whole span each, which is why
// windowEnd can stand for the index of the next span.
bool TGIS_PngLayerRows::Reach(int32_t _y) {
  const int32_t index = interlaced ? _y / 2 : _y;
  if (index >= windowFirst && index < windowEnd) return true;
  if (!reader || index < windowFirst) {
    if (!Restart()) return false;
  }
  AllocateWindow();
  platform::image::PngRowReader::RowSpan span;
  while (windowEnd <= index) {
    if (!reader->NextSpan(span)) {
      // Without a reader the next call restarts instead of going on from a failed decoding.
      reader.reset();
      return false;
    }
    // The even rows of an interlaced picture are held already.
    if (Held(span.y)) continue;
    // Slots are reused in a ring. With 4 window rows, index 5 goes to slot 1 over index 1, and the
    // window then spans 2 to 6. A pointer handed out earlier for a window row therefore shows
    // other pixels once its slot is reused.
    const int32_t slot = windowEnd % windowRows;
    Place(span, window.Row(slot), conv.keepAlpha ? window.AlphaRow(slot) : nullptr);
    ++windowEnd;
    windowFirst = std::max(windowFirst, windowEnd - windowRows);
  }
  return true;
}

const uint8_t* TGIS_PngLayerRows::Colour(int32_t _y) {
  if (_y < 0 || _y >= height) return nullptr;
  if (Held(_y)) return held.Row(_y / 2);
  if (!Reach(_y)) return nullptr;
  const int32_t index = interlaced ? _y / 2 : _y;
  return window.Row(index % windowRows);
}

const uint8_t* TGIS_PngLayerRows::Alpha(int32_t _y) {
  if (!conv.keepAlpha || _y < 0 || _y >= height) return nullptr;
  if (Held(_y)) return held.AlphaRow(_y / 2);
  if (!Reach(_y)) return nullptr;
  const int32_t index = interlaced ? _y / 2 : _y;
  return window.AlphaRow(index % windowRows);
}
