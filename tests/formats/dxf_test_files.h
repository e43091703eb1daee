/*
 * Builds small DXF drawings for tests out of group code and value pairs, writes them to scratch
 * files and opens them as layers. A test passes its entities through Drawing, turns the groups
 * into text with Ascii, hands that to Save and gives the returned path to a layer, for instance
 * through Open.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/vector/dxf/layer_dxf.h"
#include "tests/formats/shp_test_support.h"

namespace dxf_test {

using Groups = std::vector<std::pair<int, std::string>>;

// The ASCII form of the groups: code and value lines.
inline std::string Ascii(const Groups& _groups) {
  std::string text;
  // Values go in unescaped: one holding a line break would shift each pair after it.
  for (const auto& [code, value] : _groups) text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

inline Groups Concat(std::initializer_list<Groups> _parts) {
  Groups all;
  for (const Groups& part : _parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline Groups Section(const std::string& _name, const Groups& _body) {
  return Concat({{{0, "SECTION"}, {2, _name}}, _body, {{0, "ENDSEC"}}});
}

// A drawing of optional tables and blocks and the given entities.
inline Groups Drawing(const Groups& _entities, const Groups& _tables = {},
                      const Groups& _blocks = {}) {
  // Empty tables or blocks add no groups at all, not an empty section.
  return Concat({Section("HEADER", {{9, "$ACADVER"}, {1, "AC1015"}}),
                 _tables.empty() ? Groups{} : Section("TABLES", _tables),
                 _blocks.empty() ? Groups{} : Section("BLOCKS", _blocks),
                 Section("ENTITIES", _entities), {{0, "EOF"}}});
}

// Binary mode keeps the line ends as given, and the temporary stream is closed before the path is
// returned.
inline std::string Save(const std::string& _text, const std::string& _name) {
  const std::filesystem::path path = shp_test::ScratchDir("dxf_" + _name) / (_name + ".dxf");
  std::ofstream(path, std::ios::binary) << _text;
  return path.string();
}

inline std::unique_ptr<TGIS_LayerDXF> Open(const std::string& _path) {
  auto layer = std::make_unique<TGIS_LayerDXF>();
  layer->SetPath(_path);
  layer->Open();
  return layer;
}

}  // namespace dxf_test
