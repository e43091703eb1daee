// One TIFF directory: its entries in host order, the compression of its page and the list of
// its strips, every count and offset checked against the file.

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/raster/tiff/layer_tiff.h"
#include "formats/raster/tiff/tiff_tag_readers.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"

namespace {

// Reads one directory into a list of entries, then derives the page's compression settings and
// strip list from it. The tag lookups work on that list, so they find nothing until a directory
// has been read. Values that fit inside an entry are kept in little-endian order whatever the
// file's order, while values stored elsewhere stay in file order until fetched, so both the raw
// and numeric readers must separate the two cases alike. Bad input ends in one of two ways: an
// exception, or a normal return with isValid false.
constexpr uint16_t kTagCompression = 259;
constexpr uint16_t kTagStripOffsets = 273;
constexpr uint16_t kTagStripByteCounts = 279;
constexpr uint16_t kTagTileOffsets = 324;
constexpr uint16_t kTagFillOrder = 266;
constexpr uint16_t kTagT4Options = 292;
constexpr uint16_t kTagT6Options = 293;
constexpr uint16_t kTagPredictor = 317;

// TIFF field types and the bytes of one value.
int32_t TypeSize(uint16_t _type) {
  switch (_type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: case 16: case 17: case 18: return 8;
    // Size 0 marks an unknown type: TagNumbers then returns nothing, while the byte-level code
    // counts such values as one byte each.
    default: return 0;
  }
}

[[noreturn]] void Unsupported() { throw EGIS_Exception(GIS_TIFF_UNSUPPORTED, "", 0); }

// The shift is done in int, so the cast must drop the high bits: 0x1234 gives 0x123400 | 0x12, cut
// to 0x3412.
uint16_t Swap16(uint16_t _v) { return static_cast<uint16_t>(_v << 8 | _v >> 8); }
uint32_t Swap32(uint32_t _v) { return __builtin_bswap32(_v); }
uint64_t Swap64(uint64_t _v) { return __builtin_bswap64(_v); }
uint32_t SwapAny(uint32_t _v) { return Swap32(_v); }
uint64_t SwapAny(uint64_t _v) { return Swap64(_v); }

// The inline value field of a big-endian entry brought into the order a little-endian file
// stores it in: each value swapped in place, bytes kept as they stand.
uint64_t InlineToLittle(uint64_t _raw, uint16_t _type, int64_t _count, int32_t _fieldBytes) {
  const int32_t size = std::max(TypeSize(_type), 1);
  // Three SHORTs in a classic entry exceed 4 / 2 = 2, so the field is an offset; two would be
  // inline.
  if (_count > _fieldBytes / size) {
    // An offset: one number of the field's width.
    return _fieldBytes == 4 ? Swap32(static_cast<uint32_t>(_raw)) : Swap64(_raw);
  }
  if (size == 1) return _raw;
  uint8_t bytes[8];
  std::memcpy(bytes, &_raw, 8);
  // Swapping per value keeps the values in sequence: the SHORTs 1 and 2, stored 00 01 00 02,
  // become 01 00 02 00. Reversing all four bytes would exchange them.
  for (int32_t at = 0; at + size <= _fieldBytes; at += size)
    for (int32_t i = 0; i < size / 2; ++i) std::swap(bytes[at + i], bytes[at + size - 1 - i]);
  uint64_t result;
  std::memcpy(&result, bytes, 8);
  return result;
}

}  // namespace

int32_t TGIS_LayerTIFF::FindTag(uint16_t _tag) const {
  // Entries need not be sorted, and the first of any duplicates wins.
  for (size_t i = 0; i < listTag64.size(); ++i)
    if (listTag64[i].Tag == _tag) return static_cast<int32_t>(i);
  return -1;
}

int64_t TGIS_LayerTIFF::TagNumber(uint16_t _tag, int64_t _default) const {
  const std::vector<uint64_t> values = TagNumbers(_tag, 1);
  // The default also covers an entry with a count of zero or an unknown type.
  return values.empty() ? _default : static_cast<int64_t>(values[0]);
}

int64_t TGIS_LayerTIFF::FileSize() const {
  return fileStream ? fileStream->Size() : 0;
}

void TGIS_LayerTIFF::ReadAt(int64_t _offset, void* _buffer, int64_t _count) const {
  // Subtracting the count from the size avoids overflow with a huge offset. For 8 bytes of a
  // 100-byte file, offset 92 passes and 93 is refused. The INT32_MAX limit protects the narrowing
  // cast below.
  if (!fileStream || _offset < 0 || _count < 0 || _count > INT32_MAX ||
      _offset > FileSize() - _count)
    Unsupported();
  fileStream->SetPosition(_offset);
  fileStream->ReadBuffer(_buffer, static_cast<int32_t>(_count));
}

uint16_t TGIS_LayerTIFF::ReadU16At(int64_t _offset) const {
  uint16_t v;
  ReadAt(_offset, &v, 2);
  return bigEndian ? Swap16(v) : v;
}

uint32_t TGIS_LayerTIFF::ReadU32At(int64_t _offset) const {
  uint32_t v;
  ReadAt(_offset, &v, 4);
  return bigEndian ? SwapAny(v) : v;
}

uint64_t TGIS_LayerTIFF::ReadU64At(int64_t _offset) const {
  uint64_t v;
  ReadAt(_offset, &v, 8);
  return bigEndian ? SwapAny(v) : v;
}

std::vector<uint8_t> TGIS_LayerTIFF::TagBytes(uint16_t _tag, size_t _max) const {
  const int32_t i = FindTag(_tag);
  if (i < 0) return {};
  const TGIS_FileTIFF_Tag64& t = listTag64[static_cast<size_t>(i)];
  const int32_t size = std::max(TypeSize(t.VarType), 1);
  const int64_t stored = t.Count;  // a copy: the record is packed
  const int64_t count = std::min<int64_t>(std::max<int64_t>(stored, 0), static_cast<int64_t>(_max));
  // Uses the stored count, not the clipped one: a list of 100 SHORTs lies at an offset even when
  // only its first value is wanted.
  const bool inline_ = t.Count <= (isBigTIFF ? 8 : 4) / size;
  // Values at an offset must lie in the file before anything is allocated for them.
  if (!inline_ && (t.Value < 0 || count * size > FileSize() - t.Value)) Unsupported();
  std::vector<uint8_t> bytes(static_cast<size_t>(count * size));
  if (bytes.empty()) return bytes;
  if (inline_) {
    // Inline entries are held in the order of a little-endian file.
    uint64_t raw = static_cast<uint64_t>(t.Value);
    std::memcpy(bytes.data(), &raw, bytes.size());
  } else {
    ReadAt(t.Value, bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  return bytes;
}

std::vector<uint64_t> TGIS_LayerTIFF::TagNumbers(uint16_t _tag, size_t _max) const {
  const int32_t i = FindTag(_tag);
  if (i < 0) return {};
  const uint16_t type = listTag64[static_cast<size_t>(i)].VarType;
  const int32_t size = TypeSize(type);
  if (size != 1 && size != 2 && size != 4 && size != 8) return {};
  const std::vector<uint8_t> bytes = TagBytes(_tag, _max);
  const int64_t count = listTag64[static_cast<size_t>(i)].Count;
  const bool inline_ = count <= (isBigTIFF ? 8 : 4) / size;
  // Inline values are already in little-endian order; values at an offset are in the file's.
  const bool swap = bigEndian && !inline_;
  std::vector<uint64_t> values;
  for (size_t at = 0; at + static_cast<size_t>(size) <= bytes.size(); at += size) {
    uint64_t v = 0;
    for (int32_t b = 0; b < size; ++b) {
      // Builds the number from its most significant byte down: little-endian 34 12 is taken from
      // its end, big-endian 12 34 from its start, and both give 0x1234.
      const uint8_t byte = bytes[at + static_cast<size_t>(swap ? b : size - 1 - b)];
      v = v << 8 | byte;
    }
    values.push_back(v);
  }
  return values;
}

std::vector<double> TGIS_LayerTIFF::TagDoubles(uint16_t _tag, size_t _max) const {
  const int32_t i = FindTag(_tag);
  if (i < 0) return {};
  const TGIS_FileTIFF_Tag64& t = listTag64[static_cast<size_t>(i)];
  std::vector<double> values;
  // TagNumbers has already put the bits in host order, so they only need reinterpreting:
  // 0x3F800000 of a FLOAT becomes 1.0.
  if (t.VarType == 12) {
    for (uint64_t bits : TagNumbers(_tag, _max)) values.push_back(std::bit_cast<double>(bits));
  } else if (t.VarType == 11) {
    for (uint64_t bits : TagNumbers(_tag, _max))
      values.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
  } else {
    for (uint64_t v : TagNumbers(_tag, _max)) values.push_back(static_cast<double>(v));
  }
  return values;
}

void TGIS_LayerTIFF::ReadDirectory(int64_t _offset) {
  OpenFile();
  listTag64.clear();
  // Entry count.
  uint64_t count = isBigTIFF ? ReadU64At(_offset) : ReadU16At(_offset);
  const int64_t entrySize = isBigTIFF ? 20 : 12;
  const int64_t first = _offset + (isBigTIFF ? 8 : 2);
  if (count == 0) {
    isValid = false;
    return;
  }
  // Dividing the remaining bytes avoids an overflowing product: a classic directory at offset 8 of
  // a 154-byte file has room for (154 - 10) / 12 = 12 entries.
  if (count > 0xFFFF || static_cast<int64_t>(count) > (FileSize() - first) / entrySize)
    Unsupported();
  listTag64.reserve(static_cast<size_t>(count));
  fileStream->SetPosition(first);
  for (uint64_t n = 0; n < count; ++n) {
    TGIS_FileTIFF_Tag64 e;
    if (isBigTIFF) {
      if (ReadTag64(*fileStream, e) != 20) Unsupported();
      if (bigEndian) {
        e.Tag = Swap16(e.Tag);
        e.VarType = Swap16(e.VarType);
        e.Count = static_cast<int64_t>(Swap64(static_cast<uint64_t>(e.Count)));
        // Type and count must be swapped first, because they decide whether the field holds values
        // or an offset.
        e.Value = static_cast<int64_t>(
            InlineToLittle(static_cast<uint64_t>(e.Value), e.VarType, e.Count, 8));
      }
    } else {
      TGIS_FileTIFF_Tag c;
      if (ReadTag(*fileStream, c) != 12) Unsupported();
      if (bigEndian) {
        c.Tag = Swap16(c.Tag);
        c.VarType = Swap16(c.VarType);
        c.Count = Swap32(c.Count);
        c.Value = static_cast<uint32_t>(InlineToLittle(c.Value, c.VarType, c.Count, 4));
      }
      e = {c.Tag, c.VarType, c.Count, c.Value};
    }
    // A BigTIFF count with its top bit set turns negative in the signed field.
    if (e.Count < 0) Unsupported();
    listTag64.push_back(e);
  }

  // Compression.
  if (FindTag(kTagCompression) >= 0) {
    const uint32_t code = static_cast<uint32_t>(TagNumber(kTagCompression, 1));
    const auto fax = [this](TGIS_CompressionType _type, uint16_t _optionsTag) {
      isCompressed = true;
      compressionType = _type;
      fillOrder = static_cast<uint16_t>(TagNumber(kTagFillOrder, 0));
      faxOptions = static_cast<uint32_t>(TagNumber(_optionsTag, 0));
    };
    switch (code) {
      case 1: isCompressed = false; compressionType = gisCompressionTypeNone; break;
      case 2: fax(gisCompressionTypeCCITTHuffmanRLE, kTagT4Options); break;
      case 3: fax(gisCompressionTypeCCITTFaxGroup3, kTagT4Options); break;
      case 4: fax(gisCompressionTypeCCITTFaxGroup4, kTagT6Options); break;
      case 5: case 8: case 32946: {
        isCompressed = true;
        compressionType = code == 5 ? gisCompressionTypeLZW : gisCompressionTypeZLIB;
        // Without a predictor entry the value is 1, which clears both differencing flags.
        const int64_t predictor = TagNumber(kTagPredictor, 1);
        hDifferencing = predictor == 2;
        floatDifferencing = predictor == 3;
        break;
      }
      case 6: case 7: isCompressed = true; compressionType = gisCompressionTypeJPEG; break;
      case 32773: isCompressed = true; compressionType = gisCompressionTypePackBits; break;
      // Returns before the strip list is rebuilt, though the entries stay available for lookup.
      default: isValid = false; return;
    }
  }

  // Strips.
  const int32_t iO = FindTag(kTagStripOffsets);
  int32_t iC = FindTag(kTagStripByteCounts);
  listStripInfo64.clear();
  countStripInfo = 0;
  if (iO < 0) {
    // A tiled page leaves here with an empty strip list; its tile entries are not read in this
    // method.
    if (FindTag(kTagTileOffsets) < 0) Unsupported();
    isTiled = true;
    isValid = true;
    return;
  }
  // The offsets entry stands in for missing byte counts, so the length check below passes and each
  // recorded count repeats its strip's offset.
  if (iC < 0) iC = iO;
  const TGIS_FileTIFF_Tag64& o = listTag64[static_cast<size_t>(iO)];
  const TGIS_FileTIFF_Tag64& c = listTag64[static_cast<size_t>(iC)];
  if (o.Count != c.Count || o.Count < 1) {
    isValid = false;
    return;
  }
  isTiled = false;
  const int64_t stripCount = o.Count;
  // Clamped before narrowing, so a huge count cannot wrap to a negative number.
  countStripInfo = static_cast<int32_t>(std::min<int64_t>(stripCount, INT32_MAX));
  // Element widths follow the entries' types: SHORT lists are common in classic files.
  const std::vector<uint64_t> offsets = TagNumbers(o.Tag, static_cast<size_t>(countStripInfo));
  const std::vector<uint64_t> counts = TagNumbers(c.Tag, static_cast<size_t>(countStripInfo));
  // An entry of unknown type yields an empty list and is refused here.
  if (offsets.size() != static_cast<size_t>(countStripInfo) || counts.size() != offsets.size())
    Unsupported();
  listStripInfo64.resize(offsets.size());
  // Both lists run in strip order: offsets 8, 1008 with counts 1000, 500 give the pairs (8, 1000)
  // and (1008, 500).
  for (size_t i = 0; i < offsets.size(); ++i)
    listStripInfo64[i] = {static_cast<int64_t>(offsets[i]), static_cast<int64_t>(counts[i])};
  isValid = true;
}
