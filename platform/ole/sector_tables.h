#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/ole/byte_source.h"

// The header and the allocation tables of a compound file: where its sectors are and how they
// chain. Every sector number taken from the file is checked against the file's own sectors, and
// every chain against loops, so a damaged file fails here instead of sending a reader astray.
namespace platform::ole {

inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
inline constexpr std::uint32_t kMiniSectorSize = 64;
inline constexpr std::uint32_t kMiniStreamCutoff = 4096;
inline constexpr std::size_t kHeaderDifatEntries = 109;

struct Header {
  std::uint32_t SectorSize = 512;
  // Sectors that start inside the file (the header's own sector not counted).
  std::uint32_t SectorCount = 0;
  // Version 4 files (4096-byte sectors) keep 64-bit stream sizes; version 3 only the low half.
  bool WideSizes = false;
  std::uint32_t FatSectors = 0;
  std::uint32_t FirstDirectorySector = kEndOfChain;
  std::uint32_t FirstMiniFatSector = kEndOfChain;
  std::uint32_t FirstDifatSector = kEndOfChain;
  std::uint32_t DifatSectors = 0;
  std::array<std::uint32_t, kHeaderDifatEntries> HeaderDifat{};
};

// True when the first 8 bytes are the compound file signature.
bool HasCompoundSignature(const ByteSource& _source);

// Raises CompoundFileError (Format) for a file that is not a compound file of 512- or
// 4096-byte sectors.
Header ReadHeader(const ByteSource& _source);

// The file allocation table, its sectors found through the header's and the DIFAT's entries.
std::vector<std::uint32_t> ReadFat(const ByteSource& _source, const Header& _header);

// The sectors of the chain that starts at `_first` (none for an end-of-chain mark), each below
// `_limit` and below the table's size, none twice; otherwise CompoundFileError (Format).
std::vector<std::uint32_t> FollowChain(const std::vector<std::uint32_t>& _table,
                                       std::uint32_t _first, std::uint64_t _limit);

// The bytes of the sectors of a chain, one after the other.
std::vector<std::uint8_t> ReadSectors(const ByteSource& _source, const Header& _header,
                                      const std::vector<std::uint32_t>& _sectors);

// Little-endian 32-bit values of a table held in bytes.
std::vector<std::uint32_t> TableEntries(const std::vector<std::uint8_t>& _bytes);

// Where sector `_sector` starts in the file.
inline std::uint64_t SectorOffset(const Header& _header, std::uint32_t _sector) {
  return (static_cast<std::uint64_t>(_sector) + 1) * _header.SectorSize;
}

}  // namespace platform::ole
