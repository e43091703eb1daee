#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/vector/dwg/layer_dwg.h"
#include "tests/support/shared_testdata.h"

// The public sample drawings. Empty when they cannot be found.
inline std::filesystem::path DwgSampleFolder() { return SharedTestDataFolder("cad"); }

// A drawing opened as a layer.
inline std::unique_ptr<TGIS_LayerDWG> OpenDrawing(const std::filesystem::path& _path) {
  auto layer = std::make_unique<TGIS_LayerDWG>();
  layer->SetPath(_path.string());
  layer->Open();
  return layer;
}

// The sample drawings that have a companion DXF of the same drawing beside them, with it.
inline std::vector<std::pair<std::filesystem::path, std::filesystem::path>> DwgCompanionPairs() {
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> pairs;
  if (DwgSampleFolder().empty()) return pairs;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DwgSampleFolder())) {
    std::filesystem::path dxf = entry.path();
    dxf.replace_extension(".dxf");
    if (entry.path().extension() == ".dwg" && std::filesystem::exists(dxf))
      pairs.emplace_back(entry.path(), dxf);
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

// Every group of an ASCII DXF file in order, code and value trimmed of spaces and line ends.
inline void ForEachDxfGroup(const std::filesystem::path& _path,
                            const std::function<void(const std::string&, const std::string&)>& _fn) {
  const auto trim = [](std::string _s) {
    while (!_s.empty() && (_s.back() == '\r' || _s.back() == ' ')) _s.pop_back();
    return _s.substr(std::min(_s.find_first_not_of(' '), _s.size()));
  };
  std::ifstream in(_path, std::ios::binary);
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) _fn(trim(code), trim(value));
}

// Coordinates equal within 1e-9, relative to their size when above 1.
inline bool DwgCoordinatesClose(double _a, double _b) {
  return std::fabs(_a - _b) <= 1e-9 * std::max({1.0, std::fabs(_a), std::fabs(_b)});
}
