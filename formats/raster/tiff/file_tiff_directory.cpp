// The end of a written TIFF: colour map, tile lists, GeoTIFF keys and model tags, then the image
// file directory, whose offset goes into the header; the file then replaces the target.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "formats/raster/fixed_palettes.h"
#include "formats/raster/tiff/file_tiff.h"
#include "formats/raster/tiff/geotiff_key_writer.h"
#include "formats/raster/tiff/geotiff_keys.h"
#include "foundation/file_save.h"
#include "foundation/file_stream.h"

namespace {

// TIFF field type codes. They also steer the directory's layout: a single kShort is stored as two
// bytes in the entry, while any other value goes out as four.
constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kRational = 5;
constexpr uint16_t kAscii = 2;
constexpr uint16_t kDouble = 12;

}  // namespace

// Appends the key tables and adds an entry for each, its Position() taken before the Append that
// moves the stream. For a system neither projected nor geographic the directory is still written,
// as its four-number header with a key count of zero.
void TGIS_FileTIFF::WriteGeoKeys(std::vector<DirectoryEntry>& _entries) {
  using namespace formats::tiff;
  const GeoKeyTags tags = GeoKeysOf(CS());
  _entries.push_back({kTagGeoKeyDirectory, kShort, static_cast<uint32_t>(tags.directory.size()),
                      Position()});
  Append(tags.directory.data(), static_cast<int64_t>(2 * tags.directory.size()));
  if (!tags.doubles.empty()) {
    _entries.push_back({kTagGeoDoubleParams, kDouble, static_cast<uint32_t>(tags.doubles.size()),
                        Position()});
    Append(tags.doubles.data(), static_cast<int64_t>(8 * tags.doubles.size()));
  }
  if (!tags.ascii.empty()) {
    // The texts end in NUL, as every ASCII value does; the next value starts on a word.
    std::string ascii = tags.ascii;
    ascii.push_back('\0');
    // The count includes the closing NUL but not the padding: a text of four characters counts 5
    // and takes 6 bytes.
    const auto count = static_cast<uint32_t>(ascii.size());
    if (ascii.size() % 2 != 0) ascii.push_back('\0');
    _entries.push_back({kTagGeoAsciiParams, kAscii, count, Position()});
    Append(ascii.data(), static_cast<int64_t>(ascii.size()));
  }
}

// Writes the values too big for a directory entry first, collecting their offsets, then the
// directory, then its offset into the header, and only then commits the file.
void TGIS_FileTIFF::Complete() {
  // The end data follows the image data (plain rows may not have reached its end).
  const int64_t dataEnd = kOffsetStrip + byteLineWidth * FHeight;
  try {
    if (compression != gisCompressionTypeLZW)
      fileStream->SetPosition(std::max<int64_t>(fileStream->Position(), dataEnd));
  } catch (const std::exception&) {
    WriteFailed();
  }
  // The values and the directory start on a word boundary, as TIFF asks.
  if (Position() % 2 != 0) {
    const uint8_t pad = 0;
    Append(&pad, 1);
  }
  std::vector<DirectoryEntry> entries = {
      {254, kLong, 1, 0},
      {256, kLong, 1, static_cast<uint32_t>(FWidth)},
      {257, kLong, 1, static_cast<uint32_t>(FHeight)},
      {258, kShort, 1, 0},
      {259, kShort, 1, compression == gisCompressionTypeLZW ? 5u : 1u},
      {262, kShort, 1, 0},
      {277, kShort, 1, 1},
      {282, kRational, 1, kOffsetXRes},
      {283, kRational, 1, kOffsetYRes},
      {284, kShort, 1, 1},
      {296, kShort, 1, 2},
      {305, kAscii, kSoftwareBytes, kOffsetSoftware},
  };
  // Changes an entry already in the list and keeps its type; a tag not listed is passed over.
  const auto set = [&](uint16_t _tag, uint32_t _count, uint32_t _value) {
    for (DirectoryEntry& e : entries)
      if (e.tag == _tag) e = {e.tag, e.type, _count, _value};
  };
  switch (FPixelFormat) {
    case pf1bit: set(258, 1, 1); set(262, 1, 1); break;
    case pf4bit: set(258, 1, 4); set(262, 1, 3); break;
    case pf8bit: set(258, 1, 8); set(262, 1, 3); break;
    // Three 16-bit counts do not fit an entry's four value bytes, so the entry points to those in
    // the prefix.
    default:
      set(258, 3, kOffsetBitsPerSample);
      set(262, 1, 2);
      set(277, 1, 3);
      break;
  }
  if (isPalette) {
    const auto palette = FixedPalette(FPixelFormat);
    const size_t n = palette.size();
    // All reds come first, then all greens, then all blues. Multiplying by 257 stretches 8 bits to
    // the full 16: 255 becomes 65535.
    std::vector<uint16_t> map(3 * n);
    for (size_t i = 0; i < n; ++i) {
      map[i] = static_cast<uint16_t>(palette[i].R * 257);
      map[n + i] = static_cast<uint16_t>(palette[i].G * 257);
      map[2 * n + i] = static_cast<uint16_t>(palette[i].B * 257);
    }
    entries.push_back({320, kShort, static_cast<uint32_t>(3 * n), Position()});
    Append(map.data(), static_cast<int64_t>(2 * map.size()));
  }
  const bool lzw = compression == gisCompressionTypeLZW;
  if (!lzw) {
    entries.push_back({278, kLong, 1, static_cast<uint32_t>(FHeight)});
    entries.push_back({279, kLong, 1, static_cast<uint32_t>(byteLineWidth * FHeight)});
    entries.push_back({273, kLong, 1, kOffsetStrip});
  } else {
    // Tells readers to undo the differences WriteLine takes along each 24-bit row; the two must
    // change together.
    if (FPixelFormat == pf24bit) entries.push_back({317, kShort, 1, 2});
    // A collected row of blocks has isTiled set but a single entry, and is a strip. The lists are
    // empty if no block ever arrived.
    if (!isTiled || numberOfTiles < 2) {
      entries.push_back({278, kLong, 1, static_cast<uint32_t>(FHeight)});
      entries.push_back({279, kLong, 1, tileBytes.empty() ? 0 : tileBytes[0]});
      entries.push_back({273, kLong, 1, tileOffsets.empty() ? kOffsetStrip : tileOffsets[0]});
    } else {
      entries.push_back({322, kShort, 1, static_cast<uint32_t>(tileWidth)});
      entries.push_back({323, kShort, 1, static_cast<uint32_t>(tileLength)});
      // With at least two tiles the list exceeds four bytes, so the entry rightly holds an offset.
      // Tiles are listed in order of arrival, which must therefore be row by row, left to right.
      entries.push_back({324, kLong, static_cast<uint32_t>(numberOfTiles), Position()});
      Append(tileOffsets.data(), static_cast<int64_t>(4 * tileOffsets.size()));
      entries.push_back({325, kLong, static_cast<uint32_t>(numberOfTiles), Position()});
      Append(tileBytes.data(), static_cast<int64_t>(4 * tileBytes.size()));
    }
  }
  WriteGeoKeys(entries);
  // Ties raster point (0, 0), the outer corner of the top-left pixel, to the extent's top-left
  // corner.
  const double tiepoint[6] = {0, 0, 0, writeExt.XMin, writeExt.YMax, 0};
  entries.push_back({formats::tiff::kTagModelTiepoint, kDouble, 6, Position()});
  Append(tiepoint, sizeof tiepoint);
  // Map units per pixel: an extent 1000 wide over 500 pixels gives 2.
  const double scale[3] = {(writeExt.XMax - writeExt.XMin) / FWidth,
                           (writeExt.YMax - writeExt.YMin) / FHeight, 0};
  entries.push_back({formats::tiff::kTagModelPixelScale, kDouble, 3, Position()});
  Append(scale, sizeof scale);

  // TIFF wants ascending tags, and the entries above were added out of order, 273 after 279 for
  // instance.
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& _a, const DirectoryEntry& _b) { return _a.tag < _b.tag; });
  // Still even: everything appended since the padding has an even length.
  const uint32_t offsetDir = Position();
  // A two-byte entry count, twelve bytes an entry and four closing bytes, left zero to say that no
  // further directory follows.
  std::vector<uint8_t> dir(2 + 12 * entries.size() + 4, 0);
  const uint16_t n = static_cast<uint16_t>(entries.size());
  std::memcpy(dir.data(), &n, 2);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* e = dir.data() + 2 + 12 * i;
    std::memcpy(e, &entries[i].tag, 2);
    std::memcpy(e + 2, &entries[i].type, 2);
    std::memcpy(e + 4, &entries[i].count, 4);
    if (entries[i].type == kShort && entries[i].count == 1) {
      // A lone SHORT fills the first two value bytes; the other two stay zero.
      const uint16_t v = static_cast<uint16_t>(entries[i].value);
      std::memcpy(e + 8, &v, 2);
    } else {
      std::memcpy(e + 8, &entries[i].value, 4);
    }
  }
  Append(dir.data(), static_cast<int64_t>(dir.size()));
  Position();
  // Done after the directory is written in full, so the header does not point to it earlier.
  WriteAt(4, &offsetDir, 4);
  try {
    // The stream is released before the commit, so nothing can be written after this point.
    fileStream.reset();
    save->Commit();
  } catch (const std::exception&) {
    WriteFailed();
  }
}
