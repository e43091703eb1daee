// Sample drawings whose object map was rewritten with its checks recomputed, as a hostile or
// broken writer would leave them: block headers aliased, dropped or reversed, entities dropped,
// the whole map reversed. The checks cannot see such damage; the objects the map leads to can.
// Each copy reads whole, or reads with a warning: never as a smaller drawing without a word.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "formats/vector/dwg/dwg_header_variables.h"
#include "formats/vector/dwg/dwg_reader.h"
#include "formats/vector/dwg/layer_dwg.h"
#include "tests/formats/dwg_bytes_reading.h"
#include "tests/formats/dwg_object_map_writer.h"
#include "tests/formats/dwg_sample_files.h"

namespace {

namespace fs = std::filesystem;

// What the rewrites need to know of one sample, taken from a read of the untouched file. Blocks
// and entities are kept as handles, by which the map's entries are found. BlockHeaders is sorted,
// which the binary searches below rely on; ModelEntities keeps the order of the walk through the
// block, so its front and back are the first and last entities.
struct SampleDrawing {
  std::vector<std::uint8_t> Bytes;
  std::uint32_t Version = 0;
  DwgObjectMap Map;
  std::uint32_t ModelSpace = 0;
  std::vector<std::uint32_t> BlockHeaders;
  std::vector<std::uint32_t> ModelEntities;
};

// Copies out plain values, since the reader and the objects it owns end with this function.
SampleDrawing LoadSample(const fs::path& _path) {
  SampleDrawing drawing;
  std::ifstream in(_path, std::ios::binary);
  drawing.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  TDWG_Reader reader("");
  reader.ReadBytes(drawing.Bytes);
  drawing.Version = reader.dwgVersion;
  // Handles and locations are parallel lists, entry i of one belonging to entry i of the other.
  // Their order is kept, so that the map can be written back as it was.
  for (std::size_t i = 0; i < reader.dwgObjectLocations.size(); ++i)
    drawing.Map.push_back({reader.dwgObjectMapHandles[i], reader.dwgObjectLocations[i]});
  drawing.ModelSpace = reader.dwgHdr->Ref("BLOCK_RECORD_MODEL_SPACE")->absoluteRef;
  for (const TDWG_BlockHeader* block : reader.dwgBlocks) drawing.BlockHeaders.push_back(block->handle.value);
  std::sort(drawing.BlockHeaders.begin(), drawing.BlockHeaders.end());
  // With no such block ModelEntities stays empty, and the test's check of the count stops before a
  // rewrite takes front() of it.
  const auto model = std::find_if(reader.dwgBlocks.begin(), reader.dwgBlocks.end(),
                                  [&](const TDWG_BlockHeader* _b) { return _b->handle.value == drawing.ModelSpace; });
  if (model != reader.dwgBlocks.end())
    for (TDWG_Object* e = reader.FirstEntity(**model); e; e = reader.NextEntity(**model, *e))
      drawing.ModelEntities.push_back(e->handle.value);
  return drawing;
}

// Gives 0 for a handle the map lacks. The rewrites call it before they change any location, since
// afterwards it would find the changed ones.
std::uint32_t LocationOf(const DwgObjectMap& _map, std::uint32_t _handle) {
  for (const DwgMapEntry& entry : _map)
    if (entry.Handle == _handle) return entry.Location;
  return 0;
}

// Removes every entry of the handle and keeps the order of the rest; a handle not in the map
// changes nothing.
void DropEntry(DwgObjectMap& _map, std::uint32_t _handle) {
  _map.erase(std::remove_if(_map.begin(), _map.end(), [&](const DwgMapEntry& _e) { return _e.Handle == _handle; }),
             _map.end());
}

TEST(DwgRewrittenMap, ChangesTheChecksCannotSeeAreReadWholeOrReported) {
  const fs::path folder = DwgSampleFolder();
  CORVAXA_NEED_SAMPLES(folder, "shared/testdata/cad");
  using Rewrite = std::function<void(DwgObjectMap&, const SampleDrawing&)>;
  const std::vector<std::pair<std::string, Rewrite>> rewrites = {
      {"model_space_aliased_to_another_block",
       [](DwgObjectMap& _m, const SampleDrawing& _d) {
         // The first block, or the last if the first is the model space itself; the check for more
         // than one block header is what makes the two differ.
         const std::uint32_t other = _d.BlockHeaders.front() != _d.ModelSpace ? _d.BlockHeaders.front()
                                                                                : _d.BlockHeaders.back();
         const std::uint32_t to = LocationOf(_m, other);
         for (DwgMapEntry& e : _m)
           if (e.Handle == _d.ModelSpace) e.Location = to;
       }},
      {"every_block_aliased_to_the_model_space",
       [](DwgObjectMap& _m, const SampleDrawing& _d) {
         const std::uint32_t to = LocationOf(_m, _d.ModelSpace);
         // The model space is among the headers too, but gets its own location and so does not
         // change.
         for (DwgMapEntry& e : _m)
           if (std::binary_search(_d.BlockHeaders.begin(), _d.BlockHeaders.end(), e.Handle)) e.Location = to;
       }},
      {"model_space_dropped", [](DwgObjectMap& _m, const SampleDrawing& _d) { DropEntry(_m, _d.ModelSpace); }},
      {"every_block_dropped",
       [](DwgObjectMap& _m, const SampleDrawing& _d) {
         for (const std::uint32_t block : _d.BlockHeaders) DropEntry(_m, block);
       }},
      {"block_locations_reversed",
       [](DwgObjectMap& _m, const SampleDrawing& _d) {
         std::vector<std::uint32_t> locations;
         for (const std::uint32_t block : _d.BlockHeaders) locations.push_back(LocationOf(_m, block));
         // The block headers' locations 100, 200, 300 become 300, 200, 100; with an odd number of
         // blocks the middle one keeps its own.
         std::reverse(locations.begin(), locations.end());
         for (DwgMapEntry& e : _m) {
           // lower_bound gives the first header not below the handle, so the equality test is
           // needed to leave the entries of other objects alone. The position then serves as index
           // into locations, which was filled in the same order.
           const auto at = std::lower_bound(_d.BlockHeaders.begin(), _d.BlockHeaders.end(), e.Handle);
           if (at != _d.BlockHeaders.end() && *at == e.Handle)
             e.Location = locations[static_cast<std::size_t>(at - _d.BlockHeaders.begin())];
         }
       }},
      {"map_order_reversed", [](DwgObjectMap& _m, const SampleDrawing&) { std::reverse(_m.begin(), _m.end()); }},
      {"middle_entity_dropped",
       [](DwgObjectMap& _m, const SampleDrawing& _d) { DropEntry(_m, _d.ModelEntities[_d.ModelEntities.size() / 2]); }},
      {"first_entity_dropped", [](DwgObjectMap& _m, const SampleDrawing& _d) { DropEntry(_m, _d.ModelEntities.front()); }},
      {"last_entity_dropped", [](DwgObjectMap& _m, const SampleDrawing& _d) { DropEntry(_m, _d.ModelEntities.back()); }},
      {"two_entities_swapped",
       [](DwgObjectMap& _m, const SampleDrawing& _d) {
         const std::uint32_t a = _d.ModelEntities.front(), b = _d.ModelEntities.back();
         const std::uint32_t at = LocationOf(_m, a), bt = LocationOf(_m, b);
         for (DwgMapEntry& e : _m) e.Location = e.Handle == a ? bt : e.Handle == b ? at : e.Location;
       }},
      {"every_entity_aliased_to_the_first",
       [](DwgObjectMap& _m, const SampleDrawing& _d) {
         const std::uint32_t to = LocationOf(_m, _d.ModelEntities.front());
         // ModelEntities is in walk order, not sorted, hence a linear search where the blocks have
         // a binary one.
         for (DwgMapEntry& e : _m)
           if (std::find(_d.ModelEntities.begin(), _d.ModelEntities.end(), e.Handle) != _d.ModelEntities.end())
             e.Location = to;
       }},
      {"entity_one_byte_on",
       [](DwgObjectMap& _m, const SampleDrawing& _d) {
         // An object starts with its size, so from one byte on the size and all that follows are
         // read from the wrong bytes.
         for (DwgMapEntry& e : _m)
           if (e.Handle == _d.ModelEntities[_d.ModelEntities.size() / 2]) ++e.Location;
       }},
      {"entity_past_the_file",
       [](DwgObjectMap& _m, const SampleDrawing& _d) {
         // Just below 2^31, so the location is still positive when taken as a signed 32-bit
         // number.
         for (DwgMapEntry& e : _m)
           if (e.Handle == _d.ModelEntities.front()) e.Location = 0x7FFFFFF0;
       }},
  };
  // Drawings of both containers: the map lies in the file before 2004, in a compressed section
  // from 2004 on.
  for (const char* name : {"example_2000.dwg", "sample_2000.dwg", "example_r14.dwg", "example_r13.dwg",
                           "example_2004.dwg", "2004/Surface.dwg", "2004/HatchG.dwg", "2004/Leader.dwg"}) {
    const SampleDrawing drawing = LoadSample(folder / name);
    // More than two entities keep the first, middle and last apart: of three, index 3 / 2 = 1 is
    // neither end.
    ASSERT_GT(drawing.ModelEntities.size(), 2u) << name;
    ASSERT_GT(drawing.BlockHeaders.size(), 1u) << name;
    const auto withMap = [&](const DwgObjectMap& _map) {
      // ASSERT cannot stand in a lambda that returns a value, so a map that does not fit is
      // recorded as a failure and empty bytes are returned.
      auto bytes = DwgWithObjectMap(drawing.Bytes, drawing.Version, _map);
      EXPECT_TRUE(bytes) << name << ": no room for the map";
      return bytes.value_or(std::vector<std::uint8_t>{});
    };
    // The generator itself: the map written anew reads as the original.
    const DwgBytesReading whole = ReadDwgBytes(withMap(drawing.Map), "whole");
    // The baseline has to draw something and warn of nothing, or the comparisons with it below
    // would say nothing about the map.
    ASSERT_GT(whole.Shapes, 0u) << name;
    ASSERT_TRUE(whole.Warnings.empty()) << name << ": " << whole.Warnings.front();
    EXPECT_EQ(whole.Shapes, ReadDwgBytes(drawing.Bytes, "original").Shapes) << name;
    for (const auto& [what, rewrite] : rewrites) {
      SCOPED_TRACE(std::string(name) + ": " + what);
      // A fresh copy each time, so that the rewrites do not add up.
      DwgObjectMap map = drawing.Map;
      rewrite(map, drawing);
      const DwgBytesReading reading = ReadDwgBytes(withMap(map), what);
      // With a warning any count is accepted; without one it must match exactly. Against 50
      // shapes, 49 with a warning pass, while 49 or 51 without one fail.
      if (reading.Warnings.empty()) {
        EXPECT_EQ(reading.Shapes, whole.Shapes) << "read as a smaller drawing";
      }
    }
  }
}

}  // namespace
