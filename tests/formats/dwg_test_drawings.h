#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_crc.h"
#include "formats/vector/dwg/dwg_sentinel.h"
#include "tests/formats/dwg_test_bits.h"

// Small drawings built for the reader's tests: the containers with just enough content.

inline void DwgPutLe32(std::vector<std::uint8_t>& _data, std::size_t _at, std::uint32_t _v) {
  if (_data.size() < _at + 4) _data.resize(_at + 4, 0);
  for (int i = 0; i < 4; ++i) _data[_at + i] = static_cast<std::uint8_t>(_v >> (8 * i));
}

// The data as one run of literals followed by the end opcode (at least four bytes of data).
inline std::vector<std::uint8_t> DwgLiteralPage(std::vector<std::uint8_t> _data) {
  if (_data.size() < 4) _data.resize(4, 0);
  std::vector<std::uint8_t> out;
  const std::size_t n = _data.size();
  if (n <= 18) {
    out.push_back(static_cast<std::uint8_t>(n - 3));
  } else {
    out.push_back(0);
    std::size_t rest = n - 3 - 0x0F;
    while (rest > 0xFF) {
      out.push_back(0);
      rest -= 0xFF;
    }
    out.push_back(static_cast<std::uint8_t>(rest));
  }
  out.insert(out.end(), _data.begin(), _data.end());
  out.push_back(0x11);
  return out;
}

// Two classes, "ONE" and "TWO", in the entry layout of the release.
inline DwgTestBits& DwgTestClasses(DwgTestBits& _w, bool _is2004) {
  for (const char* name : {"ONE", "TWO"}) {
    _w.SmallBS(1).SmallBS(0).TV("App").TV("AcDbThing").TV(name).Bits("0").SmallBS(0x1F2 & 0xFF);
    if (_is2004) _w.Bits("10").Bits("10").Bits("10").Bits("10").Bits("10");
  }
  return _w;
}

// An R13 to 2000 drawing with the given magic: a zero header, two classes, and an object map of
// two objects at bytes 300 and 310.
inline std::vector<std::uint8_t> DwgTestR2000(const std::string& _magic) {
  std::vector<std::uint8_t> file(512, 0);
  std::memcpy(file.data(), _magic.data(), std::min<std::size_t>(_magic.size(), 6));
  file[19] = 30;  // code page
  DwgPutLe32(file, 21, 3);
  const std::uint32_t headerAt = 64, classesAt = 160, mapAt = 400;
  const std::uint32_t addresses[3] = {headerAt, classesAt, mapAt};
  const std::uint32_t sizes[3] = {80, 100, 12};
  for (int i = 0; i < 3; ++i) {
    file[25 + 9 * i] = static_cast<std::uint8_t>(i);
    DwgPutLe32(file, 26 + 9 * i, addresses[i]);
    DwgPutLe32(file, 30 + 9 * i, sizes[i]);
  }
  std::memcpy(&file[headerAt], kDwgHeaderSentinel.data(), 16);
  DwgPutLe32(file, headerAt + 16, 60);  // header size; the variables are all zero bits
  // The header's check: CRC-16 of its size word and its bytes, least significant byte first.
  const std::uint16_t headerCheck = DwgCrc16(&file[headerAt + 16], 4 + 60);
  file[headerAt + 80] = static_cast<std::uint8_t>(headerCheck & 0xFF);
  file[headerAt + 81] = static_cast<std::uint8_t>(headerCheck >> 8);

  DwgTestBits classes;
  DwgTestClasses(classes, false);
  const std::vector<std::uint8_t> entries = classes.Data();
  std::memcpy(&file[classesAt], kDwgClassesSentinel.data(), 16);
  DwgPutLe32(file, classesAt + 16, static_cast<std::uint32_t>(entries.size()));
  std::memcpy(&file[classesAt + 20], entries.data(), entries.size());
  const std::uint16_t classesCheck = DwgCrc16(&file[classesAt + 16], 4 + entries.size());
  file[classesAt + 20 + entries.size()] = static_cast<std::uint8_t>(classesCheck & 0xFF);
  file[classesAt + 21 + entries.size()] = static_cast<std::uint8_t>(classesCheck >> 8);

  // One map section: locations 300 (MC AC 02) and 310, its CRC, then the closing section.
  const std::vector<std::uint8_t> map = {0x00, 0x07, 0x01, 0xAC, 0x02, 0x01, 0x0A,
                                         0x00, 0x00, 0x00, 0x02, 0x00, 0x00};
  std::memcpy(&file[mapAt], map.data(), map.size());
  return file;
}

// A 2004 drawing: a section map (page 1), a header section (page 2), a gap, a classes section
// (page 3) and the page map (page 4). It has no objects or object map. With
// _oversizedDescriptionFirst the section map starts with a description announcing 10000 pages
// and holding no page records.
inline std::vector<std::uint8_t> DwgTest2004(bool _oversizedDescriptionFirst = false) {
  constexpr std::uint32_t kGapSize = 0x40;
  std::vector<std::uint8_t> file(0x100, 0);
  std::memcpy(file.data(), "AC1018", 6);
  file[19] = 30;

  const auto systemPage = [](const std::vector<std::uint8_t>& _data) {
    std::vector<std::uint8_t> page(20, 0);
    const std::vector<std::uint8_t> packed = DwgLiteralPage(_data);
    DwgPutLe32(page, 0, 0x41630E3B);
    DwgPutLe32(page, 4, static_cast<std::uint32_t>(std::max<std::size_t>(_data.size(), 4)));
    DwgPutLe32(page, 8, static_cast<std::uint32_t>(packed.size()));
    DwgPutLe32(page, 12, 2);
    page.insert(page.end(), packed.begin(), packed.end());
    return page;
  };
  const auto dataPage = [](std::uint32_t _address, const std::vector<std::uint8_t>& _data) {
    std::vector<std::uint8_t> page(32, 0);
    const std::vector<std::uint8_t> packed = DwgLiteralPage(_data);
    DwgPutLe32(page, 8, static_cast<std::uint32_t>(packed.size()));
    for (std::size_t w = 0; w < 8; ++w) {
      std::uint32_t word = 0;
      std::memcpy(&word, &page[4 * w], 4);
      DwgPutLe32(page, 4 * w, word ^ (_address ^ 0x4164536B));
    }
    page.insert(page.end(), packed.begin(), packed.end());
    return page;
  };

  std::vector<std::uint8_t> header(kDwgHeaderSentinel.begin(), kDwgHeaderSentinel.end());
  header.resize(16 + 4 + 200, 0);
  // A size of 0, so the check of the size word follows it.
  const std::uint16_t headerCheck = DwgCrc16(&header[16], 4);
  header[20] = static_cast<std::uint8_t>(headerCheck & 0xFF);
  header[21] = static_cast<std::uint8_t>(headerCheck >> 8);
  DwgTestBits classBits;
  classBits.RL(0).Bits("10").RC(0).RC(0).Bits("0");
  DwgTestClasses(classBits, true);
  std::vector<std::uint8_t> classes(kDwgClassesSentinel.begin(), kDwgClassesSentinel.end());
  const std::vector<std::uint8_t> entries = classBits.Data();
  classes.insert(classes.end(), entries.begin(), entries.end());
  // The end of the entries counts from the start of the section; the check follows the bytes
  // that the size gives after its word.
  const std::uint32_t classesSize = static_cast<std::uint32_t>(classes.size() - 1);
  DwgPutLe32(classes, 16, classesSize);
  classes.resize(20 + classesSize, 0);
  const std::uint16_t classesCheck = DwgCrc16(&classes[16], 4 + classesSize);
  classes.push_back(static_cast<std::uint8_t>(classesCheck & 0xFF));
  classes.push_back(static_cast<std::uint8_t>(classesCheck >> 8));

  // Section map: descriptions of the header (type 1, page 2) and classes (type 3, page 3).
  std::vector<std::uint8_t> sectionMap(20, 0);
  DwgPutLe32(sectionMap, 0, _oversizedDescriptionFirst ? 3 : 2);
  if (_oversizedDescriptionFirst) {
    sectionMap.resize(20 + 96, 0);
    DwgPutLe32(sectionMap, 20 + 8, 10000);
    DwgPutLe32(sectionMap, 20 + 12, 0x7400);
    DwgPutLe32(sectionMap, 20 + 24, 9);
  }
  const auto describe = [&sectionMap](std::uint32_t _type, std::uint32_t _size,
                                      std::uint32_t _page) {
    const std::size_t at = sectionMap.size();
    sectionMap.resize(at + 96 + 16, 0);
    DwgPutLe32(sectionMap, at, _size);
    DwgPutLe32(sectionMap, at + 8, 1);
    DwgPutLe32(sectionMap, at + 12, _size);
    DwgPutLe32(sectionMap, at + 24, _type);
    DwgPutLe32(sectionMap, at + 96, _page);
  };
  describe(1, static_cast<std::uint32_t>(header.size()), 2);
  describe(3, static_cast<std::uint32_t>(classes.size()), 3);

  const std::vector<std::uint8_t> page1 = systemPage(sectionMap);
  const std::uint32_t page2At = 0x100 + static_cast<std::uint32_t>(page1.size());
  const std::vector<std::uint8_t> page2 = dataPage(page2At, header);
  const std::uint32_t page3At = page2At + static_cast<std::uint32_t>(page2.size()) + kGapSize;
  const std::vector<std::uint8_t> page3 = dataPage(page3At, classes);
  const std::uint32_t page4At = page3At + static_cast<std::uint32_t>(page3.size());

  std::vector<std::uint8_t> pageMap;
  const auto entry = [&pageMap](std::int32_t _number, std::uint32_t _size) {
    const std::size_t at = pageMap.size();
    DwgPutLe32(pageMap, at, static_cast<std::uint32_t>(_number));
    DwgPutLe32(pageMap, at + 4, _size);
  };
  entry(1, static_cast<std::uint32_t>(page1.size()));
  entry(2, static_cast<std::uint32_t>(page2.size()));
  entry(-5, kGapSize);
  for (std::uint32_t v : {7u, 8u, 9u, 10u}) DwgPutLe32(pageMap, pageMap.size(), v);
  entry(3, static_cast<std::uint32_t>(page3.size()));
  entry(4, 0x100);
  pageMap.resize(pageMap.size() + 4, 0xEE);  // a partial entry at the end
  const std::vector<std::uint8_t> page4 = systemPage(pageMap);

  file.insert(file.end(), page1.begin(), page1.end());
  file.insert(file.end(), page2.begin(), page2.end());
  file.resize(file.size() + kGapSize, 0);
  file.insert(file.end(), page3.begin(), page3.end());
  file.insert(file.end(), page4.begin(), page4.end());

  std::uint8_t block[108] = {};
  DwgPutLe32(file, 0x80 + 0x54, page4At - 0x100);
  DwgPutLe32(file, 0x80 + 0x5C, 1);
  std::memcpy(block, &file[0x80], sizeof block);
  std::uint32_t seed = 1;
  for (std::uint8_t& b : block) {
    seed = seed * 0x343FDu + 0x269EC3u;
    b ^= static_cast<std::uint8_t>(seed >> 16);
  }
  std::memcpy(&file[0x80], block, sizeof block);
  return file;
}
