/*
 * Turns a tree of nodes into the bytes of one compound file and returns them with a map of where
 * things landed. The writer first flattens the tree into directory entries, then places large
 * streams, the mini stream, the mini FAT and the directory in sectors, and only then sizes the FAT
 * and DIFAT, because these must count themselves. A test builds nodes, calls Write, finds an
 * offset through the returned Layout, patches the bytes there and saves them.
 */
#pragma once

// Writes small compound files for the tests: storages and streams nested at will, 512- or
// 4096-byte sectors, small streams in the mini stream, and the DIFAT once the FAT outgrows the
// header. Each storage's children form a balanced tree in the format's name order (length,
// then letters in upper case). The layout is kept, so that tests can damage a file on purpose.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace ole_test {

using Bytes = std::vector<std::uint8_t>;

// Marks the last sector of a chain in the FAT and the mini FAT, and also serves as the start of
// anything that has no sectors at all.
constexpr std::uint32_t kEnd = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kFatMark = 0xFFFFFFFD;
constexpr std::uint32_t kDifatMark = 0xFFFFFFFC;
// Same value as kFree but used for directory links: no sibling or no child.
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

// A stream uses Data and a storage uses Children; the two factories below leave the other member
// empty.
struct Node {
  std::string Name;
  bool IsStorage = false;
  Bytes Data;
  std::vector<Node> Children;

  static Node Stream(std::string _name, Bytes _data) { return {std::move(_name), false, std::move(_data), {}}; }
  static Node Dir(std::string _name, std::vector<Node> _children) {
    return {std::move(_name), true, {}, std::move(_children)};
  }
};

// Decodes UTF-8 by hand: the lead byte tells how many bytes follow, and each of those adds six
// bits. C3 A9 gives (0xC3 & 0x1F) = 3, then 3 << 6 | 0x29 = 0xE9.
inline std::u16string Utf16(const std::string& _s) {
  std::u16string out;
  for (std::size_t i = 0; i < _s.size();) {
    const auto b = static_cast<unsigned char>(_s[i]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(_s[i + k]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    // Code points past the 16-bit range become a surrogate pair, so they count as two units in
    // name lengths and in ordering. U+1F600 leaves 0xF600, which gives D83D DE00.
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// The format's order of names: shorter first, then code unit by code unit in upper case.
inline bool NameBefore(const std::string& _a, const std::string& _b) {
  const std::u16string a = Utf16(_a), b = Utf16(_b);
  // Length decides before any letter is compared, so "z" comes before "AA".
  if (a.size() != b.size()) return a.size() < b.size();
  const auto up = [](char16_t c) {
    // Folds ASCII and Latin-1 letters only; 0xF7 is the division sign and has no upper case 32
    // below it.
    return static_cast<char16_t>((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? c - 32 : c);
  };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (up(a[i]) != up(b[i])) return up(a[i]) < up(b[i]);
  return false;
}

// The finished bytes and the sector lists needed to find any FAT or directory entry again. Offsets
// count from the start of File.
struct Layout {
  Bytes File;
  std::uint32_t SectorSize = 512;
  std::vector<std::uint32_t> FatSectors;
  std::vector<std::uint32_t> DifatSectors;
  std::vector<std::uint32_t> DirectorySectors;
  // Directory entry of each node in depth-first order (the root is entry 0).
  std::vector<std::string> EntryPaths;

  // The header fills one whole sector ahead of sector 0, hence the + 1: with 512-byte sectors,
  // sector 0 starts at 512 and sector 2 at 1536.
  std::uint64_t SectorOffset(std::uint32_t _s) const { return (std::uint64_t{_s} + 1) * SectorSize; }
  // Overwrites four existing bytes, lowest byte first; File is not grown, so the offset must lie
  // at least four bytes before its end.
  void Put32(std::uint64_t _at, std::uint32_t _v) {
    for (int i = 0; i < 4; ++i) File[_at + i] = static_cast<std::uint8_t>(_v >> (8 * i));
  }
  std::uint32_t Get32(std::uint64_t _at) const {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{File[_at + i]} << (8 * i);
    return v;
  }
  // Where the FAT entry of sector `_s` is stored.
  std::uint64_t FatEntryOffset(std::uint32_t _s) const {
    // Each FAT entry takes four bytes. With 512-byte sectors there are 128 to a sector, so sector
    // 200 is described in the second FAT sector at byte 4 * 72 = 288.
    const std::uint32_t per = SectorSize / 4;
    return SectorOffset(FatSectors[_s / per]) + 4 * (_s % per);
  }
  std::uint64_t EntryOffset(std::uint32_t _entry) const {
    // Directory entries are 128 bytes long, four to a 512-byte sector: entry 5 is the second one
    // in the second directory sector.
    const std::uint32_t per = SectorSize / 128;
    return SectorOffset(DirectorySectors[_entry / per]) + 128 * (_entry % per);
  }
  // Paths are joined with "/" and the root's is empty. An unknown path gives EntryPaths.size(),
  // which is not an entry, so the spelling must match exactly.
  std::uint32_t EntryOf(const std::string& _path) const {
    return static_cast<std::uint32_t>(std::find(EntryPaths.begin(), EntryPaths.end(), _path) - EntryPaths.begin());
  }
  std::string Save(const std::filesystem::path& _path) const {
    std::ofstream out(_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(File.data()), static_cast<std::streamsize>(File.size()));
    return _path.string();
  }
};

class Writer {
 public:
  explicit Writer(std::uint32_t _sectorSize = 512) : sectorSize(_sectorSize) {}

  Layout Write(const std::vector<Node>& _rootChildren) {
    // Entries and paths start afresh on each call, so one Writer can produce several files. The
    // two lists grow in step, which makes a path's index its entry number.
    entries.clear();
    Entry root;
    root.Name = "Root Entry";
    root.Type = 5;
    entries.push_back(root);
    paths = {""};
    addChildren(0, _rootChildren, "");

    // Streams of 4096 bytes and more get sectors of their own; smaller ones go to the mini stream.
    Bytes mini;
    std::vector<std::uint32_t> miniFat;
    for (Entry& e : entries) {
      // Empty streams are left out here and below, and so keep kEnd as their start and 0 as their
      // size.
      if (e.Type != 2 || e.Data.size() >= 4096 || e.Data.empty()) continue;
      const auto first = static_cast<std::uint32_t>(mini.size() / 64);
      // Counts 64-byte pieces, rounded up. A first stream of 100 bytes takes two: its mini FAT
      // entries are 1 and kEnd, the mini stream is padded to 128 bytes, and the next stream starts
      // at piece 2.
      const std::size_t pieces = (e.Data.size() + 63) / 64;
      for (std::size_t i = 0; i < pieces; ++i)
        miniFat.push_back(i + 1 < pieces ? first + static_cast<std::uint32_t>(i) + 1 : kEnd);
      mini.insert(mini.end(), e.Data.begin(), e.Data.end());
      mini.resize(mini.size() + (64 - mini.size() % 64) % 64, 0);
      e.Start = first;
    }
    Layout layout;
    layout.SectorSize = sectorSize;
    layout.EntryPaths = paths;

    std::vector<Bytes> sectors;
    std::vector<std::uint32_t> fat;
    // Cuts the data into consecutive sectors, zero-filling the last, and chains them in the FAT.
    // It returns the first sector's number, or kEnd for empty data.
    const auto place = [&](const Bytes& _data) -> std::uint32_t {
      if (_data.empty()) return kEnd;
      const auto first = static_cast<std::uint32_t>(sectors.size());
      for (std::size_t at = 0; at < _data.size(); at += sectorSize) {
        Bytes s(sectorSize, 0);
        std::copy_n(_data.begin() + static_cast<std::ptrdiff_t>(at), std::min<std::size_t>(sectorSize, _data.size() - at), s.begin());
        sectors.push_back(s);
        // The size after the push is the number of the next sector, so each entry points onward;
        // the last one is replaced by kEnd after the loop.
        fat.push_back(static_cast<std::uint32_t>(sectors.size()));
      }
      fat.back() = kEnd;
      return first;
    };
    for (Entry& e : entries)
      if (e.Type == 2 && e.Data.size() >= 4096) e.Start = place(e.Data);
    // The root entry owns the mini stream. Its start and size must be set before the entries are
    // turned into bytes below.
    entries[0].Start = place(mini);
    entries[0].Size = mini.size();
    Bytes miniFatBytes;
    for (std::uint32_t v : miniFat) put32(miniFatBytes, v);
    const std::uint32_t miniFatStart = place(miniFatBytes);
    const auto miniFatSectors = static_cast<std::uint32_t>((miniFatBytes.size() + sectorSize - 1) / sectorSize);
    Bytes directory;
    for (const Entry& e : entries) appendEntry(directory, e);
    directory.resize(directory.size() + (sectorSize - directory.size() % sectorSize) % sectorSize, 0);
    const std::uint32_t dirStart = place(directory);
    // Walks the directory's chain now, while every FAT entry on it is already final.
    for (std::uint32_t s = dirStart; s != kEnd; s = fat[s]) layout.DirectorySectors.push_back(s);

    // FAT and DIFAT sectors: enough to describe every sector, themselves included.
    const std::uint32_t per = sectorSize / 4;
    std::uint32_t fatCount = 0, difatCount = 0;
    // FAT and DIFAT sectors need FAT entries too, so the counts are repeated until they settle.
    // With 128 entries to a sector, 128 data sectors ask for one FAT sector, then 129 in total ask
    // for two, and 130 still fit in two.
    for (;;) {
      const std::uint64_t total = sectors.size() + fatCount + difatCount;
      const auto needFat = static_cast<std::uint32_t>((total + per - 1) / per);
      // The header lists the first 109 FAT sectors. Each DIFAT sector lists per - 1 more, its last
      // slot being the link to the next one.
      const std::uint32_t needDifat = needFat > 109 ? (needFat - 109 + per - 2) / (per - 1) : 0;
      if (needFat == fatCount && needDifat == difatCount) break;
      fatCount = needFat;
      difatCount = needDifat;
    }
    // Numbers the FAT sectors straight after the data and the DIFAT sectors after those; the bytes
    // must be appended to the file in this same order.
    const auto base = static_cast<std::uint32_t>(sectors.size());
    for (std::uint32_t i = 0; i < fatCount; ++i) layout.FatSectors.push_back(base + i);
    for (std::uint32_t i = 0; i < difatCount; ++i) layout.DifatSectors.push_back(base + fatCount + i);
    fat.resize(static_cast<std::size_t>(fatCount) * per, kFree);
    for (std::uint32_t s : layout.FatSectors) fat[s] = kFatMark;
    for (std::uint32_t s : layout.DifatSectors) fat[s] = kDifatMark;

    Bytes header(512, 0);
    const std::uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy_n(signature, 8, header.begin());
    set16(header, 24, 0x3E);
    set16(header, 26, sectorSize == 512 ? 3 : 4);
    set16(header, 28, 0xFFFE);
    // Sector sizes are stored as powers of two: 9 for 512, 12 for 4096, and 6 below for the
    // 64-byte mini sectors.
    set16(header, 30, sectorSize == 512 ? 9 : 12);
    set16(header, 32, 6);
    // The number of directory sectors is recorded only for 4096-byte sectors and stays 0 for 512.
    set32(header, 40, sectorSize == 512 ? 0 : static_cast<std::uint32_t>(layout.DirectorySectors.size()));
    set32(header, 44, fatCount);
    set32(header, 48, dirStart);
    // The same limit that decides above which streams go to the mini stream; the two must agree.
    set32(header, 56, 4096);
    set32(header, 60, miniFatStart);
    set32(header, 64, miniFatSectors);
    set32(header, 68, difatCount ? layout.DifatSectors[0] : kEnd);
    set32(header, 72, difatCount);
    for (std::uint32_t i = 0; i < 109; ++i)
      set32(header, 76 + 4 * i, i < fatCount ? layout.FatSectors[i] : kFree);
    // Pads the header to a full sector, which SectorOffset relies on when sectors are 4096 bytes.
    header.resize(sectorSize, 0);

    Bytes& file = layout.File;
    file = header;
    for (const Bytes& s : sectors) file.insert(file.end(), s.begin(), s.end());
    for (std::uint32_t i = 0; i < fatCount; ++i)
      for (std::uint32_t k = 0; k < per; ++k) put32(file, fat[i * per + k]);
    // Carries on where the header's list stopped and runs across all DIFAT sectors; slots left
    // over are marked free.
    std::uint32_t listed = std::min<std::uint32_t>(fatCount, 109);
    for (std::uint32_t d = 0; d < difatCount; ++d) {
      for (std::uint32_t k = 0; k < per - 1; ++k)
        put32(file, listed < fatCount ? layout.FatSectors[listed++] : kFree);
      put32(file, d + 1 < difatCount ? layout.DifatSectors[d + 1] : kEnd);
    }
    return layout;
  }

 private:
  // One directory entry before it is turned into bytes. Type is 5 for the root, 1 for a storage
  // and 2 for a stream.
  struct Entry {
    std::string Name;
    std::uint8_t Type = 0;
    Bytes Data;
    std::uint32_t Left = kNoEntry, Right = kNoEntry, Child = kNoEntry;
    std::uint32_t Start = kEnd;
    std::uint64_t Size = 0;
  };

  static void put32(Bytes& _b, std::uint32_t _v) {
    for (int i = 0; i < 4; ++i) _b.push_back(static_cast<std::uint8_t>(_v >> (8 * i)));
  }
  static void set16(Bytes& _b, std::size_t _at, std::uint16_t _v) {
    _b[_at] = static_cast<std::uint8_t>(_v);
    _b[_at + 1] = static_cast<std::uint8_t>(_v >> 8);
  }
  static void set32(Bytes& _b, std::size_t _at, std::uint32_t _v) {
    for (int i = 0; i < 4; ++i) _b[_at + i] = static_cast<std::uint8_t>(_v >> (8 * i));
  }

  void addChildren(std::uint32_t _parent, const std::vector<Node>& _children, const std::string& _path) {
    std::vector<std::uint32_t> ids;
    for (const Node& node : _children) {
      Entry e;
      e.Name = node.Name;
      e.Type = node.IsStorage ? 1 : 2;
      e.Data = node.Data;
      e.Size = node.Data.size();
      // Keeps numbers rather than references, since adding entries can move the vector. Siblings
      // need not be adjacent: a storage's descendants are numbered before its next sibling.
      ids.push_back(static_cast<std::uint32_t>(entries.size()));
      entries.push_back(e);
      const std::string path = _path.empty() ? node.Name : _path + "/" + node.Name;
      paths.push_back(path);
      if (node.IsStorage) addChildren(ids.back(), node.Children, path);
    }
    std::sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
      return NameBefore(entries[a].Name, entries[b].Name);
    });
    entries[_parent].Child = balanced(ids, 0, ids.size());
  }

  // The middle of the sorted range at the top, each half below it.
  std::uint32_t balanced(const std::vector<std::uint32_t>& _ids, std::size_t _from, std::size_t _to) {
    if (_from >= _to) return kNoEntry;
    // Of three names the second is on top with one on each side; of two, the second is on top with
    // the first to its left.
    const std::size_t mid = (_from + _to) / 2;
    Entry& e = entries[_ids[mid]];
    const std::uint32_t left = balanced(_ids, _from, mid);
    const std::uint32_t right = balanced(_ids, mid + 1, _to);
    e.Left = left;
    entries[_ids[mid]].Right = right;
    return _ids[mid];
  }

  void appendEntry(Bytes& _out, const Entry& _e) const {
    Bytes e(128, 0);
    const std::u16string name = Utf16(_e.Name);
    for (std::size_t i = 0; i < name.size() && i < 31; ++i) set16(e, 2 * i, name[i]);
    // The length is in bytes and includes the terminating zero: "Root Entry" gives 2 * 11 = 22.
    // Names are cut at 31 units, so the field is at most 64.
    set16(e, 64, static_cast<std::uint16_t>(2 * (std::min<std::size_t>(name.size(), 31) + 1)));
    e[66] = _e.Type;
    e[67] = 1;  // black
    set32(e, 68, _e.Left);
    set32(e, 72, _e.Right);
    set32(e, 76, _e.Child);
    set32(e, 116, _e.Start);
    set32(e, 120, static_cast<std::uint32_t>(_e.Size));
    set32(e, 124, static_cast<std::uint32_t>(_e.Size >> 32));
    _out.insert(_out.end(), e.begin(), e.end());
  }

  std::uint32_t sectorSize;
  std::vector<Entry> entries;
  std::vector<std::string> paths;
};

}  // namespace ole_test
