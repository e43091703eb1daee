// Arbitrary bytes as a TIFF file: opened through the layer, every page chosen in turn, the
// displayed scale moved across the overview levels, the layer made dormant and alive again, and
// the information text read; then the pixels drawn at two sizes and grid values and single
// pixel values read. A file that is not a usable TIFF may be refused with the layer's error
// only, or with the layer base's error for an extent beyond any map; its rows with the reading
// error.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/exception.h"
#include "foundation/pixel_buffer.h"
#include "foundation/resource_text.h"

#include "memory_file.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_support::MemoryFile memory(data, size);
  volatile size_t sink = 0;
  TGIS_LayerTIFF layer;
  layer.SetPath(memory.Path());
  try {
    layer.Open();
    Check(layer.BitWidth() > 0 && layer.BitHeight() > 0);
    for (int32_t page = 1; page <= layer.PagesCount(); ++page) {
      layer.SetCurrentPage(page);
      sink = sink + layer.FileInfo().size();
    }
    for (double shown : {1000.0, 300.0, 120.0, 10.0, 2000.0}) {
      layer.SetFileScale(shown, 1000.0);
      sink = sink + layer.FileInfo().size();
    }
    layer.Dormant();
    layer.Alive();
    sink = sink + layer.FileInfo().size() + layer.FileInfoGeoTIFF().size();
    // Every row at full size (small pictures) and a sample of rows at a reduced size.
    const int32_t w = layer.BitWidth(), h = layer.BitHeight();
    for (const int32_t side : {std::min(std::max(w, h), 256), 16}) {
      TGIS_PixelBuffer picture(std::min(w, side), std::min(h, side));
      if (layer.RenderToBitmap(layer.Extent(), picture)) sink = sink + picture.Row(0)[0];
    }
    if (w <= 4096) {
      TGIS_SingleArray values(static_cast<size_t>(w));
      for (int32_t row = 0; row < std::min(h, 64); ++row)
        sink = sink + static_cast<size_t>(layer.ReadGridValues(values, row, 0, w));
    }
    TGIS_DoubleArray one(4);
    sink = sink + layer.GetPixelValues({w / 2, h / 2}, one);
  } catch (const EGIS_Exception& e) {
    const std::string message = e.what();
    const std::string badExtent = GisResourceText(GIS_RS_ERR_LAYERBADEXTENT);
    const std::string reading = GisResourceText(GIS_RS_ERR_FILEREAD);
    const auto begins = [&](const std::string& _text) {
      return message.rfind(_text.substr(0, _text.find(' ')), 0) == 0;
    };
    Check(message.find(GIS_TIFF_UNSUPPORTED) != std::string::npos || begins(badExtent) ||
          begins(reading));
  }
  return 0;
}
