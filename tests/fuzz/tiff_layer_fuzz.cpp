// Arbitrary bytes as a TIFF file: opened through the layer, every page chosen in turn, the
// displayed scale moved across the overview levels, the layer made dormant and alive again, and
// the information text read. A file that is not a usable TIFF may be refused with the layer's
// error only, or with the layer base's error for an extent beyond any map.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/exception.h"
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
  } catch (const EGIS_Exception& e) {
    const std::string message = e.what();
    const std::string badExtent = GisResourceText(GIS_RS_ERR_LAYERBADEXTENT);
    Check(message.find(GIS_TIFF_UNSUPPORTED) != std::string::npos ||
          message.rfind(badExtent.substr(0, badExtent.find(' ')), 0) == 0);
  }
  return 0;
}
