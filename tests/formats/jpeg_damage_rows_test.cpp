// Damage in the coded data is reported with the first row it reaches, so that the rows above it
// can be held to another decoder's: those rows must be the sound picture's, in a baseline frame
// decoded strip by strip and in a frame decoded whole, where every scan damages rows of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/formats/jpeg_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The next marker at or after `_at` that ends coded data (stuffed zeros and restart markers are
// part of it).
size_t NextMarker(const Bytes& _bytes, size_t _at) {
  for (; _at + 1 < _bytes.size(); ++_at) {
    const uint8_t next = _bytes[_at + 1];
    if (_bytes[_at] == 0xFF && next != 0 && !(next >= 0xD0 && next <= 0xD7)) return _at;
  }
  return _bytes.size();
}

// The coded data of each scan: from the end of its header to the marker after it.
std::vector<std::pair<size_t, size_t>> ScanData(const Bytes& _bytes) {
  std::vector<std::pair<size_t, size_t>> scans;
  size_t at = 2;
  while (at + 3 < _bytes.size() && _bytes[at] == 0xFF && _bytes[at + 1] != 0xD9) {
    const uint8_t marker = _bytes[at + 1];
    at += 2 + (_bytes[at + 2] << 8 | _bytes[at + 3]);
    if (marker != 0xDA) continue;
    const size_t end = NextMarker(_bytes, at);
    scans.emplace_back(at, end);
    at = end;
  }
  return scans;
}

// `_bytes` with the coded data of each scan named cut at the fraction given (the markers after
// it kept): the scan's data runs out there.
Bytes CutScans(const Bytes& _bytes, const std::vector<std::pair<int, double>>& _cuts) {
  const auto scans = ScanData(_bytes);
  std::vector<std::pair<size_t, size_t>> spans;
  for (const auto& [scan, fraction] : _cuts) {
    EXPECT_LT(static_cast<size_t>(scan), scans.size());
    const auto [start, end] = scans.at(static_cast<size_t>(scan));
    spans.emplace_back(start + static_cast<size_t>(fraction * static_cast<double>(end - start)),
                       end);
  }
  std::sort(spans.rbegin(), spans.rend());
  Bytes cut = _bytes;
  for (const auto& [from, to] : spans)
    cut.erase(cut.begin() + static_cast<ptrdiff_t>(from), cut.begin() + static_cast<ptrdiff_t>(to));
  return cut;
}

struct Decoded {
  jpeg_test::Picture picture;
  int32_t firstDamagedRow = -1;
};

Decoded Decode(const Bytes& _bytes) {
  TGIS_JPEGDecoder decoder;
  jpeg_test::Open(decoder, _bytes);
  Decoded d;
  d.picture = jpeg_test::DecodeAll(decoder, 1);
  d.firstDamagedRow = decoder.Inner().FirstDamagedRow();
  return d;
}

// The first row in which the pictures differ; their height when none does.
int32_t FirstDifferentRow(const jpeg_test::Picture& _a, const jpeg_test::Picture& _b) {
  const size_t rowBytes = static_cast<size_t>(_a.width) * 3;
  for (int32_t y = 0; y < _a.height; ++y)
    if (std::memcmp(_a.pixels.data() + y * rowBytes, _b.pixels.data() + y * rowBytes, rowBytes))
      return y;
  return _a.height;
}

TEST(JpegDamageRows, RowsAboveTheFirstDamagedRowAreTheSoundPictures) {
  struct Case {
    const char* file;
    std::vector<std::pair<int, double>> cuts;
  };
  const Case cases[] = {
      {"tall_444_restart1.jpg", {{0, 0.5}}},
      {"tall_420_restart5.jpg", {{0, 0.3}}},
      {"tall_420_restart5.jpg", {{0, 0.97}}},
      {"tall_progressive.jpg", {{0, 0.6}}},  // the first pass over DC
      {"tall_progressive.jpg", {{9, 0.4}}},  // the last refinement
      {"tall_progressive.jpg", {{2, 0.9}, {7, 0.2}}},
      {"tall_progressive.jpg", {{2, 0.2}, {7, 0.9}}},
      {"small_separate_scans.jpg", {{1, 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + ::testing::PrintToString(c.cuts));
    const Bytes good = jpeg_test::ReadFile(jpeg_test::DataPath(c.file));
    const Decoded sound = Decode(good);
    ASSERT_EQ(sound.firstDamagedRow, -1);
    const Decoded damaged = Decode(CutScans(good, c.cuts));
    const int32_t differs = FirstDifferentRow(sound.picture, damaged.picture);
    ASSERT_LT(differs, sound.picture.height);
    EXPECT_GE(damaged.firstDamagedRow, 0);
    EXPECT_LE(damaged.firstDamagedRow, differs);
    // Within an MCU row (sixteen rows at most) and the one interpolated above it: the rows
    // reported are the damaged ones, not the whole picture.
    EXPECT_GT(damaged.firstDamagedRow, differs - 17);
  }
}

}  // namespace
