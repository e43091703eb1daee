#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_reader.h"
#include "foundation/exception.h"
#include "tests/formats/dwg_sample_files.h"
#include "tests/formats/dwg_test_drawings.h"
#include "tests/support/sweep_seed.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Load(const fs::path& _path) {
  std::ifstream in(_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every damaged copy reads, or is refused as corrupted when its sections or object map lie past
// its end; no other error. What it yields stays within the file's bytes.
void ExpectReadsCleanly(const std::vector<std::uint8_t>& _bytes, const std::string& _what) {
  SCOPED_TRACE(_what);
  TDWG_Reader reader("");
  try {
    reader.ReadBytes(_bytes);
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.Message().rfind("0034 ", 0), 0u) << e.Message();
    return;
  }
  EXPECT_LE(reader.dwgSections.size(), _bytes.size());
  EXPECT_LE(reader.dwgClasses.size(), _bytes.size());
  const TDWG_Bits* objects = reader.ObjectData();
  for (const std::uint32_t location : reader.dwgObjectLocations) {
    ASSERT_NE(objects, nullptr);
    ASSERT_LT(location, objects->count);
  }
}

void Put32(std::vector<std::uint8_t>& _bytes, std::size_t _at, std::uint32_t _v) {
  if (_at + 4 <= _bytes.size()) DwgPutLe32(_bytes, _at, _v);
}

// The 2004 file header block is encrypted; a field is changed through a decrypt-patch-encrypt.
void Put32Encrypted(std::vector<std::uint8_t>& _bytes, std::size_t _offset, std::uint32_t _v) {
  std::vector<std::uint8_t> key(108);
  std::uint32_t seed = 1;
  for (std::uint8_t& k : key) {
    seed = seed * 0x343FDu + 0x269EC3u;
    k = static_cast<std::uint8_t>(seed >> 16);
  }
  for (int i = 0; i < 4; ++i)
    _bytes[0x80 + _offset + i] = static_cast<std::uint8_t>(_v >> (8 * i)) ^ key[_offset + i];
}

std::uint32_t Get32Encrypted(const std::vector<std::uint8_t>& _bytes, std::size_t _offset) {
  std::vector<std::uint8_t> block(_bytes.begin() + 0x80, _bytes.begin() + 0x80 + 108);
  std::uint32_t seed = 1;
  for (std::uint8_t& b : block) {
    seed = seed * 0x343FDu + 0x269EC3u;
    b ^= static_cast<std::uint8_t>(seed >> 16);
  }
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{block[_offset + i]} << (8 * i);
  return v;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Drawings() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> drawings = {
      {"built R2000", DwgTestR2000("AC1015")}, {"built 2004", DwgTest2004()}};
  // Without the samples only the built drawings are damaged, unless the samples are required.
  const fs::path folder = DwgSampleFolder();
  if (folder.empty()) {
    if (SamplesRequired()) ADD_FAILURE() << "shared/testdata/cad not found beside the sources";
    return drawings;
  }
  for (const char* name : {"r14/v.dwg", "sample_2000.dwg", "2004/Point.dwg"}) {
    std::vector<std::uint8_t> bytes = Load(folder / name);
    EXPECT_FALSE(bytes.empty()) << name << " is missing from the samples";
    if (!bytes.empty()) drawings.emplace_back(name, std::move(bytes));
  }
  return drawings;
}

TEST(DwgDamagedDrawings, TruncatedCopiesEndCleanly) {
  for (const auto& [name, bytes] : Drawings()) {
    const std::size_t size = bytes.size();
    for (const std::size_t keep :
         {std::size_t{6}, std::size_t{20}, std::size_t{30}, std::size_t{0x90}, std::size_t{0x100},
          std::size_t{0x130}, size / 3, size / 2, size - 100, size - 1}) {
      if (keep >= size) continue;
      ExpectReadsCleanly({bytes.begin(), bytes.begin() + keep},
                         name + " cut at " + std::to_string(keep));
    }
  }
}

TEST(DwgDamagedDrawings, BitFlippedCopiesEndCleanly) {
  std::mt19937 random(SweepSeed());
  for (const auto& [name, bytes] : Drawings()) {
    for (int round = 0; round < 24; ++round) {
      std::vector<std::uint8_t> copy = bytes;
      // Half of the rounds damage the file header and its encrypted block, the others anywhere.
      const std::size_t limit =
          round % 2 == 0 ? std::min<std::size_t>(copy.size(), 0x140) : copy.size();
      for (int flip = 0; flip < 1 + round % 6; ++flip) {
        const std::size_t at = 6 + random() % (limit - 6);
        copy[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
      }
      ExpectReadsCleanly(copy, name + " round " + std::to_string(round));
    }
  }
}

// Damage a sweep once drew: a page map of thousands of empty entries, which lists no pages.
TEST(DwgDamagedDrawings, FlipsASweepFoundEndCleanly) {
  std::vector<std::uint8_t> copy = DwgTest2004();
  for (const auto& [at, bit] : {std::pair{954, 2}, {961, 0}, {862, 0}, {260, 2}})
    copy[static_cast<std::size_t>(at)] ^= static_cast<std::uint8_t>(1u << bit);
  ExpectReadsCleanly(copy, "built 2004, four bits flipped");
}

TEST(DwgDamagedDrawings, CountsAndSizesOfAllOnesEndCleanly) {
  for (const auto& [name, bytes] : Drawings()) {
    if (bytes[5] == '8') {
      for (const std::size_t field : {std::size_t{0x54}, std::size_t{0x5C}}) {
        std::vector<std::uint8_t> copy = bytes;
        Put32Encrypted(copy, field, 0xFFFFFFFF);
        ExpectReadsCleanly(copy, name + " encrypted field " + std::to_string(field));
      }
      // The page map's page header: type, decompressed size, compressed size.
      const std::size_t pageMap = std::size_t{Get32Encrypted(bytes, 0x54)} + 0x100;
      for (const std::size_t field : {std::size_t{4}, std::size_t{8}}) {
        std::vector<std::uint8_t> copy = bytes;
        Put32(copy, pageMap + field, 0xFFFFFFFF);
        ExpectReadsCleanly(copy, name + " page map field " + std::to_string(field));
      }
    } else {
      // Locator count, each locator's address and size, and (in the built drawing) the classes
      // size.
      for (const std::size_t at : {21, 26, 30, 35, 39, 44, 48, 176}) {
        std::vector<std::uint8_t> copy = bytes;
        Put32(copy, at, 0xFFFFFFFF);
        ExpectReadsCleanly(copy, name + " header field " + std::to_string(at));
      }
    }
  }
}

// A drawing cut short loses its object map (R13 to 2000) or pages (2004) first: it is refused as
// corrupted, not read as an empty drawing. A cut that spares every object reads them all.
TEST(DwgDamagedDrawings, DrawingsCutShortAreRefusedOrReadWhole) {
  int refused = 0;
  for (const auto& [name, bytes] : Drawings()) {
    if (bytes.size() < 4000) continue;
    SCOPED_TRACE(name);
    TDWG_Reader whole("");
    whole.ReadBytes(bytes);
    TDWG_Reader cut("");
    try {
      cut.ReadBytes({bytes.begin(), bytes.end() - 1000});
      EXPECT_EQ(cut.dwgObjects.size(), whole.dwgObjects.size());
      EXPECT_EQ(cut.damagedObjects, whole.damagedObjects);
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.Message().rfind("0034 ", 0), 0u) << e.Message();
      ++refused;
    }
  }
  // sample_2000.dwg and 2004/Point.dwg keep their maps in their last kilobyte.
  if (!DwgSampleFolder().empty()) {
    EXPECT_GE(refused, 2);
  }
}

TEST(DwgDamagedDrawings, AMissingFileRaisesTheStreamError) {
  TDWG_Reader reader("/nonexistent/drawing.dwg");
  EXPECT_THROW(reader.Read(), EGIS_Exception);
}

}  // namespace
