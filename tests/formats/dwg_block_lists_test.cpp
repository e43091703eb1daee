// Sample drawings whose block definitions were rewritten to skip an entity, with the checks of
// their objects recomputed: the first or the last of a block's entities passed over (before
// 2004), or an entry of its list emptied or pointed at the next entity (from 2004). The entity
// is still there and names its block; the drawing reads with a warning, never as a smaller one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_block_objects.h"
#include "formats/vector/dwg/dwg_header_variables.h"
#include "formats/vector/dwg/dwg_inserts.h"
#include "formats/vector/dwg/dwg_reader.h"
#include "formats/vector/dwg/layer_dwg.h"
#include "tests/formats/dwg_bytes_reading.h"
#include "tests/formats/dwg_handle_rewriting.h"
#include "tests/formats/dwg_sample_files.h"

namespace {

namespace fs = std::filesystem;

// A block header of a sample, where its object lies, and the handles of its entities in the
// order of its list.
struct ListedBlock {
  std::uint32_t Location = 0;
  std::size_t FirstListRef = 0;  // the handle-stream position of its first (or only) entity reference
  std::vector<std::uint32_t> Entities;
};

ListedBlock Listed(TDWG_Reader& _reader, TDWG_BlockHeader& _block) {
  ListedBlock listed;
  listed.Location = _reader.dwgObjectLocations[_block.index];
  // Owner, reactors, extension dictionary (absent when flagged so from 2004), the null handle
  // and the BLOCK entity come first.
  listed.FirstListRef = 1 + _block.numReactors + (_block.xDicMissingFlag ? 0 : 1) + 2;
  for (TDWG_Object* e = _reader.FirstEntity(_block); e; e = _reader.NextEntity(_block, *e))
    listed.Entities.push_back(e->handle.value);
  return listed;
}

struct Sample {
  std::vector<std::uint8_t> Bytes;
  std::uint32_t Version = 0;
  ListedBlock Model;
  ListedBlock Placed;  // a block the model space places, of two entities or more
};

Sample LoadSample(const fs::path& _path) {
  Sample sample;
  std::ifstream in(_path, std::ios::binary);
  sample.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  TDWG_Reader reader("");
  reader.ReadBytes(sample.Bytes);
  sample.Version = reader.dwgVersion;
  auto& model = *static_cast<TDWG_BlockHeader*>(reader.dwgHdr->Ref("BLOCK_RECORD_MODEL_SPACE")->obj);
  sample.Model = Listed(reader, model);
  for (TDWG_Object* e = reader.FirstEntity(model); e && sample.Placed.Entities.empty();
       e = reader.NextEntity(model, *e)) {
    const auto* insert = dynamic_cast<TDWG_Insert*>(e);
    if (!insert || !insert->blockHeaderHandle || !insert->blockHeaderHandle->obj) continue;
    ListedBlock placed =
        Listed(reader, *static_cast<TDWG_BlockHeader*>(insert->blockHeaderHandle->obj));
    if (placed.Entities.size() >= 2) sample.Placed = placed;
  }
  return sample;
}

// A rewrite of a block's list: which handle reference, and the handle it names instead.
struct ListRewrite {
  const char* What;
  std::size_t (*Ref)(const ListedBlock&);
  std::uint32_t (*Handle)(const ListedBlock&);
};

TEST(DwgBlockLists, AnEntitySkippedByItsBlockIsReported) {
  const fs::path folder = DwgSampleFolder();
  CORVAXA_NEED_SAMPLES(folder, "shared/testdata/cad");
  // Before 2004 the block names its first and last entities, the list running between them in
  // the objects' order; from 2004 it names each.
  const std::vector<ListRewrite> before2004 = {
      {"first entity passed over", [](const ListedBlock& _b) { return _b.FirstListRef; },
       [](const ListedBlock& _b) { return _b.Entities[1]; }},
      {"last entity passed over", [](const ListedBlock& _b) { return _b.FirstListRef + 1; },
       [](const ListedBlock& _b) { return _b.Entities[_b.Entities.size() - 2]; }},
  };
  const std::vector<ListRewrite> from2004 = {
      {"an entry emptied", [](const ListedBlock& _b) { return _b.FirstListRef; },
       [](const ListedBlock&) { return 0u; }},
      {"an entry naming the next entity", [](const ListedBlock& _b) { return _b.FirstListRef; },
       [](const ListedBlock& _b) { return _b.Entities[1]; }},
  };
  for (const char* name : {"example_2000.dwg", "example_2004.dwg"}) {
    const Sample sample = LoadSample(folder / name);
    ASSERT_GE(sample.Model.Entities.size(), 2u) << name;
    ASSERT_GE(sample.Placed.Entities.size(), 2u) << name;
    const DwgBytesReading whole = ReadDwgBytes(sample.Bytes, "block_list");
    ASSERT_TRUE(whole.Warnings.empty()) << name;
    for (const auto& [block, warning] : {std::pair{&sample.Model, "model space's list"},
                                         std::pair{&sample.Placed, "placed blocks"}}) {
      // The generator itself: a reference rewritten to what it named reads as the original.
      const auto same = DwgWithHandleRef(sample.Bytes, block->Location, block->FirstListRef,
                                         block->Entities.front());
      ASSERT_TRUE(same) << name;
      const DwgBytesReading unchanged = ReadDwgBytes(*same, "block_list");
      EXPECT_TRUE(unchanged.Warnings.empty()) << name;
      EXPECT_EQ(unchanged.Shapes, whole.Shapes) << name;
      for (const ListRewrite& rewrite : sample.Version == kDwg2004 ? from2004 : before2004) {
        SCOPED_TRACE(std::string(name) + ", " + warning + ": " + rewrite.What);
        const auto bytes = DwgWithHandleRef(sample.Bytes, block->Location,
                                            rewrite.Ref(*block), rewrite.Handle(*block));
        ASSERT_TRUE(bytes);
        const DwgBytesReading reading = ReadDwgBytes(*bytes, "block_list");
        ASSERT_FALSE(reading.Warnings.empty()) << reading.Shapes << " of " << whole.Shapes << " shapes";
        EXPECT_NE(reading.Warnings.front().find(warning), std::string::npos) << reading.Warnings.front();
      }
    }
  }
}

}  // namespace
