#include "tools/rasterdump/layer_copy.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

#include "formats/raster/file_pixel.h"
#include "foundation/pixel_buffer.h"
#include "tools/rasterdump/raster_layer_open.h"
#include "viewer/raster_writers.h"

namespace {

// What a grid writer stores as a cell without a value.
constexpr float kNoValue = -99999.0f;

// The writer class for `_out`: a grid layer's values go to a grid writer, unless the extension
// is one of the engine's own picture formats (a TIFF of a grid is its coloured picture).
viewer::RasterWriterClass WriterClass(const std::string& _out, bool _grid) {
  using viewer::RasterWriterKind;
  if (!_grid) return viewer::RasterWriterFor(_out, RasterWriterKind::Picture);
  try {
    viewer::RasterWriterClass picture = viewer::RasterWriterFor(_out, RasterWriterKind::Picture);
    if (!picture.Extension.empty()) return picture;
  } catch (const std::exception&) {
    // No picture writer: a grid writer may still take it.
  }
  return viewer::RasterWriterFor(_out, RasterWriterKind::Grid);
}

}  // namespace

int CopyLayer(const std::string& _in, const std::string& _out) {
  int exitCode = 0;
  const std::unique_ptr<TGIS_LayerPixel> pixel = OpenRasterLayer(_in, exitCode);
  if (!pixel) return exitCode;
  const int32_t width = pixel->BitWidth();
  const int32_t height = pixel->BitHeight();
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "rasterdump: %s: the picture is empty\n", _in.c_str());
    return 1;
  }
  viewer::RasterWriterClass writerClass;
  try {
    writerClass = WriterClass(_out, pixel->IsGridImage());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rasterdump: %s\n", e.what());
    return 2;
  }
  const bool grid = writerClass.Kind == viewer::RasterWriterKind::Grid;
  // The extent on the layer's map, a rotated placement's bounding box included: the writers
  // write north-up pictures, which the layer renders warped where it must.
  const TGIS_Extent extent = pixel->ProjectedExtent();
  std::unique_ptr<viewer::RasterWriter> writer;
  try {
    writer = writerClass.Make({_out, extent, width, height, TGIS_FilePixel::kDefaultCompression, 0,
                               TGIS_FilePixel::kDefaultDpi, pixel->CS()});
    const int32_t tileWidth = writer->WriteTileWidth();
    const int32_t tileHeight = writer->WriteTileHeight();
    const double cellWidth = (extent.XMax - extent.XMin) / width;
    const double cellHeight = (extent.YMax - extent.YMin) / height;
    TGIS_PixelBuffer bitmap(grid ? 1 : tileWidth, grid ? 1 : tileHeight);
    TGIS_GridArray cells;
    for (int32_t y = 0; y < height; y += tileHeight) {
      for (int32_t x = 0; x < width; x += tileWidth) {
        const TGIS_Extent tile{
            extent.XMin + x * cellWidth, extent.YMax - (y + tileHeight) * cellHeight,
            extent.XMin + (x + tileWidth) * cellWidth, extent.YMax - y * cellHeight};
        if (grid) {
          cells.assign(static_cast<size_t>(tileHeight),
                       TGIS_SingleArray(static_cast<size_t>(tileWidth), kNoValue));
          pixel->GetGrid(tile, cells);
          writer->WriteGrid(x, y, cells);
        } else {
          // Pixels without data stay black, as the picture dump writes them.
          bitmap = TGIS_PixelBuffer(tileWidth, tileHeight);
          pixel->GetBitmap(tile, bitmap);
          writer->Write(x, y, bitmap);
        }
      }
    }
    writer->FinalizeWrite();
  } catch (const std::exception& e) {
    if (writer) writer->Discard();
    std::fprintf(stderr, "rasterdump: %s: %s\n", _out.c_str(), e.what());
    return 1;
  }
  if (!pixel->DataFault().empty()) {
    std::fprintf(stderr, "rasterdump: %s: %s\n", _in.c_str(), pixel->DataFault().c_str());
    return 1;
  }
  return 0;
}
