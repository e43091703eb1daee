// A pass over a main file in file order reads it in large blocks: another program that changes
// the file during the pass must not have the pass serve the bytes of the old file beside those
// of the new one.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "formats/vector/shp/shp_main_file.h"
#include "foundation/exception.h"
#include "tests/formats/shp_test_support.h"

namespace {

using shp_test::ByteWriter;

constexpr std::int64_t kRecordBytes = 12 + 16;  // header, type code, x and y
// Far more than one read-ahead block.
constexpr int kRecords = 40'000;

std::int64_t offsetOf(int _index) { return 100 + _index * kRecordBytes; }

// Points whose x is their record number times `_scale`.
std::filesystem::path writePoints(const std::filesystem::path& _folder, const std::string& _name,
                                  double _scale) {
  const auto path = _folder / _name;
  ByteWriter w = shp_test::ShapefileHeader(1, offsetOf(kRecords));
  for (int i = 0; i < kRecords; ++i) w.IntBE(i + 1).IntBE(10).IntLE(1).Double(i * _scale).Double(0);
  shp_test::WriteBytes(path, w.bytes);
  return path;
}

double xOf(std::span<const std::uint8_t> _content) {
  double x = 0;
  std::memcpy(&x, _content.data(), sizeof x);
  return x;
}

// Reads the records in file order, calling `_between` after record `_at`, then jumping back to
// record `_jumpTo` when it is not negative; the message raised, or "" at the end, and the x of
// every record read in `_seen`.
std::string pass(const std::filesystem::path& _path, int _at, const std::function<void()>& _between,
                 std::vector<double>& _seen, int _jumpTo = -1) {
  TGIS_FileSHP file(_path.string(), gisStreamRead);
  file.CursorOpen(0);
  try {
    for (int i = 0; i < kRecords; ++i) {
      std::span<const std::uint8_t> content;
      if (!file.ReadAheadRecord(offsetOf(i), 0, content)) {
        file.PositionAtRecord(offsetOf(i));
        file.ReadRecord(0);
        content = file.ReadOffset(0);
      }
      _seen.push_back(xOf(content));
      if (i == _at && _seen.size() == static_cast<std::size_t>(_at) + 1) {
        _between();
        if (_jumpTo >= 0) {
          // Read from the stream, then on in file order into the block read before.
          file.PositionAtRecord(offsetOf(_jumpTo));
          file.ReadRecord(0);
          _seen.push_back(xOf(file.ReadOffset(0)));
          i = _jumpTo;
        }
      }
    }
  } catch (const EGIS_Exception& e) {
    return e.Message();
  }
  return "";
}

}  // namespace

TEST(ShapefileReadAhead, AChangeDuringAPassIsRefusedNotMixed) {
  const auto folder = shp_test::ScratchDir("read_ahead_changes");
  const auto original = writePoints(folder, "original.shp", 1);
  const auto newer = writePoints(folder, "newer.shp", 2);
  const struct {
    const char* what;
    int jumpTo;
    std::function<void(const std::filesystem::path&)> change;
  } cases[] = {
      {"replaced by renaming", -1,
       [&](const std::filesystem::path& _p) {
         std::filesystem::copy_file(newer, _p.string() + ".new");
         std::filesystem::rename(_p.string() + ".new", _p);
       }},
      {"rewritten in place, the same size", -1,
       [&](const std::filesystem::path& _p) {
         shp_test::WriteBytes(_p, shp_test::ReadBytes(newer));
         // The file system's clock may not have ticked since the pass began.
         std::filesystem::last_write_time(
             _p, std::filesystem::last_write_time(_p) + std::chrono::seconds(1));
       }},
      {"grown in place", -1,
       [&](const std::filesystem::path& _p) {
         std::ofstream(_p, std::ios::binary | std::ios::app) << "more";
       }},
      {"rewritten, then a jump back into the block read before", 10,
       [&](const std::filesystem::path& _p) {
         std::filesystem::copy_file(newer, _p.string() + ".new");
         std::filesystem::rename(_p.string() + ".new", _p);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = folder / "changing.shp";
    std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
    std::vector<double> seen;
    const std::string message = pass(path, 100, [&] { c.change(path); }, seen, c.jumpTo);
    EXPECT_NE(message.find("0031"), std::string::npos) << message;
    EXPECT_NE(message.find("changed by another program"), std::string::npos) << message;
    // What was served before the refusal is the old file's, record for record.
    for (std::size_t i = 0; i < seen.size(); ++i)
      if (seen[i] != static_cast<double>(i) && c.jumpTo < 0) {
        ADD_FAILURE() << "record " << i << " read as " << seen[i];
        break;
      }
  }
}

TEST(ShapefileReadAhead, AnUnchangedFileIsReadWhole) {
  const auto path = writePoints(shp_test::ScratchDir("read_ahead_unchanged"), "unchanged.shp", 1);
  std::vector<double> seen;
  EXPECT_EQ(pass(path, 100, [] {}, seen, 10), "");
  // 101 records, the jump's, then 11 to the end.
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(101 + 1 + kRecords - 11));
  EXPECT_EQ(seen.back(), kRecords - 1);
}

// A new pass reads the file as it is then.
TEST(ShapefileReadAhead, ANewPassTakesTheChangedFile) {
  const auto path =
      writePoints(shp_test::ScratchDir("read_ahead_passes"), "between_passes.shp", 1);
  TGIS_FileSHP file(path.string(), gisStreamRead);
  file.CursorOpen(0);
  std::span<const std::uint8_t> content;
  file.PositionAtRecord(offsetOf(0));
  file.ReadRecord(0);
  file.ReadOffset(0);
  ASSERT_TRUE(file.ReadAheadRecord(offsetOf(1), 0, content));
  std::filesystem::last_write_time(
      path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
  file.ReadHeader(0);
  file.PositionAtRecord(offsetOf(0));
  file.ReadRecord(0);
  file.ReadOffset(0);
  EXPECT_NO_THROW(file.ReadAheadRecord(offsetOf(1), 0, content));
}
