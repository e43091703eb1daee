// Sample drawings whose object map was rewritten with its checks recomputed, as a hostile or
// broken writer would leave them: block headers aliased, dropped or reversed, entities dropped,
// the whole map reversed. The checks cannot see such damage; the objects the map leads to can.
// Each copy reads whole, or reads with a warning: never as a smaller drawing without a word.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "formats/vector/dwg/dwg_crc.h"
#include "formats/vector/dwg/dwg_header_variables.h"
#include "formats/vector/dwg/dwg_reader.h"
#include "formats/vector/dwg/layer_dwg.h"
#include "tests/formats/dwg_sample_files.h"
#include "tests/formats/dwg_test_drawings.h"

namespace {

namespace fs = std::filesystem;

// One entry of the object map: an object's handle and its byte location.
struct MapEntry {
  std::uint32_t Handle;
  std::uint32_t Location;
};
using ObjectMap = std::vector<MapEntry>;

void PutModularUnsigned(std::vector<std::uint8_t>& _out, std::uint32_t _value) {
  for (; _value >= 0x80; _value >>= 7) _out.push_back(static_cast<std::uint8_t>(0x80 | (_value & 0x7F)));
  _out.push_back(static_cast<std::uint8_t>(_value));
}

// Signed: the last byte keeps 6 bits of the magnitude and the sign in bit 6.
void PutModularSigned(std::vector<std::uint8_t>& _out, std::int64_t _value) {
  std::uint64_t magnitude = static_cast<std::uint64_t>(_value < 0 ? -_value : _value);
  for (; magnitude >= 0x40; magnitude >>= 7)
    _out.push_back(static_cast<std::uint8_t>(0x80 | (magnitude & 0x7F)));
  _out.push_back(static_cast<std::uint8_t>(magnitude | (_value < 0 ? 0x40 : 0)));
}

// The map as a writer lays it out: sections of at most 2032 bytes, each with its big-endian
// size and check; handles and locations step from 0 in each section. A handle that steps back
// starts a new section, since handle steps are unsigned. A section holding only its size ends it.
std::vector<std::uint8_t> EncodeMap(const ObjectMap& _map) {
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = out.size();
    out.resize(start + 2);
    std::uint32_t handle = 0;
    std::int64_t location = 0;
    while (i < _map.size() && out.size() - start < 2020 && _map[i].Handle >= handle) {
      PutModularUnsigned(out, _map[i].Handle - handle);
      PutModularSigned(out, std::int64_t{_map[i].Location} - location);
      handle = _map[i].Handle;
      location = _map[i].Location;
      ++i;
    }
    const std::size_t size = out.size() - start;
    out[start] = static_cast<std::uint8_t>(size >> 8);
    out[start + 1] = static_cast<std::uint8_t>(size & 0xFF);
    const std::uint16_t check = DwgCrc16(&out[start], size);
    out.push_back(static_cast<std::uint8_t>(check >> 8));
    out.push_back(static_cast<std::uint8_t>(check & 0xFF));
    if (size == 2) return out;
  }
}

// The drawing with its map replaced: the new map goes after the last byte and the map's locator
// (the third, at byte 25 + 2 * 9) is pointed at it.
std::vector<std::uint8_t> WithMap(std::vector<std::uint8_t> _bytes, const ObjectMap& _map) {
  const std::vector<std::uint8_t> encoded = EncodeMap(_map);
  const auto address = static_cast<std::uint32_t>(_bytes.size());
  _bytes.insert(_bytes.end(), encoded.begin(), encoded.end());
  DwgPutLe32(_bytes, 25 + 2 * 9 + 1, address);
  DwgPutLe32(_bytes, 25 + 2 * 9 + 5, static_cast<std::uint32_t>(encoded.size()));
  return _bytes;
}

struct SampleDrawing {
  std::vector<std::uint8_t> Bytes;
  ObjectMap Map;
  std::uint32_t ModelSpace = 0;
  std::vector<std::uint32_t> BlockHeaders;
  std::vector<std::uint32_t> ModelEntities;
};

SampleDrawing LoadSample(const fs::path& _path) {
  SampleDrawing drawing;
  std::ifstream in(_path, std::ios::binary);
  drawing.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  TDWG_Reader reader("");
  reader.ReadBytes(drawing.Bytes);
  for (std::size_t i = 0; i < reader.dwgObjectLocations.size(); ++i)
    drawing.Map.push_back({reader.dwgObjectMapHandles[i], reader.dwgObjectLocations[i]});
  drawing.ModelSpace = reader.dwgHdr->Ref("BLOCK_RECORD_MODEL_SPACE")->absoluteRef;
  for (const TDWG_BlockHeader* block : reader.dwgBlocks) drawing.BlockHeaders.push_back(block->handle.value);
  std::sort(drawing.BlockHeaders.begin(), drawing.BlockHeaders.end());
  const auto model = std::find_if(reader.dwgBlocks.begin(), reader.dwgBlocks.end(),
                                  [&](const TDWG_BlockHeader* _b) { return _b->handle.value == drawing.ModelSpace; });
  if (model != reader.dwgBlocks.end())
    for (TDWG_Object* e = reader.FirstEntity(**model); e; e = reader.NextEntity(**model, *e))
      drawing.ModelEntities.push_back(e->handle.value);
  return drawing;
}

std::uint32_t LocationOf(const ObjectMap& _map, std::uint32_t _handle) {
  for (const MapEntry& entry : _map)
    if (entry.Handle == _handle) return entry.Location;
  return 0;
}

void DropEntry(ObjectMap& _map, std::uint32_t _handle) {
  _map.erase(std::remove_if(_map.begin(), _map.end(), [&](const MapEntry& _e) { return _e.Handle == _handle; }),
             _map.end());
}

struct RewrittenReading {
  std::size_t Shapes = 0;
  std::vector<std::string> Warnings;
};

RewrittenReading OpenRewritten(const std::vector<std::uint8_t>& _bytes, const std::string& _name) {
  const fs::path path = fs::temp_directory_path() /
                        ("corvaxa_dwg_map_" + _name + "_" + std::to_string(::getpid()) + ".dwg");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(_bytes.data()), static_cast<std::streamsize>(_bytes.size()));
  RewrittenReading reading;
  {
    TGIS_LayerDWG layer;
    layer.SetPath(path.string());
    layer.Open();
    reading.Shapes = layer.Items().size();
    reading.Warnings = layer.ReadWarnings();
  }
  fs::remove(path);
  return reading;
}

TEST(DwgRewrittenMap, ChangesTheChecksCannotSeeAreReadWholeOrReported) {
  const fs::path folder = DwgSampleFolder();
  CORVAXA_NEED_SAMPLES(folder, "shared/testdata/cad");
  using Rewrite = std::function<void(ObjectMap&, const SampleDrawing&)>;
  const std::vector<std::pair<std::string, Rewrite>> rewrites = {
      {"model_space_aliased_to_another_block",
       [](ObjectMap& _m, const SampleDrawing& _d) {
         const std::uint32_t other = _d.BlockHeaders.front() != _d.ModelSpace ? _d.BlockHeaders.front()
                                                                                : _d.BlockHeaders.back();
         const std::uint32_t to = LocationOf(_m, other);
         for (MapEntry& e : _m)
           if (e.Handle == _d.ModelSpace) e.Location = to;
       }},
      {"every_block_aliased_to_the_model_space",
       [](ObjectMap& _m, const SampleDrawing& _d) {
         const std::uint32_t to = LocationOf(_m, _d.ModelSpace);
         for (MapEntry& e : _m)
           if (std::binary_search(_d.BlockHeaders.begin(), _d.BlockHeaders.end(), e.Handle)) e.Location = to;
       }},
      {"model_space_dropped", [](ObjectMap& _m, const SampleDrawing& _d) { DropEntry(_m, _d.ModelSpace); }},
      {"every_block_dropped",
       [](ObjectMap& _m, const SampleDrawing& _d) {
         for (const std::uint32_t block : _d.BlockHeaders) DropEntry(_m, block);
       }},
      {"block_locations_reversed",
       [](ObjectMap& _m, const SampleDrawing& _d) {
         std::vector<std::uint32_t> locations;
         for (const std::uint32_t block : _d.BlockHeaders) locations.push_back(LocationOf(_m, block));
         std::reverse(locations.begin(), locations.end());
         for (MapEntry& e : _m) {
           const auto at = std::lower_bound(_d.BlockHeaders.begin(), _d.BlockHeaders.end(), e.Handle);
           if (at != _d.BlockHeaders.end() && *at == e.Handle)
             e.Location = locations[static_cast<std::size_t>(at - _d.BlockHeaders.begin())];
         }
       }},
      {"map_order_reversed", [](ObjectMap& _m, const SampleDrawing&) { std::reverse(_m.begin(), _m.end()); }},
      {"middle_entity_dropped",
       [](ObjectMap& _m, const SampleDrawing& _d) { DropEntry(_m, _d.ModelEntities[_d.ModelEntities.size() / 2]); }},
      {"first_entity_dropped", [](ObjectMap& _m, const SampleDrawing& _d) { DropEntry(_m, _d.ModelEntities.front()); }},
      {"last_entity_dropped", [](ObjectMap& _m, const SampleDrawing& _d) { DropEntry(_m, _d.ModelEntities.back()); }},
  };
  for (const char* name : {"example_2000.dwg", "sample_2000.dwg", "example_r14.dwg", "example_r13.dwg"}) {
    const SampleDrawing drawing = LoadSample(folder / name);
    ASSERT_GT(drawing.ModelEntities.size(), 2u) << name;
    ASSERT_GT(drawing.BlockHeaders.size(), 1u) << name;
    // The generator itself: the map written anew reads as the original.
    const RewrittenReading whole = OpenRewritten(WithMap(drawing.Bytes, drawing.Map), "whole");
    ASSERT_GT(whole.Shapes, 0u) << name;
    ASSERT_TRUE(whole.Warnings.empty()) << name << ": " << whole.Warnings.front();
    EXPECT_EQ(whole.Shapes, OpenRewritten(drawing.Bytes, "original").Shapes) << name;
    for (const auto& [what, rewrite] : rewrites) {
      SCOPED_TRACE(std::string(name) + ": " + what);
      ObjectMap map = drawing.Map;
      rewrite(map, drawing);
      const RewrittenReading reading = OpenRewritten(WithMap(drawing.Bytes, map), what);
      if (reading.Warnings.empty()) {
        EXPECT_EQ(reading.Shapes, whole.Shapes) << "read as a smaller drawing";
      }
    }
  }
}

}  // namespace
