#pragma once

#include <array>
#include <cstdint>
#include <vector>

// R13 to 2000: a section locator. 2004: an entry of the page map; gap entries (negative number)
// also carry parent, left, right and x00.
struct TDWG_Section {
  std::int32_t number = 0;
  std::uint32_t address = 0;  // byte position in the file
  std::uint32_t size = 0;
  std::int32_t parent = 0;
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t x00 = 0;
};

// 2004: one section of the section map with the page-map entries of its pages, in page order.
struct TDWG_SectionInfo {
  std::uint32_t size = 0;
  std::uint32_t unknown1 = 0;
  std::uint32_t numSections = 0;
  std::uint32_t maxDecompSize = 0;
  std::uint32_t unknown2 = 0;
  std::uint32_t compressed = 0;
  std::uint32_t type_ = 0;
  std::uint32_t encrypted = 0;
  std::array<std::uint8_t, 64> name{};
  std::vector<TDWG_Section> sections;
};

// Section numbers of the 2004 section map.
inline constexpr std::uint32_t kDwgSectionHeader = 1;
inline constexpr std::uint32_t kDwgSectionClasses = 3;
inline constexpr std::uint32_t kDwgSectionObjectMap = 4;
inline constexpr std::uint32_t kDwgSectionObjects = 7;
