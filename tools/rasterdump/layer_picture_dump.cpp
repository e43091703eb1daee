#include "tools/rasterdump/layer_picture_dump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "formats/raster/red_blue_swap.h"
#include "tools/rasterdump/raster_layer_open.h"

namespace {

bool WriteBytes(const uint8_t* _bytes, size_t _count) {
  if (std::fwrite(_bytes, 1, _count, stdout) == _count) return true;
  std::fputs("rasterdump: cannot write the picture\n", stderr);
  return false;
}

}  // namespace

int DumpLayerPicture(const std::string& _path) {
  int exitCode = 0;
  // The picture is read once, top to bottom: one decoded strip at a time is all it needs, and
  // fresh memory for a whole picture costs more than decoding it.
  const std::unique_ptr<TGIS_LayerPixel> pixel =
      OpenRasterLayer(_path, exitCode, gisLayerDormantAgressive);
  if (!pixel) return exitCode;
  const int32_t width = pixel->BitWidth();
  const int32_t height = pixel->BitHeight();
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "rasterdump: %s: the picture is empty\n", _path.c_str());
    return 1;
  }
  std::printf("P6\n%d %d\n255\n", width, height);
  // The picture is rendered in strips so that a large one never sits in memory whole; one strip
  // buffer serves them all, as fresh memory for each would cost more than rendering into it.
  // Sixteen rows are a whole number of a JPEG's MCU rows, so no strip of the decoder is decoded
  // twice, and keep the buffer small: 64 rows of a 3000-pixel picture cost 140 more page faults
  // and a fifth more time.
  constexpr int32_t kStripRows = 16;
  const TGIS_Extent e = pixel->Extent();
  const double rowHeight = (e.YMax - e.YMin) / height;
  TGIS_PixelBuffer buffer(width, std::min(kStripRows, height));
  for (int32_t top = 0; top < height; top += kStripRows) {
    const int32_t rows = std::min(kStripRows, height - top);
    const TGIS_Extent strip{e.XMin, e.YMax - (top + rows) * rowHeight, e.XMax,
                            e.YMax - top * rowHeight};
    if (rows != buffer.Height()) {
      buffer = TGIS_PixelBuffer(width, rows);
    } else if (top > 0) {
      // Rendering leaves pixels without data as they were: each strip starts black, as a new
      // buffer would.
      std::memset(buffer.Row(0), 0, static_cast<size_t>(buffer.Stride()) * rows);
    }
    try {
      pixel->RenderToBitmap(strip, buffer);
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "rasterdump: %s: %s\n", _path.c_str(), ex.what());
      return 1;
    }
    // Each row is turned to red-green-blue in place: the strip is cleared before the next one.
    // Rows without padding go out as one write for the strip (a write a row costs a system
    // call each, as the rows are longer than the stream's buffer).
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    const bool packed = static_cast<int64_t>(rowBytes) == buffer.Stride();
    for (int32_t y = 0; y < rows; ++y) {
      raster::SwapRedBlue(buffer.Row(y), static_cast<uint32_t>(width));
      if (!packed && !WriteBytes(buffer.Row(y), rowBytes)) return 1;
    }
    if (packed && !WriteBytes(buffer.Row(0), rowBytes * rows)) return 1;
  }
  // The picture is written whole, filled where data was lost; the loss is still a failure.
  if (!pixel->DataFault().empty()) {
    std::fprintf(stderr, "rasterdump: %s: %s\n", _path.c_str(), pixel->DataFault().c_str());
    return 1;
  }
  return 0;
}

int DumpLayerWindow(const std::string& _path, const TGIS_Extent& _window, int32_t _width,
                    int32_t _height) {
  int exitCode = 0;
  const std::unique_ptr<TGIS_LayerPixel> pixel = OpenRasterLayer(_path, exitCode);
  if (!pixel) return exitCode;
  TGIS_PixelBuffer buffer;
  try {
    // The picture is the caller's size, however large: memory that runs out is a refusal with a
    // message, never an abort.
    buffer = TGIS_PixelBuffer(_width, _height);
    pixel->GetBitmap(_window, buffer);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "rasterdump: %s: a picture of %d x %d pixels does not fit in memory\n",
                 _path.c_str(), _width, _height);
    return 1;
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "rasterdump: %s: %s\n", _path.c_str(), ex.what());
    return 1;
  }
  std::printf("P6\n%d %d\n255\n", _width, _height);
  for (int32_t y = 0; y < _height; ++y) {
    raster::SwapRedBlue(buffer.Row(y), static_cast<uint32_t>(_width));
    if (!WriteBytes(buffer.Row(y), static_cast<size_t>(_width) * 3)) return 1;
  }
  if (!pixel->DataFault().empty()) {
    std::fprintf(stderr, "rasterdump: %s: %s\n", _path.c_str(), pixel->DataFault().c_str());
    return 1;
  }
  return 0;
}
