// layerdump [--info] FILE...: opens each file through the registry of layer types and writes its
// features to standard output as CSV with ISO WKT geometry, or with --info what the layer tells
// of itself. With --cs CODE --window X1 Y1 X2 Y2 the layer is put in a viewer whose system is
// EPSG CODE and only the features its search of that window (in the viewer's system) finds are
// written: the search a chart of that system draws from (run by "layerdump-window" beside this
// tool, which links the viewer). With several files, each file's output follows a line
// "==> FILE <==", and with several windows (--window given again) each window's output follows
// a line "==> window X1 Y1 X2 Y2 <==" (the window's arguments as given), within its file's, so
// that one start of the program serves a whole list: each file's or window's lines and messages
// are those of a start for it alone. Messages go to standard error, naming the file.
// With --copy IN OUT the layer of IN is saved through the writer of OUT's format (chosen by its
// extension, as the registry of layer types chooses a reader) as the engine exports a layer, so
// that other programs can read what the engine writes; several pairs may follow one --copy.
// The exit code is the highest of them all: 0 when all was written, 1 when the file was
// refused (as damaged or of a wrong format), some of its records could not be read, the layer
// left parts of it out (its read warnings, on standard error), or a copy was refused or lost
// values (the writer's warnings), 2 for a usage error or a file that is missing or that no
// layer class reads or writes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "formats/raster/raster_layers.h"
#include "formats/vector/read_warnings.h"
#include "formats/vector/shp/layer_shp.h"
#include "formats/vector/vector_layers.h"
#include "foundation/paths.h"
#include "geometry/install_shape_operations.h"
#include "tools/layerdump/layer_copy.h"
#include "tools/layerdump/layer_dump.h"
#include "tools/layerdump/layerdump_run.h"
#include "tools/sibling_tool/sibling_tool.h"
#include "vector/layer_vector.h"
#include "viewer/layers/layer_registry.h"

namespace {

constexpr const char* kUsage =
    "usage: layerdump [--info] FILE...\n"
    "       layerdump --cs CODE --window X1 Y1 X2 Y2 [--window X1 Y1 X2 Y2]... FILE...\n"
    "       layerdump --copy IN OUT [IN OUT]...\n"
    "  writes the features of each file as CSV with ISO WKT geometry, or with --info what its\n"
    "  layer tells of itself, or with --cs and --window those that the layer's search of the\n"
    "  window finds in a viewer of system EPSG CODE (the window in that system); with several\n"
    "  files, each file's output follows a line \"==> FILE <==\", and with several windows each\n"
    "  window's output follows a line \"==> window X1 Y1 X2 Y2 <==\" (its arguments as given),\n"
    "  within its file's; each is what a run for that file or window alone writes; the exit\n"
    "  code is the highest of them all; --copy saves the layer of each IN through the writer of\n"
    "  OUT's format, as the engine exports a layer, and says on standard error what the\n"
    "  writing left out\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// The viewer a windowed dump puts the layer in, and the window's arguments as given, which
// head its output among several.
struct Window {
  int epsg = 0;
  TGIS_Extent extent;
  const layerdump::WindowSearch* search = nullptr;
  std::string text;
};

// The line that heads the output of one file, or one window, of several. Out before the file
// is read: a run that ends inside a file still names it.
void heading(const std::string& _name) {
  std::printf("==> %s <==\n", _name.c_str());
  std::fflush(stdout);
}

// The layer that reads (or, as _role says, writes) the file, or the exit code of the failure
// (its message written).
std::variant<std::unique_ptr<TGIS_LayerAbstract>, int> layerOf(const std::string& _path,
                                                               const char* _role = "reads") {
  std::unique_ptr<TGIS_LayerAbstract> layer;
  try {
    layer = GisCreateLayer(GisExtractNameNoExt(_path), _path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "layerdump: %s: %s\n", _path.c_str(), e.what());
    return 2;
  }
  if (!dynamic_cast<TGIS_LayerVector*>(layer.get())) {
    std::fprintf(stderr, "layerdump: %s: no vector layer %s this file\n", _path.c_str(), _role);
    return 2;
  }
  return layer;
}

// Says on standard error what the layer of the file could not read or left out; gives 1 when
// there is anything, else 0.
int readFaults(const std::string& _path, const TGIS_LayerAbstract& _layer) {
  const auto* vectorLayer = dynamic_cast<const TGIS_LayerVector*>(&_layer);
  int status = 0;
  // A coordinate-system file that was refused leaves the layer in no known system.
  if (!_layer.CSFileRefusal().empty()) {
    std::fprintf(stderr, "layerdump: %s: its coordinate system is unknown: %s\n", _path.c_str(),
                 _layer.CSFileRefusal().c_str());
    status = 1;
  }
  // Records the layer passed over were not written: the dump is not the whole file.
  if (const auto* shapefile = dynamic_cast<const TGIS_LayerSHP*>(vectorLayer);
      shapefile && shapefile->UnreadableRecords() > 0) {
    std::fprintf(stderr, "layerdump: %s: %lld records could not be read\n", _path.c_str(),
                 static_cast<long long>(shapefile->UnreadableRecords()));
    return 1;
  }
  // Parts of the file the layer left out while it still opened.
  if (const auto* warnings = dynamic_cast<const TGIS_ReadWarnings*>(vectorLayer);
      warnings && !warnings->ReadWarnings().empty()) {
    for (const std::string& warning : warnings->ReadWarnings())
      std::fprintf(stderr, "layerdump: %s: %s\n", _path.c_str(), warning.c_str());
    status = 1;
  }
  return status;
}

// Writes one file's features or information; returns its exit code. A windowed dump writes the
// features found as the plain dump writes them, in the file's own coordinates: the search runs
// on a second reading of the file, held by a viewer.
int dump(const std::string& _path, bool _info, const std::optional<Window>& _window) {
  if (!GisFileExistsNoRaise(_path)) {
    std::fprintf(stderr, "layerdump: %s: no such file\n", _path.c_str());
    return 2;
  }
  auto opened = layerOf(_path);
  if (const int* failure = std::get_if<int>(&opened)) return *failure;
  std::unique_ptr<TGIS_LayerAbstract> layer =
      std::move(std::get<std::unique_ptr<TGIS_LayerAbstract>>(opened));
  auto* vectorLayer = dynamic_cast<TGIS_LayerVector*>(layer.get());
  std::int64_t leftOutPoints = 0;
  try {
    std::optional<std::set<int>> found;
    if (_window) {
      auto searched = layerOf(_path);
      if (const int* failure = std::get_if<int>(&searched)) return *failure;
      found = _window->search->find(
          std::move(std::get<std::unique_ptr<TGIS_LayerAbstract>>(searched)), _window->epsg,
          _window->extent);
    }
    layer->Open();
    if (_info)
      layerdump::WriteInfo(*vectorLayer, stdout);
    else
      leftOutPoints = layerdump::WriteFeatures(*vectorLayer, stdout, found ? &*found : nullptr);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "layerdump: %s: %s\n", _path.c_str(), e.what());
    return 1;
  }
  std::fflush(stdout);
  int status = 0;
  // Points whose numbers have no well-known text were not written.
  if (leftOutPoints > 0) {
    std::fprintf(stderr, "layerdump: %s: %lld points left out: their coordinates are not finite\n",
                 _path.c_str(), static_cast<long long>(leftOutPoints));
    status = 1;
  }
  return std::max(status, readFaults(_path, *layer));
}

// Saves the layer of _in into a new layer of _out's format; returns its exit code.
int copy(const std::string& _in, const std::string& _out) {
  if (!GisFileExistsNoRaise(_in)) {
    std::fprintf(stderr, "layerdump: %s: no such file\n", _in.c_str());
    return 2;
  }
  auto opened = layerOf(_in);
  if (const int* failure = std::get_if<int>(&opened)) return *failure;
  const std::unique_ptr<TGIS_LayerAbstract> source =
      std::move(std::get<std::unique_ptr<TGIS_LayerAbstract>>(opened));
  auto written = layerOf(_out, "writes");
  if (const int* failure = std::get_if<int>(&written)) return *failure;
  const std::unique_ptr<TGIS_LayerAbstract> target =
      std::move(std::get<std::unique_ptr<TGIS_LayerAbstract>>(written));
  try {
    source->Open();
    layerdump::CopyLayer(dynamic_cast<TGIS_LayerVector&>(*source),
                         dynamic_cast<TGIS_LayerVector&>(*target));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "layerdump: %s: %s\n", _out.c_str(), e.what());
    return std::max(1, readFaults(_in, *source));
  }
  return std::max(readFaults(_in, *source), readFaults(_out, *target));
}

std::optional<double> number(const char* _text) {
  const std::string_view text(_text);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace

namespace layerdump {

int Run(int argc, char** argv, const WindowSearch* _search) {
  std::vector<std::string> paths;
  bool info = false;
  bool copying = false;
  std::optional<int> epsg;
  std::vector<Window> windows;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--info") {
      info = true;
    } else if (arg == "--copy") {
      copying = true;
    } else if (arg == "--cs") {
      const std::optional<double> code = i + 1 < argc ? number(argv[++i]) : std::nullopt;
      if (!code || *code != std::floor(*code) || *code <= 0 || *code > 2147483647) return usage();
      epsg = static_cast<int>(*code);
    } else if (arg == "--window") {
      if (i + 4 >= argc) return usage();
      std::optional<double> v[4];
      Window window;
      for (auto& value : v) {
        value = number(argv[++i]);
        window.text += (window.text.empty() ? "window " : " ") + std::string(argv[i]);
      }
      if (!v[0] || !v[1] || !v[2] || !v[3]) return usage();
      window.extent = TGIS_Extent{std::min(*v[0], *v[2]), std::min(*v[1], *v[3]),
                                  std::max(*v[0], *v[2]), std::max(*v[1], *v[3])};
      windows.push_back(std::move(window));
    } else if (!arg.empty() && arg[0] != '-') {
      paths.push_back(arg);
    } else {
      return usage();
    }
  }
  if (copying) {
    if (paths.empty() || paths.size() % 2 != 0 || info || epsg || !windows.empty()) return usage();
  } else if (paths.empty() || epsg.has_value() == windows.empty() ||
             (info && !windows.empty())) {
    return usage();
  }
  // The search needs a viewer, and a viewer the drawing toolkit: the plain dump stays without
  // it and hands a windowed one to the tool that has it, before filling registries it would
  // fill again.
  if (epsg && !_search)
    return RunSiblingTool("layerdump-window", argv, "layerdump", "a windowed search");

  formats::RegisterVectorLayers();
  formats::RegisterRasterLayers();
  geometry::InstallShapeOperations();
  if (copying) {
    int status = 0;
    for (std::size_t i = 0; i < paths.size(); i += 2)
      status = std::max(status, copy(paths[i], paths[i + 1]));
    return status;
  }
  // What is dumped of each file: the whole layer, or its search of each window in turn.
  std::vector<std::optional<Window>> views;
  if (epsg) {
    if (!_search->knows(*epsg)) {
      std::fprintf(stderr, "layerdump: unknown coordinate system EPSG:%d\n", *epsg);
      return 2;
    }
    for (Window& window : windows) {
      window.epsg = *epsg;
      window.search = _search;
      views.emplace_back(std::move(window));
    }
  } else {
    views.emplace_back();
  }
  int status = 0;
  for (const std::string& path : paths) {
    if (paths.size() > 1) heading(path);
    // Each window reads the file afresh, as a start of its own would: a layer counts the records
    // it could not read on every pass over them, so a second window's pass over one reading
    // would report them twice.
    for (const std::optional<Window>& view : views) {
      if (views.size() > 1) heading(view->text);
      status = std::max(status, dump(path, info, view));
      // The output is written before the next file's or window's messages.
      std::fflush(stdout);
    }
  }
  if (std::ferror(stdout) != 0) {
    std::fputs("layerdump: cannot write the output\n", stderr);
    return 2;
  }
  return status;
}

}  // namespace layerdump
