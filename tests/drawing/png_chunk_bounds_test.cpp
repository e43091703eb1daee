// PNG chunk lengths are checked against the file before libpng takes the memory they declare.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/png_chunk_bounds.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Chunk(Bytes& _png, std::uint32_t _declared, const std::string& _type, std::size_t _data) {
  for (int shift = 24; shift >= 0; shift -= 8)
    _png.push_back(static_cast<std::uint8_t>(_declared >> shift));
  _png.insert(_png.end(), _type.begin(), _type.end());
  _png.insert(_png.end(), _data + 4, 0);  // data and CRC (not checked here)
}

Bytes Signature() { return {0x89, 'P', 'N', 'G', 13, 10, 26, 10}; }

}  // namespace

TEST(PngChunkBounds, EveryChunkMustLieInsideTheFile) {
  struct Case {
    const char* name;
    Bytes png;
    bool inside;
  };
  Bytes whole = Signature();
  Chunk(whole, 13, "IHDR", 13);
  Chunk(whole, 3, "IDAT", 3);
  Chunk(whole, 0, "IEND", 0);
  Bytes trailing = whole;
  trailing.insert(trailing.end(), {1, 2, 3});  // bytes after IEND are not chunks
  Bytes text = Signature();
  Chunk(text, 13, "IHDR", 13);
  Chunk(text, 0x7FFFFFF0, "tEXt", 20);  // 61 bytes claiming two gigabytes
  Bytes ancillary = Signature();
  Chunk(ancillary, 13, "IHDR", 13);
  Chunk(ancillary, 40, "zTXt", 39);  // one byte short
  Bytes cutFrame = whole;
  cutFrame.resize(whole.size() - 3);  // IEND's CRC cut
  Bytes maxLength = Signature();
  Chunk(maxLength, 0xFFFFFFFF, "IDAT", 0);
  const Case cases[] = {{"whole file", whole, true},
                        {"bytes after IEND", trailing, true},
                        {"signature only", Signature(), true},
                        {"tEXt longer than the file", text, false},
                        {"chunk one byte short", ancillary, false},
                        {"chunk frame cut", cutFrame, false},
                        {"largest length", maxLength, false}};
  for (const Case& c : cases)
    EXPECT_EQ(platform::image::PngChunksInsideFile(c.png.data(), c.png.size()), c.inside) << c.name;
}
