/*
 * Builds small TIFF files in memory, classic or BigTIFF and in either byte order, from pages given
 * as lists of directory entries plus one block of pixel data. Each page is laid out as its pixel
 * data, then the values too long for their entries, then the directory. Directories are chained by
 * going back to fill in the link left open by the header or the page before. PlainPage gives a
 * valid starting page, and SetEntry changes single tags before the build.
 */
#include "tests/formats/tiff_layer_builder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>

namespace tiff_layer_test {

namespace {

// Bytes taken by one value of a TIFF field type. Text and doubles are handled apart in Values, so
// this decides the width of entries given as whole numbers.
int TypeSize(uint16_t _type) {
  switch (_type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    default: return 8;
  }
}

class Writer {
 public:
  explicit Writer(bool _bigEndian) : big(_bigEndian) {}
  std::vector<uint8_t> bytes;
  void Put(uint64_t _v, int _size) {
    for (int i = 0; i < _size; ++i) {
      // Big-endian order sends the highest byte first. For 0x0102 in two bytes, the shifts are 8
      // then 0 and give 01 02; little-endian uses 0 then 8 and gives 02 01.
      const int shift = 8 * (big ? _size - 1 - i : i);
      bytes.push_back(static_cast<uint8_t>(_v >> shift));
    }
  }
  // Overwrites bytes already written, so the range must exist; it does not grow the buffer.
  void PutAt(size_t _at, uint64_t _v, int _size) {
    for (int i = 0; i < _size; ++i) {
      const int shift = 8 * (big ? _size - 1 - i : i);
      bytes[_at + static_cast<size_t>(i)] = static_cast<uint8_t>(_v >> shift);
    }
  }
  // The entry's values as stored, each in the file's byte order.
  std::vector<uint8_t> Values(const Entry& _e) const {
    // A separate writer with the same byte order lets the length be known before the values are
    // placed.
    Writer w(big);
    if (_e.type == 2) {
      for (char c : _e.text) w.bytes.push_back(static_cast<uint8_t>(c));
      // The closing zero is part of the stored text, and Count includes it as well.
      w.bytes.push_back(0);
    } else if (_e.type == 12) {
      for (double d : _e.doubles) w.Put(std::bit_cast<uint64_t>(d), 8);
    } else {
      for (uint64_t n : _e.numbers) w.Put(n, TypeSize(_e.type));
    }
    return w.bytes;
  }
  bool big;
};

uint64_t Count(const Entry& _e) {
  if (_e.type == 2) return _e.text.size() + 1;
  if (_e.type == 12) return _e.doubles.size();
  return _e.numbers.size();
}

}  // namespace

std::vector<uint8_t> BuildTiff(const std::vector<Page>& _pages, Layout _layout) {
  Writer w(_layout.bigEndian);
  w.bytes.push_back(_layout.bigEndian ? 'M' : 'I');
  w.bytes.push_back(_layout.bigEndian ? 'M' : 'I');
  const int offsetSize = _layout.bigTiff ? 8 : 4;
  // Position of the link still to be filled in. It starts in the header and moves to the end of
  // each directory; with no pages it stays zero.
  size_t nextLink;
  if (_layout.bigTiff) {
    w.Put(43, 2);
    w.Put(8, 2);
    w.Put(0, 2);
    nextLink = w.bytes.size();
    w.Put(0, 8);
  } else {
    w.Put(42, 2);
    nextLink = w.bytes.size();
    w.Put(0, 4);
  }
  for (const Page& page : _pages) {
    std::vector<Entry> entries = page.entries;
    const uint64_t stripAt = w.bytes.size();
    w.bytes.insert(w.bytes.end(), page.strip.begin(), page.strip.end());
    const bool hasStrips = std::any_of(entries.begin(), entries.end(),
                                       [](const Entry& e) { return e.tag == 273 || e.tag == 324; });
    // A page that brings its own strip or tile offsets keeps them untouched, which lets a caller
    // describe any layout, even one that does not match the data.
    if (!hasStrips) {
      entries.push_back({273, 4, {stripAt}, {}, {}});
      entries.push_back({279, 4, {page.strip.size()}, {}, {}});
    }
    // TIFF wants tags in ascending order. The stable sort keeps entries with equal tags in the
    // order given.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    // Values that do not fit in the entry go before the directory.
    std::vector<uint64_t> fields;
    for (const Entry& e : entries) {
      const std::vector<uint8_t> v = w.Values(e);
      if (static_cast<int>(v.size()) <= offsetSize) {
        std::vector<uint8_t> field(v);
        // Short values sit at the start of the field in both byte orders: a big-endian 16-bit 3
        // becomes 00 03 00 00.
        field.resize(static_cast<size_t>(offsetSize), 0);
        uint64_t raw = 0;
        // The bytes are already in file order, so they are copied as they are and later written
        // from memory, not through Put, which would reorder them.
        std::memcpy(&raw, field.data(), field.size());
        fields.push_back(raw);
      } else {
        if (w.bytes.size() % 2) w.bytes.push_back(0);
        // The offset is taken after the padding to an even position and before the values are
        // added. It is held inverted and inverted back when the directory is written, where the
        // size test, not this mark, picks the case.
        fields.push_back(~w.bytes.size());
        w.bytes.insert(w.bytes.end(), v.begin(), v.end());
      }
    }
    if (w.bytes.size() % 2) w.bytes.push_back(0);
    const uint64_t dirAt = w.bytes.size();
    w.PutAt(nextLink, dirAt, offsetSize);
    w.Put(entries.size(), _layout.bigTiff ? 8 : 2);
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      w.Put(e.tag, 2);
      w.Put(e.type, 2);
      w.Put(Count(e), offsetSize);
      const std::vector<uint8_t> v = w.Values(e);
      if (static_cast<int>(v.size()) <= offsetSize) {
        const uint64_t raw = fields[i];
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&raw);
        w.bytes.insert(w.bytes.end(), p, p + offsetSize);
      } else {
        w.Put(~fields[i], offsetSize);
      }
    }
    nextLink = w.bytes.size();
    // A zero link ends the chain; it is overwritten if another page follows.
    w.Put(0, offsetSize);
  }
  return w.bytes;
}

Page PlainPage(uint32_t _width, uint32_t _height, uint16_t _samples, uint16_t _bits,
               std::vector<Entry> _extra) {
  Page page;
  page.entries = {{256, 4, {_width}, {}, {}},
                  {257, 4, {_height}, {}, {}},
                  {258, 3, std::vector<uint64_t>(_samples, _bits), {}, {}},
                  {259, 3, {1}, {}, {}},
                  {262, 3, {_samples == 1 ? 1u : 2u}, {}, {}},
                  {277, 3, {_samples}, {}, {}},
                  {278, 4, {_height}, {}, {}}};
  for (Entry& e : _extra) SetEntry(page, std::move(e));
  // The size comes from the arguments alone, so an extra entry that changes the dimensions does
  // not resize the data. A page of 4 by 2 with three 8-bit samples gets 24 zero bytes.
  page.strip.assign(static_cast<size_t>(_width) * _height * _samples * _bits / 8, 0);
  return page;
}

// Keeps one entry for a tag by replacing the first match in place. A new tag is simply appended,
// since BuildTiff sorts.
void SetEntry(Page& _page, Entry _entry) {
  for (Entry& e : _page.entries)
    if (e.tag == _entry.tag) {
      e = std::move(_entry);
      return;
    }
  _page.entries.push_back(std::move(_entry));
}

void WriteBytes(const std::string& _path, const std::vector<uint8_t>& _bytes) {
  // The temporary stream closes at the end of the statement, so the file can be opened as soon as
  // this returns.
  std::ofstream(_path, std::ios::binary)
      .write(reinterpret_cast<const char*>(_bytes.data()), static_cast<std::streamsize>(_bytes.size()));
}

}  // namespace tiff_layer_test
