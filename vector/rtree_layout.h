#pragma once

#include <array>
#include <cstdint>

#include "foundation/point.h"

// The spatial-index file: 512-byte pages, page 0 the header, every integer 32-bit signed and
// every coordinate a 64-bit float, both little-endian, records packed.

inline constexpr std::int32_t kRTreePageSize = 512;
// Slots of a page in memory; a page is split as soon as it holds this many, so a stored page
// holds at most one fewer.
inline constexpr std::int32_t kRTreeSlots = 14;
inline constexpr std::int32_t kRTreeStoredSlots = kRTreeSlots - 1;
inline constexpr std::int32_t kRTreeMagic = 0x04407AAD;
inline constexpr std::int32_t kRTreeVersion = 6;
inline constexpr std::int32_t kRTreeSubversion = 2;
inline constexpr std::int32_t kRTreeCommitted = 73;
inline constexpr std::int32_t kRTreePageNode = 1;
inline constexpr std::int32_t kRTreePageLeaf = 2;
inline constexpr char kRTreeSignature[] = "Halvorix ZQ RTree";
// Page offsets are page number × 512 in 32-bit arithmetic.
inline constexpr std::int32_t kRTreeMaxPages = 4194303;

using TGIS_RTreeBlock = std::array<std::uint8_t, kRTreePageSize>;

// One entry: in a leaf a shape's extent and uid, in a node a child page's extent and number.
struct TGIS_RTreeItem {
  TGIS_Extent Extent{};
  std::int32_t Uid = 0;
};

struct TGIS_RTreePageData {
  // Node or leaf; in a freed page the number of the next free page.
  std::int32_t PageType = kRTreePageLeaf;
  std::int32_t Count = 0;
  std::array<TGIS_RTreeItem, kRTreeSlots> Entries{};
};

struct TGIS_RTreeHeader {
  std::int32_t Magic = 0;
  std::int32_t Version = 0;
  std::int32_t Subversion = 0;
  std::array<char, 256> Copyright{};
  std::int32_t Commited = 0;
  std::int32_t PageCount = 0;
  std::int32_t ItemCount = 0;
  std::int32_t LastFree = 0;
  std::int32_t Root = 0;
};

namespace vector {

void EncodePage(const TGIS_RTreePageData& _page, TGIS_RTreeBlock& _block);
// The page as stored; Count is taken as it stands (the reader checks it).
void DecodePage(const TGIS_RTreeBlock& _block, TGIS_RTreePageData& _page);
void EncodeHeader(const TGIS_RTreeHeader& _header, TGIS_RTreeBlock& _block);
void DecodeHeader(const TGIS_RTreeBlock& _block, TGIS_RTreeHeader& _header);

}  // namespace vector
