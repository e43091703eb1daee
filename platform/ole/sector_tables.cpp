/*
 * Checks the header of a compound file, builds its FAT in memory and follows chains through it.
 * ReadHeader comes first, since the sector size and sector count it derives bound the later steps.
 * ReadFat gathers the numbers of the FAT's own sectors before it reads them; FollowChain then
 * turns a first sector into a list, and ReadSectors turns that list into bytes. FollowChain works
 * on any table of next-sector numbers, so it serves the mini FAT as well.
 */
#include "platform/ole/sector_tables.h"

#include <cstring>

#include "platform/ole/compound_file_error.h"
#include "platform/ole/little_endian.h"

namespace platform::ole {

namespace {

constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;
constexpr std::uint16_t kLittleEndianMark = 0xFFFE;
constexpr std::uint16_t kMiniSectorShift = 6;

}  // namespace

bool HasCompoundSignature(const ByteSource& _source) {
  std::uint8_t head[8];
  // A source shorter than 8 bytes leaves zeros in the rest, so the comparison reads defined bytes.
  _source.ReadAt(0, head, sizeof head);
  return _source.Size() >= kHeaderSize && std::memcmp(head, kSignature, sizeof head) == 0;
}

Header ReadHeader(const ByteSource& _source) {
  if (!HasCompoundSignature(_source)) ThrowCorrupt("no compound file signature");
  std::uint8_t h[kHeaderSize];
  _source.ReadAt(0, h, sizeof h);
  Header header;
  const std::uint16_t major = ReadWord(h + 26);
  const std::uint16_t shift = ReadWord(h + 30);
  if (ReadWord(h + 28) != kLittleEndianMark) ThrowCorrupt("byte order mark");
  // Version and shift must agree: shift 9 means 512-byte sectors, shift 12 means 4096.
  if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) ThrowCorrupt("sector size");
  if (ReadWord(h + 32) != kMiniSectorShift || ReadDword(h + 56) != kMiniStreamCutoff)
    ThrowCorrupt("mini sector size");
  header.SectorSize = 1u << shift;
  header.WideSizes = major == 4;
  const std::uint64_t size = _source.Size();
  // Must come before the unsigned subtraction below, which would wrap for a shorter file.
  if (size < header.SectorSize) ThrowCorrupt("shorter than its header");
  // Rounds up, so a cut-off last sector counts: 1300 bytes give (1300 - 512 + 511) / 512 = 2, the
  // second one partly zeros when read.
  const std::uint64_t sectors = (size - header.SectorSize + header.SectorSize - 1) / header.SectorSize;
  // Sector numbers are 32-bit and stop below the marks.
  if (sectors >= 0xFFFFFFFAu) ThrowCorrupt("too many sectors");
  header.SectorCount = static_cast<std::uint32_t>(sectors);
  header.FatSectors = ReadDword(h + 44);
  header.FirstDirectorySector = ReadDword(h + 48);
  header.FirstMiniFatSector = ReadDword(h + 60);
  header.FirstDifatSector = ReadDword(h + 68);
  header.DifatSectors = ReadDword(h + 72);
  // 109 entries from byte 76 take 436 bytes and end exactly at 512, the end of `h`.
  for (std::size_t i = 0; i < kHeaderDifatEntries; ++i)
    header.HeaderDifat[i] = ReadDword(h + 76 + 4 * i);
  // Every FAT sector is a sector of the file.
  if (header.FatSectors == 0 || header.FatSectors > header.SectorCount)
    ThrowCorrupt("FAT sector count");
  return header;
}

std::vector<std::uint32_t> ReadFat(const ByteSource& _source, const Header& _header) {
  std::vector<std::uint32_t> fatSectors;
  // ReadHeader has capped this count at the file's sectors, so a damaged header cannot ask for an
  // outsized reservation.
  fatSectors.reserve(_header.FatSectors);
  for (std::uint32_t s : _header.HeaderDifat) {
    if (fatSectors.size() == _header.FatSectors) break;
    fatSectors.push_back(s);
  }
  // The DIFAT chain: each sector lists FAT sectors and, in its last entry, the next DIFAT sector.
  const std::uint32_t perSector = _header.SectorSize / 4 - 1;
  std::vector<bool> seen(_header.SectorCount, false);
  std::vector<std::uint8_t> bytes(_header.SectorSize);
  std::uint32_t next = _header.FirstDifatSector;
  // Entered only when the header's 109 entries are not enough. For 200 FAT sectors, one 512-byte
  // DIFAT sector with its 127 entries supplies the other 91.
  while (fatSectors.size() < _header.FatSectors) {
    if (next >= _header.SectorCount) ThrowCorrupt("DIFAT chain leaves the file");
    if (seen[next]) ThrowCorrupt("DIFAT chain loops");
    seen[next] = true;
    _source.ReadAt(SectorOffset(_header, next), bytes.data(), bytes.size());
    for (std::uint32_t i = 0; i < perSector && fatSectors.size() < _header.FatSectors; ++i)
      fatSectors.push_back(ReadDword(bytes.data() + 4 * i));
    next = ReadDword(bytes.data() + 4 * perSector);
  }
  std::vector<std::uint32_t> fat;
  fat.reserve(static_cast<std::size_t>(fatSectors.size()) * (_header.SectorSize / 4));
  for (std::uint32_t s : fatSectors) {
    // Numbers from the header and from the DIFAT were collected unchecked; this catches both, free
    // marks included.
    if (s >= _header.SectorCount) ThrowCorrupt("FAT sector past the end");
    _source.ReadAt(SectorOffset(_header, s), bytes.data(), bytes.size());
    // Appended in list order, so that item k of the result names the sector that follows sector k.
    for (std::uint32_t i = 0; i < _header.SectorSize / 4; ++i)
      fat.push_back(ReadDword(bytes.data() + 4 * i));
  }
  return fat;
}

std::vector<std::uint32_t> FollowChain(const std::vector<std::uint32_t>& _table,
                                       std::uint32_t _first, std::uint64_t _limit) {
  std::vector<std::uint32_t> chain;
  // A number below both bounds is a sector of the file and a valid index into `_table`. The FAT
  // can hold more items than the file has sectors, as it comes in whole sectors.
  const std::uint64_t limit = std::min<std::uint64_t>(_limit, _table.size());
  std::vector<bool> seen(static_cast<std::size_t>(limit), false);
  // With the table {2, end, 1} and first sector 0 the chain is 0, 2, 1. A sector marked free ends
  // in the limit check, not as a normal end.
  for (std::uint32_t s = _first; s != kEndOfChain; s = _table[s]) {
    if (s >= limit) ThrowCorrupt("chain leaves the file");
    if (seen[s]) ThrowCorrupt("chain loops");
    seen[s] = true;
    chain.push_back(s);
  }
  return chain;
}

std::vector<std::uint8_t> ReadSectors(const ByteSource& _source, const Header& _header,
                                      const std::vector<std::uint32_t>& _sectors) {
  // The callers pass lists from FollowChain, whose numbers are in range and distinct, so this
  // buffer stays within the file's size rounded up to sectors.
  std::vector<std::uint8_t> bytes(_sectors.size() * _header.SectorSize);
  for (std::size_t i = 0; i < _sectors.size(); ++i)
    _source.ReadAt(SectorOffset(_header, _sectors[i]), bytes.data() + i * _header.SectorSize,
                   _header.SectorSize);
  return bytes;
}

std::vector<std::uint32_t> TableEntries(const std::vector<std::uint8_t>& _bytes) {
  // An empty chain gives an empty table, in which FollowChain accepts no sector.
  std::vector<std::uint32_t> entries(_bytes.size() / 4);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = ReadDword(_bytes.data() + 4 * i);
  return entries;
}

}  // namespace platform::ole
