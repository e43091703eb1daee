// Damage where a restart is due (bytes left before the marker, the marker missing, or numbered
// out of turn) is passed over as djpeg passes over it: the intervals after it decode, and every
// sample equals djpeg's, which warns of the damage as we report it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/formats/jpeg_test_support.h"

namespace {

struct Damage {
  const char* what;
  std::vector<uint8_t> before;  // put in front of the marker
  int32_t turns;                // added to the marker's number
  bool removed;                 // the marker taken out
  int32_t replacement = 0;      // another marker in its place
};

const Damage kDamages[] = {
    {"bytes before a restart marker", {0x12, 0x34, 0x56}, 0, false},
    {"a stuffed zero and an unknown marker before it",
     {0x12, 0xFF, 0x00, 0x34, 0xFF, 0x05, 0x56},
     0,
     false},
    {"a restart marker missing", {}, 0, true},
    {"a restart marker one turn ahead", {}, 1, false},
    {"a restart marker two turns ahead", {}, 2, false},
    {"a restart marker one turn behind", {}, 7, false},
    {"a restart marker two turns behind", {}, 6, false},
    {"a restart marker too far off to tell", {}, 4, false},
    {"bytes and a restart marker ahead", {0x77, 0x00}, 1, false},
    {"the end marker in its place", {}, 0, false, 0xD9},
};

void WriteFile(const std::string& _path, const std::vector<uint8_t>& _bytes) {
  FILE* out = std::fopen(_path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(_bytes.data(), 1, _bytes.size(), out);
  std::fclose(out);
}

const uint8_t kScanHeader[] = {0xFF, 0xDA};

// Offsets of the restart markers after the first scan header.
std::vector<size_t> RestartMarkers(const std::vector<uint8_t>& _bytes) {
  size_t at = 2;
  while (at + 1 < _bytes.size() && !(_bytes[at] == 0xFF && _bytes[at + 1] == 0xDA)) ++at;
  std::vector<size_t> markers;
  for (; at + 1 < _bytes.size(); ++at)
    if (_bytes[at] == 0xFF && _bytes[at + 1] >= 0xD0 && _bytes[at + 1] <= 0xD7)
      markers.push_back(at);
  return markers;
}

std::vector<uint8_t> Damaged(std::vector<uint8_t> _bytes, size_t _marker, const Damage& _damage) {
  const auto at = _bytes.begin() + static_cast<ptrdiff_t>(_marker);
  if (_damage.replacement != 0) {
    _bytes[_marker + 1] = static_cast<uint8_t>(_damage.replacement);
  } else if (_damage.removed) {
    _bytes.erase(at, at + 2);
  } else {
    _bytes[_marker + 1] =
        static_cast<uint8_t>(0xD0 + ((_bytes[_marker + 1] - 0xD0 + _damage.turns) & 7));
    _bytes.insert(at, _damage.before.begin(), _damage.before.end());
  }
  return _bytes;
}

// Every damage at a restart marker mid-way through the data of `_good` and at the last two of
// its first scan that has them, at each of `_scales`, against djpeg's picture.
// `_endingKept`: whether the damage that ends the picture's data is among them.
void ExpectDjpegsPictures(const std::vector<uint8_t>& _good, const std::string& _name,
                          const std::vector<int32_t>& _scales, bool _endingKept) {
  const std::vector<size_t> markers = RestartMarkers(_good);
  ASSERT_GE(markers.size(), 4u);
  size_t last = 0;
  while (last + 1 < markers.size() &&
         std::search(_good.begin() + static_cast<ptrdiff_t>(markers[last]),
                     _good.begin() + static_cast<ptrdiff_t>(markers[last + 1]), kScanHeader,
                     kScanHeader + 2) == _good.begin() + static_cast<ptrdiff_t>(markers[last + 1]))
    ++last;
  ASSERT_GE(last, 1u);
  // Damage at the last marker but one leaves the last one after the scan's last interval.
  for (const size_t marker : {markers[markers.size() / 2], markers[last - 1], markers[last]}) {
    for (const Damage& damage : kDamages) {
      if (damage.replacement != 0 && !_endingKept) continue;
      SCOPED_TRACE(_name + " at " + std::to_string(marker) + ": " + damage.what);
      const std::vector<uint8_t> bytes = Damaged(_good, marker, damage);
      const std::string dir = jpeg_test::ScratchFolder("restart_resync");
      WriteFile(dir + "/t.jpg", bytes);
      for (const int32_t scale : _scales) {
        SCOPED_TRACE(scale);
        // djpeg exits with 2 when it warned of damage; it passes over bytes its read-ahead already
        // holds without a word (and exits with 0), where ours reports them.
        ASSERT_TRUE(jpeg_test::Run("djpeg -ppm -scale 1/" + std::to_string(scale) + " -outfile " +
                                   dir + "/ref.pnm " + dir + "/t.jpg 2>/dev/null; test $? -ne 1"));
        const auto reference = jpeg_test::ReadPnm(jpeg_test::ReadFile(dir + "/ref.pnm"));
        ASSERT_TRUE(reference.has_value());
        TGIS_JPEGDecoder decoder;
        jpeg_test::Open(decoder, bytes);
        const jpeg_test::Picture ours = jpeg_test::DecodeAll(decoder, scale);
        EXPECT_TRUE(decoder.Inner().EntropyDataDamaged() || decoder.Inner().DataEndedEarly());
        ASSERT_EQ(ours.width, reference->width);
        ASSERT_EQ(ours.height, reference->height);
        int64_t differing = 0;
        for (int32_t y = 0; y < ours.height; ++y)
          for (int32_t x = 0; x < ours.width; ++x)
            for (int32_t c = 0; c < 3; ++c)  // ours is blue-green-red
              differing += ours.At(x, y, 2 - c) != reference->At(x, y, c);
        EXPECT_EQ(differing, 0);
      }
    }
  }
}

TEST(JpegRestartResync, BaselineAsDjpeg) {
  if (!jpeg_test::HaveTool("djpeg")) GTEST_SKIP() << "djpeg is not installed";
  for (const char* file : {"tall_444_restart1.jpg", "tall_420_restart5.jpg"})
    ExpectDjpegsPictures(jpeg_test::ReadFile(jpeg_test::DataPath(file)), file, {1, 8}, true);
}

// Decoded whole (at full size only), scan by scan: the damage falls in a scan of one component.
// The end marker in a scan's data is left out: djpeg smooths a progressive picture whose later
// scans are lost, which the decoder does not.
TEST(JpegRestartResync, ProgressiveAsDjpeg) {
  if (!jpeg_test::HaveTool("cjpeg") || !jpeg_test::HaveTool("djpeg"))
    GTEST_SKIP() << "cjpeg and djpeg are not installed";
  const std::string dir = jpeg_test::ScratchFolder("restart_resync_progressive");
  WriteFile(dir + "/in.ppm", jpeg_test::TexturedPpm(120, 90));
  ASSERT_TRUE(jpeg_test::Run("cjpeg -progressive -sample 2x2 -restart 2B -outfile " + dir +
                             "/t.jpg " + dir + "/in.ppm"));
  ExpectDjpegsPictures(jpeg_test::ReadFile(dir + "/t.jpg"), "progressive", {1}, false);
}

}  // namespace
