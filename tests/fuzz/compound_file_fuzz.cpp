// Arbitrary bytes as a compound file: every storage listed and every stream read through the
// reader, then the same bytes opened as a version 8 design, whose shapes are all touched. Only
// the reader's and the layer's own errors may come out.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/vector/dgn/layer_dgn.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "platform/ole/compound_file.h"
#include "shapes/shape.h"

#include "memory_file.h"

namespace {

// Storages nest no deeper than the directory has entries; the depth guard keeps a fuzz run short.
double readAll(const platform::ole::Storage& _storage, int _depth) {
  double sum = 0;
  if (_depth > 16) return sum;
  std::vector<std::uint8_t> chunk(4096);
  for (const platform::ole::StorageChild& child : _storage.Children()) {
    if (child.IsStorage) {
      sum += readAll(_storage.OpenStorage(child.Name), _depth + 1);
      continue;
    }
    const platform::ole::CompoundStream stream = _storage.OpenStream(child.Name);
    for (std::uint64_t at = 0; at < stream.Size(); at += chunk.size()) {
      const std::size_t got = stream.ReadAt(at, chunk.data(), chunk.size());
      if (got > 0) sum += chunk[got - 1];
    }
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  volatile double sink = 0;
  try {
    sink = sink + readAll(platform::ole::CompoundFile::OpenBytes({data, data + size}), 0);
  } catch (const platform::ole::CompoundFileError&) {
  }

  const fuzz_support::MemoryFile memory(data, size);
  TGIS_LayerDGN layer;
  layer.SetPath(memory.Path());
  try {
    layer.Open();
  } catch (const EGIS_Exception&) {
    return 0;
  }
  for (layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !layer.CursorEof(0);
       layer.CursorNext(0)) {
    TGIS_Shape& shape = *layer.CursorShape(0);
    sink = sink + fuzz_support::SumOfPoints(shape) + GisVarToDoubleOrZero(shape.GetField("DGN_COLOR"));
  }
  return 0;
}
