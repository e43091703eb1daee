#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "formats/vector/dwg/dwg_decompress.h"
#include "formats/vector/dwg/dwg_object_map.h"
#include "formats/vector/dwg/dwg_reader.h"
#include "formats/vector/dwg/dwg_sentinel.h"

namespace {

constexpr std::uint32_t kCodePageOffset = 19;
// The encrypted block of the 2004 file header, and what it holds.
constexpr std::uint32_t kEncryptedHeaderOffset = 0x80;
constexpr std::uint32_t kEncryptedHeaderBytes = 108;
constexpr std::uint32_t kPageMapAddressAt = 0x54;
constexpr std::uint32_t kSectionMapIdAt = 0x5C;
// Page addresses count from the end of the file header.
constexpr std::uint32_t kPageBase = 0x100;
constexpr std::uint32_t kSystemPageHeaderBytes = 20;
constexpr std::uint32_t kDataPageHeaderBytes = 32;
constexpr std::uint32_t kDataPageMask = 0x4164536B;
constexpr std::uint32_t kSectionDescriptionBytes = 32 + 64;
constexpr std::uint32_t kPageRecordBytes = 16;
// Descriptions announcing this many pages or more are taken as damaged and get none.
constexpr std::uint32_t kMaxPagesPerSection = 10000;
// A decompressed buffer may take at most this many times the file's size, and never more than
// kMaxDecompressedBytes.
constexpr std::uint64_t kMaxExpansion = 256;
constexpr std::uint64_t kMaxDecompressedBytes = std::uint64_t{1} << 30;

std::uint32_t Le32(const std::uint8_t* _p) {
  return std::uint32_t{_p[0]} | (std::uint32_t{_p[1]} << 8) | (std::uint32_t{_p[2]} << 16) |
         (std::uint32_t{_p[3]} << 24);
}

// The fixed XOR sequence over the encrypted file-header block.
void DecryptFileHeader(std::uint8_t* _block, std::uint32_t _size) {
  std::uint32_t seed = 1;
  for (std::uint32_t i = 0; i < _size; ++i) {
    seed = seed * 0x343FDu + 0x269EC3u;
    _block[i] ^= static_cast<std::uint8_t>(seed >> 16);
  }
}

}  // namespace

std::uint64_t TDWG_Reader::DecompressedLimit() const {
  return std::min(kMaxDecompressedBytes, kMaxExpansion * dwgData.count);
}

std::optional<std::vector<std::uint8_t>> TDWG_Reader::ReadSystemPage(std::uint64_t _address) {
  if (_address + kSystemPageHeaderBytes > dwgData.count) return std::nullopt;
  dwgData.SetPosition(_address);
  dwgData.ReadRL();  // page type
  const std::uint32_t decompressedSize = dwgData.ReadRL();
  const std::uint32_t compressedSize = dwgData.ReadRL();
  dwgData.ReadRL();  // compression type
  dwgData.ReadRL();  // checksum
  if (decompressedSize == 0 || decompressedSize > DecompressedLimit()) return std::nullopt;
  std::vector<std::uint8_t> buffer(decompressedSize);
  DwgDecompress2004(dwgData, buffer, 0, compressedSize);
  return buffer;
}

bool TDWG_Reader::ReadPageMap(std::uint64_t _address) {
  const auto buffer = ReadSystemPage(_address);
  if (!buffer) return false;
  const std::vector<std::uint8_t>& map = *buffer;
  std::uint64_t address = kPageBase;
  std::size_t pos = 0;
  while (pos + 8 <= map.size()) {
    TDWG_Section entry;
    entry.number = static_cast<std::int32_t>(Le32(&map[pos]));
    entry.size = Le32(&map[pos + 4]);
    if (entry.number < 0) {
      if (pos + 24 > map.size()) break;  // a partial gap entry at the end
      entry.parent = static_cast<std::int32_t>(Le32(&map[pos + 8]));
      entry.left = static_cast<std::int32_t>(Le32(&map[pos + 12]));
      entry.right = static_cast<std::int32_t>(Le32(&map[pos + 16]));
      entry.x00 = static_cast<std::int32_t>(Le32(&map[pos + 20]));
      pos += 16;
    }
    pos += 8;
    // Pages lie one after the other in the file: a page of no bytes, or one starting past the
    // file's end, is damage, and the map ends there (a damaged map would list thousands).
    if (entry.size == 0 || address >= dwgData.count) break;
    // Addresses beyond 32 bits lie outside any file this reader loads.
    entry.address = static_cast<std::uint32_t>(std::min<std::uint64_t>(address, 0xFFFFFFFFu));
    address += entry.size;
    dwgSections.push_back(entry);
  }
  return true;
}

bool TDWG_Reader::ReadSectionMap(std::uint32_t _sectionMapId) {
  if (_sectionMapId == 0) return false;
  std::unordered_map<std::int32_t, std::size_t> firstWithNumber;
  for (std::size_t i = dwgSections.size(); i-- > 0;) firstWithNumber[dwgSections[i].number] = i;
  const auto page = firstWithNumber.find(static_cast<std::int32_t>(_sectionMapId));
  if (page == firstWithNumber.end()) return false;
  const auto buffer = ReadSystemPage(dwgSections[page->second].address);
  if (!buffer || buffer->size() < 4) return false;
  const std::vector<std::uint8_t>& map = *buffer;

  const std::uint32_t count = Le32(&map[0]);
  std::size_t pos = kSystemPageHeaderBytes;
  for (std::uint32_t i = 0; i < count && pos + kSectionDescriptionBytes <= map.size(); ++i) {
    TDWG_SectionInfo info;
    const std::uint8_t* p = &map[pos];
    info.size = Le32(p);
    info.unknown1 = Le32(p + 4);
    info.numSections = Le32(p + 8);
    info.maxDecompSize = Le32(p + 12);
    info.unknown2 = Le32(p + 16);
    info.compressed = Le32(p + 20);
    info.type_ = Le32(p + 24);
    info.encrypted = Le32(p + 28);
    std::memcpy(info.name.data(), p + 32, info.name.size());
    pos += kSectionDescriptionBytes;
    if (info.numSections < kMaxPagesPerSection) {
      const std::size_t fitting = (map.size() - pos) / kPageRecordBytes;
      const std::size_t pages = std::min<std::size_t>(info.numSections, fitting);
      for (std::size_t k = 0; k < pages; ++k, pos += kPageRecordBytes) {
        const auto entry = firstWithNumber.find(static_cast<std::int32_t>(Le32(&map[pos])));
        info.sections.push_back(entry == firstWithNumber.end() ? TDWG_Section{}
                                                               : dwgSections[entry->second]);
      }
      if (pages < info.numSections) {
        dwgSectionInfo.push_back(std::move(info));
        break;  // the map ends inside this description's page records
      }
    }
    dwgSectionInfo.push_back(std::move(info));
  }
  return true;
}

std::unique_ptr<TDWG_Bits> TDWG_Reader::ReadDataSection(std::uint32_t _type) {
  const auto info = std::find_if(dwgSectionInfo.begin(), dwgSectionInfo.end(),
                                 [_type](const TDWG_SectionInfo& s) { return s.type_ == _type; });
  if (info == dwgSectionInfo.end()) return nullptr;
  const std::uint64_t size = std::uint64_t{info->numSections} * info->maxDecompSize;
  if (size == 0 || size > DecompressedLimit()) return nullptr;
  std::vector<std::uint8_t> buffer(size);
  for (std::size_t p = 0; p < info->sections.size(); ++p) {
    // Pages the page map does not know (address 0) stay zero; a page beyond the end of the file
    // is a cut file.
    const std::uint32_t address = info->sections[p].address;
    if (address < kPageBase) continue;
    if (std::uint64_t{address} + kDataPageHeaderBytes > dwgData.count) Corrupted();
    dwgData.SetPosition(address);
    std::uint32_t header[8];
    for (std::uint32_t& word : header) word = dwgData.ReadRL() ^ (address ^ kDataPageMask);
    if (std::uint64_t{address} + kDataPageHeaderBytes + header[2] > dwgData.count) Corrupted();
    DwgDecompress2004(dwgData, buffer, std::uint64_t{p} * info->maxDecompSize, header[2]);
  }
  return std::make_unique<TDWG_Bits>(std::move(buffer), dwgVersion);
}

void TDWG_Reader::ReadR2004() {
  if (dwgData.count < kEncryptedHeaderOffset + kEncryptedHeaderBytes) Corrupted();
  dwgData.SetPosition(kCodePageOffset);
  dwgCodePage = dwgData.ReadRS();

  std::uint8_t block[kEncryptedHeaderBytes];
  std::memcpy(block, &dwgData.chain[kEncryptedHeaderOffset], sizeof block);
  DecryptFileHeader(block, sizeof block);
  const std::uint32_t pageMapAddress = Le32(block + kPageMapAddressAt);
  const std::uint32_t sectionMapId = Le32(block + kSectionMapIdAt);

  // Without its page and section maps (past the end of a cut file) nothing of the drawing can
  // be found.
  if (!ReadPageMap(std::uint64_t{pageMapAddress} + kPageBase)) Corrupted();
  if (!ReadSectionMap(sectionMapId)) Corrupted();

  // Classes: an empty classes section ends the reading of the drawing.
  const bool hasClasses =
      std::any_of(dwgSectionInfo.begin(), dwgSectionInfo.end(),
                  [](const TDWG_SectionInfo& s) { return s.type_ == kDwgSectionClasses; });
  if (hasClasses) {
    const std::unique_ptr<TDWG_Bits> classes = ReadDataSection(kDwgSectionClasses);
    if (!classes) return;
    classesMissing = !DwgFindSentinel(*classes, kDwgClassesSentinel);
    if (!classesMissing) {
      classesCheckFailed = !SectionCheckMatches(*classes, classes->offset);
      // The end counts from the start of the section, not from after the sentinel.
      const std::int64_t size = classes->ReadRL();
      classes->ReadBS();  // highest class number
      classes->ReadRC();
      classes->ReadRC();
      classes->ReadB();
      do {
        const std::uint64_t mark = classes->BitPosition();
        TDWG_Classes entry = DwgReadClassEntry(*classes);
        if (classes->PastEnd() || classes->BitPosition() == mark) break;
        dwgClasses.push_back(std::move(entry));
      } while (static_cast<std::int64_t>(classes->offset) < size - 1);
    }
  }

  if (const std::unique_ptr<TDWG_Bits> header = ReadDataSection(kDwgSectionHeader)) {
    if (DwgFindSentinel(*header, kDwgHeaderSentinel)) {
      headerCheckFailed = !SectionCheckMatches(*header, header->offset);
      header->ReadRL();  // size
      ReadHeaderVariables(*header);
    }
  }

  std::unique_ptr<TDWG_Bits> objects = ReadDataSection(kDwgSectionObjects);
  const std::unique_ptr<TDWG_Bits> map = ReadDataSection(kDwgSectionObjectMap);
  if (!objects || !map) return;
  dwgObjectLocations = DwgWalkObjectMap(*map, map->count, objects->count, &dwgObjectMapHandles,
                                        &damagedMapSections);
  dwgObjectSection = std::move(objects);
}
