#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "formats/vector/dwg/dwg_reader.h"
#include "tests/formats/dwg_test_drawings.h"

// Replaces the data of one section of a 2004 drawing, as a writer saving it anew would: the new
// data goes into new pages after the last byte, each the size the section's pages decompress to;
// the page map gives the new pages the numbers of the old ones (which get unused numbers), a gap
// entry covers what lay between the last page and the end of the file, and the rewritten page
// map is placed last and named by the file header. Nothing else of the file changes. Empty when
// the drawing has no such section or the data needs more pages than the section has.
inline std::optional<std::vector<std::uint8_t>> DwgWith2004Section(std::vector<std::uint8_t> _bytes,
                                                                   std::uint32_t _type,
                                                                   const std::vector<std::uint8_t>& _data) {
  constexpr std::uint32_t kPageBase = 0x100, kHeaderBlockAt = 0x80, kHeaderBlockBytes = 108;
  constexpr std::uint32_t kPageMask = 0x4164536B, kPageMapPageType = 0x41630E3B;
  TDWG_Reader reader("");
  reader.ReadBytes(_bytes);
  const auto section = std::find_if(reader.dwgSectionInfo.begin(), reader.dwgSectionInfo.end(),
                                    [&](const TDWG_SectionInfo& _s) { return _s.type_ == _type; });
  if (section == reader.dwgSectionInfo.end() || section->maxDecompSize == 0 ||
      _data.size() > std::size_t{section->maxDecompSize} * section->sections.size())
    return std::nullopt;

  std::vector<TDWG_Section> pages = reader.dwgSections;
  std::int32_t unused = 1;
  for (const TDWG_Section& page : pages) unused = std::max(unused, page.number + 1);
  std::uint32_t end = kPageBase;
  for (const TDWG_Section& page : pages) end += page.size;
  if (_bytes.size() > end) {
    pages.push_back({-unused, 0, static_cast<std::uint32_t>(_bytes.size() - end), 0, 0, 0, 0});
    end = static_cast<std::uint32_t>(_bytes.size());
  }
  _bytes.resize(end, 0);

  for (std::size_t k = 0; k < section->sections.size(); ++k) {
    const TDWG_Section& old = section->sections[k];
    if (old.address < kPageBase || old.address + 32 > _bytes.size()) return std::nullopt;
    for (TDWG_Section& page : pages)
      if (page.number == old.number) page.number = unused++;
    const std::size_t from = std::min(_data.size(), k * section->maxDecompSize);
    const std::size_t to = std::min(_data.size(), from + section->maxDecompSize);
    const std::vector<std::uint8_t> packed = DwgLiteralPage({_data.begin() + from, _data.begin() + to});
    // The old page's header, decrypted, with the new sizes, encrypted for the new address.
    std::vector<std::uint8_t> header(_bytes.begin() + old.address, _bytes.begin() + old.address + 32);
    for (std::size_t w = 0; w < 8; ++w) {
      std::uint32_t word = 0;
      std::memcpy(&word, &header[4 * w], 4);
      if (w == 2) word = static_cast<std::uint32_t>(packed.size()) ^ old.address ^ kPageMask;
      if (w == 3) word = section->maxDecompSize ^ old.address ^ kPageMask;
      DwgPutLe32(header, 4 * w, word ^ old.address ^ end);
    }
    _bytes.insert(_bytes.end(), header.begin(), header.end());
    _bytes.insert(_bytes.end(), packed.begin(), packed.end());
    pages.push_back({old.number, end, static_cast<std::uint32_t>(32 + packed.size()), 0, 0, 0, 0});
    end = static_cast<std::uint32_t>(_bytes.size());
  }

  // The page map lists itself last; its size does not depend on the numbers it holds.
  pages.push_back({unused, end, 0, 0, 0, 0, 0});
  std::vector<std::uint8_t> map;
  for (const TDWG_Section& page : pages) {
    DwgPutLe32(map, map.size(), static_cast<std::uint32_t>(page.number));
    DwgPutLe32(map, map.size(), page.size);
    if (page.number < 0)
      for (const std::int32_t v : {page.parent, page.left, page.right, page.x00})
        DwgPutLe32(map, map.size(), static_cast<std::uint32_t>(v));
  }
  const std::uint32_t mapPageSize = 20 + static_cast<std::uint32_t>(DwgLiteralPage(map).size());
  DwgPutLe32(map, map.size() - 4, mapPageSize);
  const std::vector<std::uint8_t> packedMap = DwgLiteralPage(map);
  std::vector<std::uint8_t> mapHeader;
  for (const std::uint32_t v : {kPageMapPageType, static_cast<std::uint32_t>(map.size()),
                                static_cast<std::uint32_t>(packedMap.size()), 2u, 0u})
    DwgPutLe32(mapHeader, mapHeader.size(), v);
  _bytes.insert(_bytes.end(), mapHeader.begin(), mapHeader.end());
  _bytes.insert(_bytes.end(), packedMap.begin(), packedMap.end());

  // The file header's block is encrypted by a fixed XOR sequence: the same pass decrypts it.
  const auto crypt = [&] {
    std::uint32_t seed = 1;
    for (std::uint32_t i = 0; i < kHeaderBlockBytes; ++i) {
      seed = seed * 0x343FDu + 0x269EC3u;
      _bytes[kHeaderBlockAt + i] ^= static_cast<std::uint8_t>(seed >> 16);
    }
  };
  crypt();
  DwgPutLe32(_bytes, kHeaderBlockAt + 0x54, end - kPageBase);
  DwgPutLe32(_bytes, kHeaderBlockAt + 0x58, 0);
  crypt();
  return _bytes;
}
