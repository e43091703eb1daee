// Arbitrary bytes as a drawing file, opened through the layer: containers, page maps,
// decompression, header variables, classes, the objects with their handles, and the building of
// shapes with a small expansion budget; every shape of a full pass touched with its fields, then
// the last layout chosen and rebuilt. A file that is not a drawing of a supported release may be
// refused with the layer's error only.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/vector/dwg/layer_dwg.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"

#include "memory_file.h"

namespace {

// Entities the expansion of inserts may visit per build: enough for every seed, small enough
// that wide nesting stays fast.
constexpr std::int64_t kFuzzExpansionBudget = 20000;

double touch(TGIS_LayerDWG& layer) {
  double sum = 0;
  for (layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
       !layer.CursorEof(0); layer.CursorNext(0)) {
    TGIS_Shape& shape = *layer.CursorShape(0);
    sum += fuzz_support::SumOfPoints(shape);
    sum += GisVarToDoubleOrZero(shape.GetField("DWG_HANDLE"));
    sum += static_cast<double>(GisVarToStrOrEmpty(shape.GetField("DWG_LAYER")).size());
    sum += shape.IsHidden() ? 1 : 0;
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_support::MemoryFile memory(data, size);
  volatile double sink = 0;
  TGIS_LayerDWG layer;
  layer.SetExpansionBudget(kFuzzExpansionBudget);
  layer.SetPath(memory.Path());
  try {
    layer.Open();
  } catch (const EGIS_Exception&) {
    return 0;
  }
  sink = sink + touch(layer);
  for (std::int32_t i = 0; i < layer.LayoutCount(); ++i)
    sink = sink + static_cast<double>(layer.LayoutName(i).size());
  layer.SetLayoutIndex(layer.LayoutCount() - 1);
  layer.Rebuild();
  sink = sink + touch(layer);
  return 0;
}
