// layerdump [--info] FILE...: opens each file through the registry of layer types and writes its
// features to standard output as CSV with ISO WKT geometry, or with --info what the layer tells
// of itself. With several files, each file's output follows a line "==> FILE <==", so that one
// start of the program serves a whole list. Messages go to standard error, naming the file.
// The exit code is the highest of the files': 0 when all was written, 1 when the file was
// refused (as damaged or of a wrong format), some of its records could not be read or the layer
// left parts of it out (its read warnings, on standard error), 2 for a usage error or a file that
// is missing or that no layer class reads.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "formats/vector/shp/layer_shp.h"
#include "formats/raster/raster_layers.h"
#include "formats/vector/read_warnings.h"
#include "formats/vector/vector_layers.h"
#include "foundation/paths.h"
#include "geometry/install_shape_operations.h"
#include "tools/layerdump/layer_dump.h"
#include "vector/layer_vector.h"
#include "viewer/layers/layer_registry.h"

namespace {

constexpr const char* kUsage =
    "usage: layerdump [--info] FILE...\n"
    "  writes the features of each file as CSV with ISO WKT geometry, or with --info what its\n"
    "  layer tells of itself; with several files, each file's output follows a line\n"
    "  \"==> FILE <==\"; the exit code is the highest of the files'\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Writes one file's features or information; returns its exit code.
int dump(const std::string& _path, bool _info) {
  if (!GisFileExistsNoRaise(_path)) {
    std::fprintf(stderr, "layerdump: %s: no such file\n", _path.c_str());
    return 2;
  }
  std::unique_ptr<TGIS_LayerAbstract> layer;
  try {
    layer = GisCreateLayer(GisExtractNameNoExt(_path), _path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "layerdump: %s: %s\n", _path.c_str(), e.what());
    return 2;
  }
  auto* vectorLayer = dynamic_cast<TGIS_LayerVector*>(layer.get());
  if (!vectorLayer) {
    std::fprintf(stderr, "layerdump: %s: no vector layer reads this file\n", _path.c_str());
    return 2;
  }
  try {
    layer->Open();
    if (_info)
      layerdump::WriteInfo(*vectorLayer, stdout);
    else
      layerdump::WriteFeatures(*vectorLayer, stdout);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "layerdump: %s: %s\n", _path.c_str(), e.what());
    return 1;
  }
  // Records the layer passed over were not written: the dump is not the whole file.
  if (const auto* shapefile = dynamic_cast<const TGIS_LayerSHP*>(layer.get());
      shapefile && shapefile->UnreadableRecords() > 0) {
    std::fflush(stdout);
    std::fprintf(stderr, "layerdump: %s: %lld records could not be read\n", _path.c_str(),
                 static_cast<long long>(shapefile->UnreadableRecords()));
    return 1;
  }
  // Parts of the file the layer left out while it still opened.
  if (const auto* warnings = dynamic_cast<const TGIS_ReadWarnings*>(layer.get());
      warnings && !warnings->ReadWarnings().empty()) {
    std::fflush(stdout);
    for (const std::string& warning : warnings->ReadWarnings())
      std::fprintf(stderr, "layerdump: %s: %s\n", _path.c_str(), warning.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths;
  bool info = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--info") {
      info = true;
    } else if (!arg.empty() && arg[0] != '-') {
      paths.push_back(arg);
    } else {
      return usage();
    }
  }
  if (paths.empty()) return usage();

  formats::RegisterVectorLayers();
  formats::RegisterRasterLayers();
  geometry::InstallShapeOperations();
  int status = 0;
  for (const std::string& path : paths) {
    if (paths.size() > 1) {
      std::printf("==> %s <==\n", path.c_str());
      // Out before the file is read: a run that ends inside a file still names it.
      std::fflush(stdout);
    }
    status = std::max(status, dump(path, info));
    // The file's output is written before the next file's messages.
    std::fflush(stdout);
  }
  if (std::ferror(stdout) != 0) {
    std::fputs("layerdump: cannot write the output\n", stderr);
    return 2;
  }
  return status;
}
