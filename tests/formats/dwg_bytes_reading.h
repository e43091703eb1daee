#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/vector/dwg/layer_dwg.h"

// What a DWG layer makes of a drawing's bytes: its shape count and read warnings.
struct DwgBytesReading {
  std::size_t Shapes = 0;
  std::vector<std::string> Warnings;
};

// Opens the bytes as a DWG layer through a file of their own (named after `_name` and the process,
// so tests running side by side do not meet) and removes the file afterwards.
inline DwgBytesReading ReadDwgBytes(const std::vector<std::uint8_t>& _bytes,
                                    const std::string& _name) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("corvaxa_dwg_" + _name + "_" + std::to_string(::getpid()) + ".dwg");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(_bytes.data()), static_cast<std::streamsize>(_bytes.size()));
  DwgBytesReading reading;
  {
    TGIS_LayerDWG layer;
    layer.SetPath(path.string());
    layer.Open();
    reading.Shapes = layer.Items().size();
    reading.Warnings = layer.ReadWarnings();
  }
  std::filesystem::remove(path);
  return reading;
}
