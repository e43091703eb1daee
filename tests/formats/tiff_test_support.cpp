/*
 * Builds small little-endian TIFFs in memory and reads the first directory of one back into a
 * TiffPage. Both directions go through the same byte helpers, so the result does not depend on the
 * host's byte order. The builder lays the data down first and the directory last, then patches the
 * directory's offset into the header; the parser starts from that offset. The remaining helpers
 * move whole files, run shell commands and prepare a folder per test.
 */
#include "tests/formats/tiff_test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tiff_test {

namespace {

// Low byte first; bits above the lower 16 are dropped, which put32 relies on when it splits a
// value.
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
// The bounds check here also covers get32, which reads both of its halves through this function.
uint32_t get16(const std::vector<uint8_t>& b, size_t at) {
  if (at + 2 > b.size()) throw std::runtime_error("TIFF too short");
  return b[at] | (b[at + 1] << 8);
}
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  return get16(b, at) | (get16(b, at + 2) << 16);
}

// One 12-byte directory entry before it is written: value holds the data itself when it fits in
// four bytes, otherwise its offset in the file.
struct Entry {
  uint16_t tag, type;
  uint32_t count, value;
};

}  // namespace

// A file that cannot be opened gives an empty vector, which ParseTiff then rejects.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> MakeTiffAround(uint32_t width, uint32_t height, uint16_t samples,
                                    uint16_t bits, uint16_t compression,
                                    const std::vector<uint8_t>& strip) {
  std::vector<uint8_t> f = {'I', 'I', 42, 0};
  put32(f, 8);
  // Layout: header, strip, bits-per-sample array, extra-samples array, directory.
  const uint32_t stripAt = 8;
  f.insert(f.end(), strip.begin(), strip.end());
  // Pads to an even offset, as TIFF wants for what follows. A 5-byte strip ends at 13, so bitsAt
  // becomes 14; tag 279 still records 5.
  if (f.size() % 2) f.push_back(0);
  const uint32_t bitsAt = static_cast<uint32_t>(f.size());
  for (int i = 0; i < samples; ++i) put16(f, bits);
  const uint32_t extraAt = static_cast<uint32_t>(f.size());
  const uint16_t extra = samples > 3 ? samples - 3 : 0;
  for (int i = 0; i < extra; ++i) put16(f, 0);
  // Entries must stay in ascending tag order. Two 16-bit values fit inline, so two 8-bit samples
  // give 0x00080008, while three or more need bitsAt.
  std::vector<Entry> e = {
      {256, 4, 1, width},
      {257, 4, 1, height},
      {258, 3, samples, samples == 1 ? bits : (samples == 2 ? (bits | (bits << 16)) : bitsAt)},
      {259, 3, 1, compression},
      {262, 3, 1, samples >= 3 ? 2u : (bits == 1 ? 0u : 1u)},
      {273, 4, 1, stripAt},
      {277, 3, 1, samples},
      {278, 4, 1, height},
      {279, 4, 1, static_cast<uint32_t>(strip.size())},
      {284, 3, 1, 1},
  };
  // Up to two zero SHORTs fit inline; from six samples on there are three or more extras and the
  // entry points to extraAt.
  if (extra > 0) e.push_back({338, 3, extra, extra <= 2 ? 0u : extraAt});
  const uint32_t dirAt = static_cast<uint32_t>(f.size());
  // Replaces the provisional 8 in the header now that the directory's position is known.
  f[4] = static_cast<uint8_t>(dirAt);
  f[5] = static_cast<uint8_t>(dirAt >> 8);
  f[6] = static_cast<uint8_t>(dirAt >> 16);
  f[7] = static_cast<uint8_t>(dirAt >> 24);
  put16(f, static_cast<uint32_t>(e.size()));
  for (const Entry& x : e) {
    put16(f, x.tag);
    put16(f, x.type);
    put32(f, x.count);
    put32(f, x.value);
  }
  // A next-directory offset of zero ends the chain after one page.
  put32(f, 0);
  return f;
}

std::vector<uint8_t> MakeRawTiff(uint32_t width, uint32_t height, uint16_t samples,
                                 uint16_t bits, const std::vector<uint8_t>& pixels) {
  return MakeTiffAround(width, height, samples, bits, 1, pixels);
}

TiffPage ParseTiff(const std::vector<uint8_t>& f) {
  if (f.size() < 8 || f[0] != 'I') throw std::runtime_error("not a little-endian TIFF");
  TiffPage p;
  const size_t dir = get32(f, 4);
  const uint32_t n = get16(f, dir);
  std::vector<uint32_t> offsets, counts;
  auto values = [&](size_t at) {
    const uint32_t type = get16(f, at + 2), count = get32(f, at + 4);
    const uint32_t size = type == 3 ? 2 : (type == 4 ? 4 : 1);
    // Three SHORTs take 6 bytes, so the field holds an offset; two take 4 and are read in place.
    const size_t where = count * size <= 4 ? at + 8 : get32(f, at + 8);
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < count; ++i)
      v.push_back(size == 2 ? get16(f, where + 2 * i)
                            : size == 4 ? get32(f, where + 4 * i) : f.at(where + i));
    return v;
  };
  for (uint32_t i = 0; i < n; ++i) {
    const size_t at = dir + 2 + 12 * i;
    const uint32_t tag = get16(f, at);
    const std::vector<uint32_t> v = values(at);
    switch (tag) {
      case 256: p.width = v[0]; break;
      case 257: p.height = v[0]; break;
      case 258: p.bitsPerSample = static_cast<uint16_t>(v[0]); break;
      case 259: p.compression = static_cast<uint16_t>(v[0]); break;
      case 266: p.fillOrder = static_cast<uint16_t>(v[0]); break;
      case 292: case 293: p.faxOptions = v[0]; break;
      // Tile offsets and counts share the strip lists; a nonzero tileWidth tells the cases apart.
      case 273: case 324: offsets = v; break;
      case 277: p.samplesPerPixel = static_cast<uint16_t>(v[0]); break;
      case 278: p.rowsPerStrip = v[0]; break;
      case 279: case 325: counts = v; break;
      case 317: p.predictor = static_cast<uint16_t>(v[0]); break;
      case 322: p.tileWidth = v[0]; break;
      case 323: p.tileLength = v[0]; break;
      case 347: for (uint32_t b : v) p.jpegTables.push_back(static_cast<uint8_t>(b)); break;
      default: break;
    }
  }
  // A missing or oversized value means one strip covers the whole height.
  if (p.rowsPerStrip == 0 || p.rowsPerStrip > p.height) p.rowsPerStrip = p.height;
  for (size_t i = 0; i < offsets.size() && i < counts.size(); ++i)
    p.strips.push_back({offsets[i], counts[i]});
  return p;
}

bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ScratchDir(const std::string& name) {
  // ctest runs the cases of one fixture in parallel processes: each process keeps its own folder.
  const std::filesystem::path dir = std::filesystem::path(CORVAXA_BINARY_DIR) / "test_scratch" /
                                    "tiff" / (name + "." + std::to_string(::getpid()));
  // Clears leftovers, so a second call with the same name in one process also empties the folder.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace tiff_test
