// layerdump [--info] FILE: opens a file through the registry of layer types and writes its
// features to standard output as CSV with ISO WKT geometry, or with --info what the layer tells
// of itself. Messages go to standard error. Exit 0 when all was written, 1 when the file was
// refused (as damaged or of a wrong format) or some of its records could not be read, 2 for a
// usage error or a file that is missing or that no layer class reads.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "formats/vector/shp/layer_shp.h"
#include "formats/raster/raster_layers.h"
#include "formats/vector/vector_layers.h"
#include "foundation/paths.h"
#include "geometry/install_shape_operations.h"
#include "tools/layerdump/layer_dump.h"
#include "vector/layer_vector.h"
#include "viewer/layers/layer_registry.h"

namespace {

int usage() {
  std::fputs("usage: layerdump [--info] FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  bool info = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--info") {
      info = true;
    } else if (path.empty() && !arg.empty() && arg[0] != '-') {
      path = arg;
    } else {
      return usage();
    }
  }
  if (path.empty()) return usage();
  if (!GisFileExistsNoRaise(path)) {
    std::fprintf(stderr, "layerdump: %s: no such file\n", path.c_str());
    return 2;
  }

  formats::RegisterVectorLayers();
  formats::RegisterRasterLayers();
  geometry::InstallShapeOperations();
  std::unique_ptr<TGIS_LayerAbstract> layer;
  try {
    layer = GisCreateLayer(GisExtractNameNoExt(path), path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "layerdump: %s\n", e.what());
    return 2;
  }
  auto* vectorLayer = dynamic_cast<TGIS_LayerVector*>(layer.get());
  if (!vectorLayer) {
    std::fprintf(stderr, "layerdump: %s: no vector layer reads this file\n", path.c_str());
    return 2;
  }
  try {
    layer->Open();
    if (info)
      layerdump::WriteInfo(*vectorLayer, stdout);
    else
      layerdump::WriteFeatures(*vectorLayer, stdout);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "layerdump: %s\n", e.what());
    return 1;
  }
  // Records the layer passed over were not written: the dump is not the whole file.
  if (const auto* shapefile = dynamic_cast<const TGIS_LayerSHP*>(layer.get());
      shapefile && shapefile->UnreadableRecords() > 0) {
    std::fflush(stdout);
    std::fprintf(stderr, "layerdump: %s: %lld records could not be read\n", path.c_str(),
                 static_cast<long long>(shapefile->UnreadableRecords()));
    return 1;
  }
  if (std::fflush(stdout) != 0) {
    std::fputs("layerdump: cannot write the output\n", stderr);
    return 2;
  }
  return 0;
}
