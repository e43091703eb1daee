// Main and index files built byte by byte: record contents, their limits and the Z and M blocks
// a record really carries.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "formats/vector/shp/shp_index_file.h"
#include "formats/vector/shp/shp_main_file.h"
#include "formats/vector/shp/shp_record_geometry.h"
#include "foundation/exception.h"
#include "tests/formats/shp_test_support.h"

namespace {

using shp_test::ByteWriter;

// A main file of one record: its header and content as given (content after the type code).
std::string oneRecordFile(const std::string& name, std::int32_t code, std::int32_t contentWords,
                          const std::vector<std::uint8_t>& content) {
  // The declared file length counts 8 bytes of record header, 4 of type code and the content
  // really given.
  const auto path = shp_test::ScratchDir("records") / name;
  ByteWriter w = shp_test::ShapefileHeader(code, 100 + 12 + static_cast<std::int64_t>(content.size()));
  // The record header is big-endian and the type code little-endian. contentWords is written as
  // passed, so a test can make it disagree with the content.
  w.IntBE(1).IntBE(contentWords).IntLE(code);
  w.bytes.insert(w.bytes.end(), content.begin(), content.end());
  shp_test::WriteBytes(path, w.bytes);
  return path.string();
}

// An empty result means nothing was raised; exceptions of other types pass through to the test
// framework.
std::string errorOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const EGIS_Exception& e) {
    return e.Message();
  }
  return "";
}

// Record 1 of a file, decoded; the geometry views the file's buffer, so both live together.
struct FirstRecord {
  explicit FirstRecord(const std::string& path) : file(path, gisStreamRead) {
    file.CursorOpen(0);
    const TGIS_RecordSHP& r = file.ReadRecord(0);
    // The order matters: ReadRecord takes the record header, then ReadOffset delivers the content
    // of that same record.
    geometry = shp::RecordGeometry::Decode(r, file.ReadOffset(0), path);
  }
  // Members are destroyed in reverse order, so with the file declared first the geometry goes
  // before the buffer it views.
  TGIS_FileSHP file;
  shp::RecordGeometry geometry;
};

TEST(ShapefileRecords, ContentLengthLimits) {
  struct Case {
    const char* name;
    std::int32_t words;
    std::size_t bytes;  // content present after the type code
    const char* error;  // message prefix, "" for none
  };
  // Lengths count 16-bit words and include the 2-word type code. So 2 leaves no geometry,
  // 67'108'866 asks for 128 MiB after the code, and 10 asks for 16 bytes where 8 are present.
  const Case cases[] = {
      {"null", 2, 0, ""},
      {"negative", -5, 0, ""},
      {"zero", 0, 0, "0034 File"},
      {"one", 1, 0, "0034 File"},
      {"huge", 67'108'866, 0, "0034 File"},
      {"past_end", 10, 8, "0084 Layer"},
  };
  for (const Case& c : cases) {
    const std::string path = oneRecordFile(c.name, 1, c.words, std::vector<std::uint8_t>(c.bytes));
    // If decoding raises, the inner EXPECT is never reached and only the message is judged.
    const std::string error = errorOf([&] { EXPECT_EQ(FirstRecord(path).geometry.ShapeType(), gisShapeTypeUnknown); });
    if (!*c.error) {
      EXPECT_EQ(error, "") << c.name;
      continue;
    }
    // Only the start of the message is fixed; the path must appear somewhere in it.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.name << ": " << error;
    EXPECT_NE(error.find(path), std::string::npos) << c.name;
  }
}

TEST(ShapefileRecords, OversizedContentEmptiesTheBufferAndGrowsInSteps) {
  ByteWriter content;
  content.Double(1).Double(2);
  const std::string path = oneRecordFile("point", 1, 10, content.bytes);
  TGIS_FileSHP file(path, gisStreamRead);
  file.CursorOpen(0);
  file.ReadRecord(0);
  // Ten words are 20 bytes; less the 4 of the type code, the two doubles remain.
  EXPECT_EQ(file.ReadOffset(0).size(), 16u);
  // The buffer grows to a whole step although the point needs only 16 bytes.
  EXPECT_EQ(file.BufferCapacity(0), TGIS_FileSHP::kBufferStep);
  // A content length out of range takes the buffer with the error.
  TGIS_FileSHP again(oneRecordFile("huge_after", 1, 1, {}), gisStreamRead);
  again.CursorOpen(0);
  // Reading the header does not raise for a length of one word; the refusal comes when the content
  // is asked for.
  again.ReadRecord(0);
  EXPECT_THROW(again.ReadOffset(0), EGIS_Exception);
  EXPECT_EQ(again.BufferCapacity(0), 0);
}

// Writes the box, the two counts and the part starts, but no points. The counts are not tied to
// the number of starts, so callers can make them contradict each other.
ByteWriter polyline(std::int32_t parts, std::int32_t points, std::vector<std::int32_t> starts) {
  ByteWriter w;
  for (int i = 0; i < 4; ++i) w.Double(i);
  w.IntLE(parts).IntLE(points);
  for (std::int32_t s : starts) w.IntLE(s);
  return w;
}

TEST(ShapefileRecords, CountsThatDoNotFitTheContentAreRefused) {
  struct Case {
    const char* name;
    ByteWriter content;
  };
  // Four doubles are the X and Y of two points; the writer is taken by value so that it can be
  // extended and returned.
  auto twoPoints = [](ByteWriter w) {
    for (int i = 0; i < 4; ++i) w.Double(i);
    return w;
  };
  // In turn: three points counted but none stored, a negative part count, a start of 3 among 2
  // points, starts that fall from 1 to 0, and a million parts with a single start.
  const Case cases[] = {
      {"points_beyond", polyline(1, 3, {0})},
      {"negative_parts", twoPoints(polyline(-1, 2, {}))},
      {"start_beyond", twoPoints(polyline(1, 2, {3}))},
      {"starts_backwards", twoPoints(polyline(2, 2, {1, 0}))},
      {"parts_beyond", twoPoints(polyline(1'000'000, 2, {0}))},
  };
  for (const Case& c : cases) {
    // The length agrees with the bytes present, so it is the counts that cause the refusal. The
    // first case has 44 bytes, hence 24 words.
    const std::string path = oneRecordFile(c.name, 3, static_cast<std::int32_t>(c.content.bytes.size() / 2 + 2), c.content.bytes);
    // The braces matter: FirstRecord(path); as a statement would declare a variable named path.
    EXPECT_EQ(errorOf([&] { FirstRecord{path}; }).substr(0, 10), "0084 Layer") << c.name;
  }
}

TEST(ShapefileRecords, ZAndMBlocksCountOnlyWhenPresent) {
  struct Case {
    const char* name;
    std::int32_t code;
    int zValues;  // doubles after the XY block, ranges included
    TGIS_DimensionType dimension;
    double z;
    double m;
  };
  // A two-point polyline: Z block = ZMin, ZMax, Z1, Z2 (4 doubles); M block likewise.
  const Case cases[] = {
      {"arc_zm", 13, 8, gisDimensionXYZM, 12, 22},
      {"arc_z_only", 13, 4, gisDimensionXYZ, 12, 0},
      {"arc_partial_m", 13, 6, gisDimensionXYZ, 12, 0},
      {"arc_none", 13, 0, gisDimensionXY, 0, 0},
      {"arc_partial_z", 13, 3, gisDimensionXY, 0, 0},
      {"arc_m", 23, 4, gisDimensionXYM, 0, 12},
      {"arc_m_missing", 23, 0, gisDimensionXY, 0, 0},
  };
  for (const Case& c : cases) {
    ByteWriter w = polyline(1, 2, {0});
    w.Double(1).Double(2).Double(3).Double(4);
    // The first block holds 10 to 13 and the second 20 to 23. Two range values lead each, so the
    // first point has 12 from the first block and 22 from the second.
    for (int i = 0; i < c.zValues; ++i) w.Double(i < 4 ? 10 + i : 20 + (i - 4));
    const std::string path = oneRecordFile(c.name, c.code, static_cast<std::int32_t>(w.bytes.size() / 2 + 2), w.bytes);
    const FirstRecord first(path);
    const auto& g = first.geometry;
    EXPECT_EQ(g.Dimension(), c.dimension) << c.name;
    EXPECT_EQ(g.Point(0).Z, c.z) << c.name;
    EXPECT_EQ(g.Point(0).M, c.m) << c.name;
    // The XY block must read the same whatever follows it.
    EXPECT_EQ(g.Point(1).Y, 4) << c.name;
  }
  // A PointZ without M reads as XYZ, one of XY alone as XY.
  const std::string z = oneRecordFile("point_z", 11, 14, ByteWriter().Double(1).Double(2).Double(3).bytes);
  const FirstRecord pointZ(z);
  EXPECT_EQ(pointZ.geometry.Dimension(), gisDimensionXYZ);
  EXPECT_EQ(pointZ.geometry.Point(0).Z, 3);
  // Ten words hold the type code and two doubles, so the Z that code 11 allows is absent.
  const std::string xy = oneRecordFile("point_xy", 11, 10, ByteWriter().Double(1).Double(2).bytes);
  EXPECT_EQ(FirstRecord(xy).geometry.Dimension(), gisDimensionXY);
}

TEST(ShapefileRecords, MultipatchKeepsPartTypes) {
  ByteWriter w;
  for (int i = 0; i < 4; ++i) w.Double(i);
  // Two parts, three points, starts 0 and 1, then the part types 6 and 2.
  w.IntLE(2).IntLE(3).IntLE(0).IntLE(1).IntLE(6).IntLE(2);
  for (int i = 0; i < 6; ++i) w.Double(i);
  for (int i = 0; i < 5; ++i) w.Double(100 + i);  // Z range and values
  for (int i = 0; i < 5; ++i) w.Double(200 + i);  // M range and values
  const std::string path = oneRecordFile("multipatch", 31, static_cast<std::int32_t>(w.bytes.size() / 2 + 2), w.bytes);
  const FirstRecord first(path);
  const auto& g = first.geometry;
  EXPECT_EQ(g.ShapeType(), gisShapeTypeMultiPatch);
  EXPECT_EQ(g.Dimension(), gisDimensionXYZM);
  EXPECT_EQ(g.PartTypeCode(0), 6);
  EXPECT_EQ(g.PartTypeCode(1), 2);
  // A part runs to the next start, or to the point count for the last one: 1 - 0 = 1 and 3 - 1 =
  // 2.
  EXPECT_EQ(g.PartSize(0), 1);
  EXPECT_EQ(g.PartSize(1), 2);
  // 100 and 101 are the Z range, so the three points have 102, 103 and 104; the M block is laid
  // out alike from 200.
  EXPECT_EQ(g.Point(2).Z, 104);
  EXPECT_EQ(g.Point(2).M, 204);
  EXPECT_EQ(g.ZMin(), 100);
  EXPECT_EQ(g.MMax(), 201);
}

TEST(ShapefileRecords, ShapeTypeCodes) {
  struct Case {
    std::int32_t code;
    TGIS_ShapeType type;
    TGIS_DimensionType dimension;
  };
  // Codes 15 and 31 report XYZM for the type as such; what a record really holds is settled when
  // it is decoded. Code 2 is treated like 0, with neither type nor dimension.
  const Case cases[] = {{1, gisShapeTypePoint, gisDimensionXY},
                        {8, gisShapeTypeMultiPoint, gisDimensionXY},
                        {15, gisShapeTypePolygon, gisDimensionXYZM},
                        {23, gisShapeTypeArc, gisDimensionXYM},
                        {31, gisShapeTypeMultiPatch, gisDimensionXYZM},
                        {0, gisShapeTypeUnknown, gisDimensionUnknown},
                        {2, gisShapeTypeUnknown, gisDimensionUnknown}};
  for (const Case& c : cases) {
    EXPECT_EQ(shp::ShapeKindOfCode(c.code).ShapeType, c.type) << c.code;
    EXPECT_EQ(shp::ShapeKindOfCode(c.code).Dimension, c.dimension) << c.code;
  }
}

TEST(ShapefileIndex, EntriesHeaderAndOffsets) {
  const auto dir = shp_test::ScratchDir("index");
  ByteWriter w = shp_test::ShapefileHeader(5, 100 + 3 * 8);
  // Z and M bounds written as NaN read as 0; X and Y bounds are kept as they are.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The header's eight bounds start at byte 36: XMin, YMin, XMax, YMax, then the Z and the M
  // pairs.
  std::size_t at = 36;
  for (int i = 0; i < 8; ++i) {
    ByteWriter d;
    // XMin and the four Z and M bounds become NaN; the others hold their own position, so YMin is
    // 1.
    d.Double(i == 0 || i >= 4 ? nan : i);
    std::copy(d.bytes.begin(), d.bytes.end(), w.bytes.begin() + static_cast<long>(at + 8 * i));
  }
  // Three entries of offset and length in big-endian words, then five loose bytes that are too few
  // for a fourth.
  w.IntBE(50).IntBE(10).IntBE(60).IntBE(4).IntBE(-1).IntBE(4).Byte(1).Byte(2).Byte(3).Byte(4).Byte(5);
  shp_test::WriteBytes(dir / "a.shx", w.bytes);
  TGIS_FileSHX index((dir / "a.shx").string(), gisStreamRead);
  index.CursorOpen(0);
  EXPECT_EQ(index.RecordsCount(), 3);
  EXPECT_EQ(index.Position(), 100);
  EXPECT_TRUE(std::isnan(index.Extent.XMin));
  EXPECT_EQ(index.Extent.YMin, 1);
  EXPECT_EQ(index.Extent.ZMin, 0);
  EXPECT_EQ(index.Extent.MMax, 0);
  // This is the length declared in the header, 100 + 3 * 8, not the 129 bytes on disk.
  EXPECT_EQ(index.FileLength, 124);
  // Record numbers start at 1, and the offset comes back in bytes: 60 words are 120.
  EXPECT_EQ(index.ReadRecord(2, 0).Offset, 120);
  EXPECT_EQ(index.ReadRecord(1, 0).ContentLength, 10);
  EXPECT_THROW(index.ReadRecord(4, 0), EGIS_Exception);

  // An entry's offset must leave room for a record header inside the main file.
  const std::string main = oneRecordFile("for_index", 1, 10, ByteWriter().Double(1).Double(2).bytes);
  TGIS_FileSHP file(main, gisStreamRead);
  file.CursorOpen(0);
  // The file has 128 bytes. 98 lies in the file header, and 118 leaves 10 bytes where a record
  // header with its type code takes 12. An index entry of -1 words would give -2.
  for (std::int64_t offset : {-2LL, 0LL, 98LL, 118LL, 1000LL})
    EXPECT_THROW(file.PositionAtRecord(offset), EGIS_Exception) << offset;
  file.PositionAtRecord(100);
  EXPECT_EQ(file.ReadRecord(0).ShapeType, gisShapeTypePoint);
}

TEST(ShapefileRecords, ShortFilesAndCursors) {
  const auto dir = shp_test::ScratchDir("short");
  shp_test::WriteBytes(dir / "a.shp", std::vector<std::uint8_t>(60));
  TGIS_FileSHP file((dir / "a.shp").string(), gisStreamRead);
  // Sixty bytes cannot hold the 100-byte file header, so opening the cursor already fails.
  EXPECT_THROW(file.CursorOpen(0), EGIS_Exception);
  // Cursor 3 was never opened.
  EXPECT_THROW(file.ReadRecord(3), EGIS_Exception);

  // A record header cut short at the end of the file.
  ByteWriter w = shp_test::ShapefileHeader(1, 106);
  // The 8 header bytes are there, but the type code that is read with them is missing.
  w.IntBE(1).IntBE(10);
  shp_test::WriteBytes(dir / "b.shp", w.bytes);
  TGIS_FileSHP cut((dir / "b.shp").string(), gisStreamRead);
  // Cursors are independent: number 2 opens without 0 or 1, and once closed it is refused like one
  // never opened.
  cut.CursorOpen(2);
  EXPECT_THROW(cut.ReadRecord(2), EGIS_Exception);
  cut.CursorClose(2);
  EXPECT_THROW(cut.ReadRecord(2), EGIS_Exception);
}

}  // namespace

namespace {

TEST(ShapefileWriting, HeaderRecordAndIndexEntryReadBack) {
  const auto dir = shp_test::ScratchDir("writing");
  const std::string shp = (dir / "w.shp").string();
  const std::string shx = (dir / "w.shx").string();
  {
    TGIS_FileSHP file(shp, gisStreamCreate);
    TGIS_FileSHX index(shx, gisStreamCreate);
    file.ShapeType = TGIS_FileSHPInternal::ShapeTypeToInt(gisShapeTypePoint, gisDimensionXYZ);
    file.Extent = GisMakeExtent3DM(1, 2, 3, 4, 5, 6, 7, 8);
    // Both headers are written first so that the records start at byte 100, and again at the end
    // when the lengths are known.
    file.WriteHeader();
    index.ShapeType = file.ShapeType;
    index.WriteHeader();
    TGIS_RecordSHP record;
    record.RecordNumber = 1;
    // 18 words are 36 bytes: the type code and the four doubles written below.
    record.ContentLength = 18;
    record.ShapeType = gisShapeTypePoint;
    record.Dimension = gisDimensionXYZ;
    // The index entry comes first because the main file's position is the record's start only
    // until its header is written.
    index.WriteRecord(file.Position(), {0, record.ContentLength});
    file.WriteRecord(record);
    for (double v : {10.0, 20.0, 30.0, 0.0}) file.WriteDoubleLE(v);
    file.WriteHeader();
    index.WriteHeader();
  }
  const auto records = shp_test::ReadShapefile(shp);
  ASSERT_EQ(records.size(), 1u);
  // The fourth double fills the M place, so the record reads back as XYZM although it was written
  // as XYZ.
  EXPECT_EQ(records[0].Dimension, gisDimensionXYZM);
  EXPECT_EQ(records[0].Parts[0][0].Z, 30);
  TGIS_FileSHP file(shp, gisStreamRead);
  file.ReadHeader();
  EXPECT_EQ(file.FileCode, 9994);
  EXPECT_EQ(file.Version, 1000);
  // File header, record header, type code and four doubles: 144 bytes.
  EXPECT_EQ(file.FileLength, 100 + 8 + 4 + 32);
  EXPECT_EQ(file.ShapeType, 11);
  EXPECT_EQ(file.Extent.MMax, 8);
  EXPECT_EQ(file.Extent.ZMin, 3);
}

TEST(ShapefileWriting, ShapeTypeCodes) {
  struct Case {
    TGIS_ShapeType type;
    TGIS_DimensionType dimension;
    std::int32_t code;
  };
  // Z with or without M shares one code, as in 11 and 13. An unknown dimension gives the plain
  // code, a multipatch is 31 even for XY, and gisShapeTypeComplex gives 1 despite its Z.
  const Case cases[] = {
      {gisShapeTypePoint, gisDimensionXY, 1},      {gisShapeTypePoint, gisDimensionXYZM, 11},
      {gisShapeTypeMultiPoint, gisDimensionXYM, 28}, {gisShapeTypeArc, gisDimensionXYZ, 13},
      {gisShapeTypeArc, gisDimensionXYM, 23},      {gisShapeTypePolygon, gisDimensionUnknown, 5},
      {gisShapeTypeMultiPatch, gisDimensionXY, 31}, {gisShapeTypeComplex, gisDimensionXYZ, 1},
      {gisShapeTypeNull, gisDimensionXY, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TGIS_FileSHPInternal::ShapeTypeToInt(c.type, c.dimension), c.code) << c.code;
}

}  // namespace
