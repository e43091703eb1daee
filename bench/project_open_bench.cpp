// Opens a project of many small layers (one-point shapefiles, made once in a temporary folder),
// as the program opens a project, for 1,000 and 4,000 layers; the goal is under a second for
// 4,000. Next to it, the per-layer work the opening did before it became linear, in the same
// run: each layer added through the viewer with the extent then recomputed over every layer so
// far, and each layer's section then found by scanning the numbered sections from the first.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "formats/vector/vector_layers.h"
#include "foundation/ini_file.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/viewer.h"

namespace {

namespace fs = std::filesystem;

void putBE(std::string& _out, std::int32_t _v) {
  for (int shift = 24; shift >= 0; shift -= 8) _out += static_cast<char>((_v >> shift) & 0xFF);
}

template <typename T>
void putLE(std::string& _out, T _v) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &_v, sizeof(T));
  _out.append(bytes, sizeof(T));
}

std::string shapefileHeader(std::int32_t _fileBytes, double _x, double _y) {
  std::string h;
  putBE(h, 9994);
  h.append(20, '\0');
  putBE(h, _fileBytes / 2);
  putLE<std::int32_t>(h, 1000);
  putLE<std::int32_t>(h, 1);  // points
  for (double v : {_x, _y, _x, _y, 0.0, 0.0, 0.0, 0.0}) putLE(h, v);
  return h;
}

void write(const fs::path& _path, const std::string& _bytes) {
  std::ofstream(_path, std::ios::binary) << _bytes;
}

// One point at (x, y): the main file, its index and a table of one numeric column.
void writePointShapefile(const fs::path& _shp, double _x, double _y) {
  std::string shp = shapefileHeader(100 + 28, _x, _y);
  putBE(shp, 1);
  putBE(shp, 10);
  putLE<std::int32_t>(shp, 1);
  putLE(shp, _x);
  putLE(shp, _y);
  write(_shp, shp);
  std::string shx = shapefileHeader(100 + 8, _x, _y);
  putBE(shx, 50);
  putBE(shx, 10);
  write(fs::path(_shp).replace_extension(".shx"), shx);
  std::string dbf{'\x03', '\x7E', '\x01', '\x02'};
  putLE<std::int32_t>(dbf, 1);
  putLE<std::int16_t>(dbf, 32 + 32 + 1);
  putLE<std::int16_t>(dbf, 1 + 4);
  dbf.append(20, '\0');
  dbf += std::string("ID").append(9, '\0') + 'N';
  dbf.append(4, '\0');
  dbf += '\x04';
  dbf.append(15, '\0');
  dbf += "\r    1\x1A";
  write(fs::path(_shp).replace_extension(".dbf"), dbf);
}

// The folders made, removed with their files when the run ends.
struct MadeFolders {
  std::map<int, fs::path> byCount;
  ~MadeFolders() {
    std::error_code ignored;
    for (const auto& [count, folder] : byCount) fs::remove_all(folder, ignored);
  }
};

// The folder holding a project of `_layers` layers and their files, made once per count.
const fs::path& projectOf(int _layers) {
  static MadeFolders folders;
  std::map<int, fs::path>& made = folders.byCount;
  auto it = made.find(_layers);
  if (it != made.end()) return it->second;
  std::string pattern = (fs::temp_directory_path() / "corvaxa-project-bench-XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  std::string project = "[Halvorix]\r\n";
  for (int i = 1; i <= _layers; ++i) {
    const std::string name = "layer" + std::to_string(i);
    writePointShapefile(folder / (name + ".shp"), i % 360 - 180.0, i % 170 - 85.0);
    project += "[Halvorix Layer" + std::to_string(i) + "]\r\nName=" + name + "\r\nPath=" + name +
               ".shp\r\n";
  }
  write(folder / "many.qzrgp", project);
  return made.emplace(_layers, folder).first->second;
}

void BM_OpenProject(benchmark::State& state) {
  formats::RegisterVectorLayers();
  const int layers = static_cast<int>(state.range(0));
  const std::string project = (projectOf(layers) / "many.qzrgp").string();
  for (auto _ : state) {
    TGIS_Viewer viewer;
    viewer.Open(project);
    if (static_cast<int>(viewer.Items().size()) != layers) state.SkipWithError("layers missing");
  }
  state.counters["layers"] = layers;
}
BENCHMARK(BM_OpenProject)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The old per-layer costs alone (the layers are added without a project, so that nothing else
// of the opening is counted): the extent over every layer after each one, and one lookup of
// the layer's section by a scan from the first section (the opening made several per layer).
void BM_OpenProjectOldPath(benchmark::State& state) {
  formats::RegisterVectorLayers();
  const int layers = static_cast<int>(state.range(0));
  const fs::path& folder = projectOf(layers);
  TGIS_IniFile ini((folder / "many.qzrgp").string());
  for (auto _ : state) {
    TGIS_Viewer viewer;
    for (int i = 1; i <= layers; ++i) {
      const std::string name = "layer" + std::to_string(i);
      // Outside a project's opening, each layer added recomputes the extent over all so far.
      viewer.Add(GisCreateLayer(name, (folder / (name + ".shp")).string()));
      for (int n = 1; n <= i; ++n)
        if (ini.ReadString("Halvorix Layer" + std::to_string(n), "Name", "") == name) break;
    }
    if (static_cast<int>(viewer.Items().size()) != layers) state.SkipWithError("layers missing");
  }
  state.counters["layers"] = layers;
}
BENCHMARK(BM_OpenProjectOldPath)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
