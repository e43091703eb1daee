/*
 * Converts pages and the header between their structs in memory and 512-byte blocks of packed
 * little-endian numbers. Each encoder and its decoder use the same fixed offsets, so a change to
 * one must be made in the other or existing files become unreadable. Nothing is checked on the way
 * in: counts, page types and page numbers come back as stored and need checking before they serve
 * as an index.
 */
#include "vector/rtree_layout.h"

#include <bit>
#include <cstring>

namespace {

// PutDouble and GetDouble move exactly 8 bytes; a double of another size would not fit the
// offsets.
static_assert(sizeof(double) == 8);

// The file is little-endian: on a little-endian host the values are copied as they stand.
constexpr bool kHostIsLittleEndian = std::endian::native == std::endian::little;

void PutInt(std::uint8_t* at, std::int32_t v) {
  if constexpr (kHostIsLittleEndian) {
    std::memcpy(at, &v, 4);
  } else {
    // The low byte goes first: 512, which is 0x200, is stored as 00 02 00 00.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
  }
}

std::int32_t GetInt(const std::uint8_t* at) {
  if constexpr (kHostIsLittleEndian) {
    std::int32_t v;
    std::memcpy(&v, at, 4);
    return v;
  } else {
    // Each byte is widened to unsigned before the shift, since shifting a promoted signed int by
    // 24 could run into its sign bit.
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
  }
}

void PutDouble(std::uint8_t* at, double v) {
  if constexpr (kHostIsLittleEndian) {
    std::memcpy(at, &v, 8);
  } else {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
  }
}

double GetDouble(const std::uint8_t* at) {
  double v;
  if constexpr (kHostIsLittleEndian) {
    std::memcpy(&v, at, 8);
  } else {
    // The bits are gathered in an integer and copied over unconverted, so every double, NaN
    // included, keeps its bit pattern.
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    std::memcpy(&v, &u, 8);
  }
  return v;
}

// Four 8-byte coordinates and a 4-byte uid. A struct in memory may be padded beyond that, so
// entries are converted field by field.
constexpr int kItemSize = 36;
constexpr int kEntriesOffset = 8;
static_assert(kEntriesOffset + kItemSize * kRTreeSlots == kRTreePageSize);

}  // namespace

namespace vector {

void EncodePage(const TGIS_RTreePageData& _page, TGIS_RTreeBlock& _block) {
  _block.fill(0);
  std::uint8_t* p = _block.data();
  PutInt(p, _page.PageType);
  PutInt(p + 4, _page.Count);
  // Slots beyond Count carry no meaning; they are written as they stand in memory.
  for (int i = 0; i < kRTreeSlots; ++i) {
    std::uint8_t* e = p + kEntriesOffset + i * kItemSize;
    const TGIS_RTreeItem& item = _page.Entries[static_cast<size_t>(i)];
    PutDouble(e, item.Extent.XMin);
    PutDouble(e + 8, item.Extent.YMin);
    PutDouble(e + 16, item.Extent.XMax);
    PutDouble(e + 24, item.Extent.YMax);
    PutInt(e + 32, item.Uid);
  }
}

void DecodePage(const TGIS_RTreeBlock& _block, TGIS_RTreePageData& _page) {
  const std::uint8_t* p = _block.data();
  _page.PageType = GetInt(p);
  _page.Count = GetInt(p + 4);
  // All 14 slots are read whatever Count says, so a damaged count cannot lead outside the block.
  for (int i = 0; i < kRTreeSlots; ++i) {
    const std::uint8_t* e = p + kEntriesOffset + i * kItemSize;
    TGIS_RTreeItem& item = _page.Entries[static_cast<size_t>(i)];
    item.Extent = {GetDouble(e), GetDouble(e + 8), GetDouble(e + 16), GetDouble(e + 24)};
    item.Uid = GetInt(e + 32);
  }
}

void EncodeHeader(const TGIS_RTreeHeader& _header, TGIS_RTreeBlock& _block) {
  // The last field ends at byte 288; clearing the block keeps the rest of the page zero.
  _block.fill(0);
  std::uint8_t* p = _block.data();
  PutInt(p, _header.Magic);
  PutInt(p + 4, _header.Version);
  PutInt(p + 8, _header.Subversion);
  // All 256 bytes are copied, so the next field starts at 12 + 256 = 268.
  std::memcpy(p + 12, _header.Copyright.data(), _header.Copyright.size());
  PutInt(p + 268, _header.Commited);
  PutInt(p + 272, _header.PageCount);
  PutInt(p + 276, _header.ItemCount);
  PutInt(p + 280, _header.LastFree);
  PutInt(p + 284, _header.Root);
}

void DecodeHeader(const TGIS_RTreeBlock& _block, TGIS_RTreeHeader& _header) {
  const std::uint8_t* p = _block.data();
  _header.Magic = GetInt(p);
  _header.Version = GetInt(p + 4);
  _header.Subversion = GetInt(p + 8);
  std::memcpy(_header.Copyright.data(), p + 12, _header.Copyright.size());
  _header.Commited = GetInt(p + 268);
  _header.PageCount = GetInt(p + 272);
  _header.ItemCount = GetInt(p + 276);
  _header.LastFree = GetInt(p + 280);
  _header.Root = GetInt(p + 284);
}

}  // namespace vector
