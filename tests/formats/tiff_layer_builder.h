#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tiff_layer_test {

// One directory entry: numbers of the given TIFF type, or text (ASCII), or doubles (type 12).
struct Entry {
  uint16_t tag = 0;
  uint16_t type = 3;
  std::vector<uint64_t> numbers;
  std::vector<double> doubles;
  std::string text;
};

// One page: its entries (the strip entries are added from `strip`) and the bytes of its only
// strip.
struct Page {
  std::vector<Entry> entries;
  std::vector<uint8_t> strip;
};

struct Layout {
  bool bigEndian = false;
  bool bigTiff = false;
};

// A TIFF or BigTIFF file of the pages in either byte order, the directories chained in order.
std::vector<uint8_t> BuildTiff(const std::vector<Page>& _pages, Layout _layout = {});

// An uncompressed page of `_samples` samples of `_bits` bits (photometric 1 for one sample, 2
// otherwise), zero pixels, with the extra entries.
Page PlainPage(uint32_t _width, uint32_t _height, uint16_t _samples = 1, uint16_t _bits = 8,
               std::vector<Entry> _extra = {});

// Replaces the entry of the tag, or adds it.
void SetEntry(Page& _page, Entry _entry);

void WriteBytes(const std::string& _path, const std::vector<uint8_t>& _bytes);

}  // namespace tiff_layer_test
