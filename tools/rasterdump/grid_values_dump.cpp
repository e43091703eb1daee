/*
 * Streams a grid to standard output one row at a time, reusing one value array and one text line.
 * A row that throws or comes up short ends the dump with 1, leaving the header and earlier rows
 * already printed.
 */
#include "tools/rasterdump/grid_values_dump.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "tools/rasterdump/raster_layer_open.h"

int DumpGridValues(const std::string& _path) {
  int exitCode = 0;
  const std::unique_ptr<TGIS_LayerPixel> pixel = OpenRasterLayer(_path, exitCode);
  if (!pixel) return exitCode;
  if (!pixel->IsGridImage()) {
    std::fprintf(stderr, "rasterdump: %s: no grid of values\n", _path.c_str());
    return 1;
  }
  const int32_t width = pixel->BitWidth();
  const int32_t height = pixel->BitHeight();
  // One byte is held back from to_chars for the terminator that printf's %s needs.
  char noData[32];
  *std::to_chars(noData, noData + sizeof noData - 1, pixel->NoDataValue()).ptr = '\0';
  std::printf("%d %d %s\n", width, height, noData);
  TGIS_SingleArray values;
  std::string line;
  for (int32_t y = 0; y < height; ++y) {
    int32_t read = 0;
    try {
      read = pixel->ReadGridLine(values, y, 0, width);
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "rasterdump: %s: %s\n", _path.c_str(), ex.what());
      return 1;
    }
    // Checked before any of the row is printed, so output holds only whole rows.
    if (read != width || values.size() < static_cast<size_t>(width)) {
      std::fprintf(stderr, "rasterdump: %s: row %d gave %d of its %d values\n", _path.c_str(), y,
                   read, width);
      return 1;
    }
    line.clear();
    for (int32_t x = 0; x < width; ++x) {
      const float v = values[static_cast<size_t>(x)];
      if (x > 0) line += ' ';
      if (v == pixel->NoDataValue()) {
        line += "nodata";
        continue;
      }
      // to_chars adds no terminator, so the text is appended by its end pointer.
      char text[32];
      const auto end = std::to_chars(text, text + sizeof text, v).ptr;
      line.append(text, end);
    }
    std::printf("%s\n", line.c_str());
  }
  // Asked last, since reading rows may record a fault without throwing.
  if (!pixel->DataFault().empty()) {
    std::fprintf(stderr, "rasterdump: %s: %s\n", _path.c_str(), pixel->DataFault().c_str());
    return 1;
  }
  return 0;
}
