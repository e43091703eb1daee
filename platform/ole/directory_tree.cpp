/*
 * Turns the raw directory stream into entries with decoded names and child lists, and compares
 * entry names. Parsing takes two passes: the first decodes the 128-byte records and sets their
 * tree links aside, the second walks the tree of each storage reachable from the root and fills
 * Children. The links have to wait for the second pass because they may point to records not yet
 * decoded. Names are kept as UTF-8 and turned back into code points for comparison.
 */
#include "platform/ole/directory_tree.h"

#include <utility>

#include "platform/ole/compound_file_error.h"
#include "platform/ole/little_endian.h"

namespace platform::ole {

namespace {

constexpr std::size_t kEntrySize = 128;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kMaxNameBytes = 64;

// The lead byte carries the top bits and each further byte six more: U+00E9 becomes C3 A9.
void appendUtf8(std::string& _out, char32_t _c) {
  if (_c < 0x80) {
    _out += static_cast<char>(_c);
  } else if (_c < 0x800) {
    _out += static_cast<char>(0xC0 | (_c >> 6));
    _out += static_cast<char>(0x80 | (_c & 0x3F));
  } else if (_c < 0x10000) {
    _out += static_cast<char>(0xE0 | (_c >> 12));
    _out += static_cast<char>(0x80 | ((_c >> 6) & 0x3F));
    _out += static_cast<char>(0x80 | (_c & 0x3F));
  } else {
    _out += static_cast<char>(0xF0 | (_c >> 18));
    _out += static_cast<char>(0x80 | ((_c >> 12) & 0x3F));
    _out += static_cast<char>(0x80 | ((_c >> 6) & 0x3F));
    _out += static_cast<char>(0x80 | (_c & 0x3F));
  }
}

// UTF-16 code units to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8Name(const std::uint8_t* _p, std::size_t _units) {
  std::string name;
  for (std::size_t i = 0; i < _units; ++i) {
    char32_t c = static_cast<char32_t>(_p[2 * i] | _p[2 * i + 1] << 8);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < _units) {
      const char32_t low = static_cast<char32_t>(_p[2 * i + 2] | _p[2 * i + 3] << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra step of `i` skips
        // the low half.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // A surrogate that gets here had no partner, and encoding it would give invalid UTF-8.
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
    appendUtf8(name, c);
  }
  return name;
}

// Needed only while ReadDirectory runs; its callers get the finished Children lists instead.
struct Links {
  std::uint32_t Left = kNoEntry, Right = kNoEntry, Child = kNoEntry;
};

// Letters of the ASCII and Latin-1 ranges in upper case (the names a reader asks for).
char32_t upper(char32_t _c) {
  if (_c >= 'a' && _c <= 'z') return _c - 32;
  // 0xF7 is the division sign and no letter; 0xFF is left out because its capital lies outside
  // Latin-1.
  if (_c >= 0xE0 && _c <= 0xFE && _c != 0xF7) return _c - 32;
  return _c;
}

std::u32string decodeUtf8(const std::string& _s) {
  std::u32string out;
  for (std::size_t i = 0; i < _s.size();) {
    const auto b = static_cast<unsigned char>(_s[i]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    // The mask shrinks as the sequence grows (0x1F, 0x0F, 0x07): E2 82 AC gives 2, then 0x82, then
    // 0x20AC.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    // The bound on `i + k` keeps a sequence cut off at the end of the string from being read past
    // it.
    for (int k = 1; k <= extra && i + k < _s.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(_s[i + k]) & 0x3F);
    out += c;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace

std::vector<DirectoryEntry> ReadDirectory(const std::vector<std::uint8_t>& _bytes,
                                          bool _wideSizes) {
  const std::size_t count = _bytes.size() / kEntrySize;
  std::vector<DirectoryEntry> entries(count);
  std::vector<Links> links(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = _bytes.data() + i * kEntrySize;
    DirectoryEntry& entry = entries[i];
    entry.Type = static_cast<EntryType>(e[66]);
    // An unused record keeps its place with default values, since links name entries by position.
    if (entry.Type == EntryType::Unused) continue;
    if (entry.Type != EntryType::Storage && entry.Type != EntryType::Stream &&
        entry.Type != EntryType::Root)
      ThrowCorrupt("directory entry type");
    const std::size_t nameBytes = static_cast<std::size_t>(e[64] | e[65] << 8);
    if (nameBytes < 2 || nameBytes > kMaxNameBytes || nameBytes % 2 != 0)
      ThrowCorrupt("entry name length");
    // The stored length counts the terminating zero: 22 bytes are 11 units, 10 of them the name.
    entry.Name = utf8Name(e, nameBytes / 2 - 1);
    links[i] = {ReadDword(e + 68), ReadDword(e + 72), ReadDword(e + 76)};
    entry.StartSector = ReadDword(e + 116);
    entry.Size = ReadDword(e + 120);
    if (_wideSizes) entry.Size |= static_cast<std::uint64_t>(ReadDword(e + 124)) << 32;
  }
  if (count == 0 || entries[0].Type != EntryType::Root) ThrowCorrupt("no root entry");

  // Every storage's tree, walked in order without recursion; an entry reached twice anywhere
  // means the trees are not trees.
  std::vector<bool> seen(count, false);
  // Marked at the start so that no link may lead back to the root.
  seen[0] = true;
  std::vector<std::uint32_t> storages{0};
  while (!storages.empty()) {
    const std::uint32_t storage = storages.back();
    storages.pop_back();
    std::vector<std::uint32_t> path;
    std::uint32_t node = links[storage].Child;
    // Has to run on a link before the link serves as an index. `seen` spans all storages, so an
    // entry claimed by two of them fails too, and the whole walk visits no entry twice.
    const auto visit = [&](std::uint32_t _id) {
      if (_id >= count) ThrowCorrupt("directory link past the end");
      if (seen[_id]) ThrowCorrupt("directory tree has a cycle");
      if (entries[_id].Type != EntryType::Storage && entries[_id].Type != EntryType::Stream)
        ThrowCorrupt("directory link to a wrong entry");
      seen[_id] = true;
    };
    if (node != kNoEntry) visit(node);
    while (node != kNoEntry || !path.empty()) {
      // Goes down the left links first and keeps the ancestors in `path`: entry 3 with left 1 and
      // right 5 yields 1, 3, 5.
      while (node != kNoEntry) {
        path.push_back(node);
        node = links[node].Left;
        if (node != kNoEntry) visit(node);
      }
      node = path.back();
      path.pop_back();
      entries[storage].Children.push_back(node);
      // Put aside until this tree is done; the order in which storages are taken up does not
      // affect their Children.
      if (entries[node].Type == EntryType::Storage) storages.push_back(node);
      node = links[node].Right;
      if (node != kNoEntry) visit(node);
    }
  }
  return entries;
}

bool SameEntryName(const std::string& _a, const std::string& _b) {
  // Code points are compared because `upper` works on letters, not on UTF-8 bytes.
  const std::u32string a = decodeUtf8(_a);
  const std::u32string b = decodeUtf8(_b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

}  // namespace platform::ole
