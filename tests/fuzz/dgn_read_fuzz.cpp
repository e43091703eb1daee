// Arbitrary bytes as a design file: opened through the layer, every shape of a full pass touched
// with its fields, the extent recomputed, shapes looked up by uid and a second cursor interleaved
// with the first. A file that is not a design may be refused with the layer's error only.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/vector/dgn/layer_dgn.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"

#include "memory_file.h"

namespace {

double touch(TGIS_Shape& shape) {
  double sum = fuzz_support::SumOfPoints(shape);
  sum += GisVarToDoubleOrZero(shape.GetField("DGN_LEVEL"));
  sum += static_cast<double>(GisVarToStrOrEmpty(shape.GetField("DGN_LABEL")).size());
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_support::MemoryFile memory(data, size);
  volatile double sink = 0;
  TGIS_LayerDGN layer;
  layer.SetPath(memory.Path());
  try {
    layer.Open();
  } catch (const EGIS_Exception&) {
    return 0;
  }
  layer.SetUseClassFilter(size % 2 == 0);
  std::int32_t last = 0;
  for (layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !layer.CursorEof(0);
       layer.CursorNext(0)) {
    sink = sink + touch(*layer.CursorShape(0));
    last = layer.CursorShape(0)->Uid();
  }
  layer.RecalcExtent();
  const std::int32_t other = layer.CursorOpen();
  layer.CursorFirst(other, false, GisMakeMaxExtent(), "", nullptr, "", true);
  for (std::int32_t uid = last; uid >= 0 && uid > last - 3; --uid) {
    if (TGIS_Shape* shape = layer.GetShape(uid, 0)) sink = sink + touch(*shape);
    if (!layer.CursorEof(other)) {
      sink = sink + touch(*layer.CursorShape(other));
      layer.CursorNext(other);
    }
  }
  layer.CursorClose(other);
  return 0;
}
