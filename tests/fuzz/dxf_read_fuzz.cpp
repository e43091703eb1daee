// Arbitrary bytes as a DXF drawing (ASCII or binary): opened through the layer with a small
// expansion budget, every shape of a full pass touched with its fields and every sub-layer's
// name read. A file that cannot be read may be refused with the layer's structure error only.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/vector/dxf/layer_dxf.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"

#include "memory_file.h"

namespace {

// Placements per input: enough for every seed, small enough that wide nesting stays fast.
constexpr std::int64_t kFuzzExpansionBudget = 20000;

double touch(TGIS_Shape& shape) {
  double sum = fuzz_support::SumOfPoints(shape);
  sum += GisVarToDoubleOrZero(shape.GetField("DXF_COLOR"));
  sum += static_cast<double>(GisVarToStrOrEmpty(shape.GetField("DXF_LABEL")).size());
  sum += static_cast<double>(GisVarToStrOrEmpty(shape.GetField("DXF_LAYER")).size());
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_support::MemoryFile memory(data, size);
  volatile double sink = 0;
  TGIS_LayerDXF layer;
  layer.SetExpansionBudget(kFuzzExpansionBudget);
  layer.SetPath(memory.Path());
  try {
    layer.Open();
  } catch (const EGIS_Exception&) {
    return 0;
  }
  for (layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !layer.CursorEof(0);
       layer.CursorNext(0))
    sink = sink + touch(*layer.CursorShape(0));
  if (layer.SubLayers())
    for (const auto& sub : *layer.SubLayers())
      sink = sink + static_cast<double>(sub->Name().size()) + (sub->Active() ? 1 : 0);
  return 0;
}
