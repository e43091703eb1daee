/*
 * Builds shapefile and dBASE fixtures byte by byte and reads shapefiles back into plain records
 * that tests can compare. The ByteWriter calls append to one vector and return the writer, so a
 * chain of calls lists the fields in file order; the header and table builders rest on it. Reading
 * goes the other way: ReadShapefile places the main file at a record, and readOne decodes that
 * record into parts of points.
 */
#include "tests/formats/shp_test_support.h"

#include <bit>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "formats/vector/shp/shp_index_file.h"
#include "formats/vector/shp/shp_main_file.h"
#include "formats/vector/shp/shp_record_geometry.h"
#include "tests/support/shared_testdata.h"

namespace shp_test {

namespace fs = std::filesystem;

fs::path SampleFolder() { return SharedTestDataFolder(fs::path("gis") / "shp"); }

fs::path ScratchDir(const std::string& name) {
  const fs::path dir = fs::path(CORVAXA_BINARY_DIR) / "shp_scratch" /
                       std::to_string(::getpid()) / name;
  // Wiping comes first, so a second call with the same name in one process deletes what the first
  // call's folder held.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  // One read of the whole file: copying it a character at a time costs seconds per megabyte in
  // the unoptimised sanitizer build of the tests.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // The stream opens at its end so that tellg gives the size. A file that can't be opened gives
  // the same empty result as an empty one.
  if (!in) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ByteWriter& ByteWriter::IntBE(std::int32_t v) {
  // Shifting the unsigned value takes the bytes the same way on any host: 9994 (0x270A) goes out
  // as 00 00 27 0A.
  const auto u = static_cast<std::uint32_t>(v);
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
  return *this;
}

ByteWriter& ByteWriter::IntLE(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
  return *this;
}

ByteWriter& ByteWriter::Int16LE(std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  bytes.push_back(static_cast<std::uint8_t>(u));
  bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  return *this;
}

ByteWriter& ByteWriter::Double(double v) {
  const auto u = std::bit_cast<std::uint64_t>(v);
  for (int shift = 0; shift < 64; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
  return *this;
}

ByteWriter& ByteWriter::Byte(std::uint8_t v) {
  bytes.push_back(v);
  return *this;
}

ByteWriter& ByteWriter::Text(const std::string& text, std::size_t width) {
  // Text longer than the width is cut, and text that fills it gets no closing zero.
  for (std::size_t i = 0; i < width; ++i)
    bytes.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
  return *this;
}

ByteWriter ShapefileHeader(std::int32_t shapeType, std::int64_t fileBytes) {
  ByteWriter w;
  w.IntBE(9994);
  for (int i = 0; i < 5; ++i) w.IntBE(0);
  // The length is stored in 16-bit words, so 100 bytes become 50. It is big-endian, while the
  // version and type after it are little-endian.
  w.IntBE(static_cast<std::int32_t>(fileBytes / 2)).IntLE(1000).IntLE(shapeType);
  for (int i = 0; i < 8; ++i) w.Double(0);
  return w;
}

std::vector<std::uint8_t> MakeTable(const std::vector<Column>& columns,
                                    const std::vector<std::string>& rows, std::uint8_t driver) {
  // Starts at 1 for the deletion flag before each row's cells: widths 6 and 4 give 11.
  std::int16_t rowSize = 1;
  for (const Column& c : columns) rowSize = static_cast<std::int16_t>(rowSize + c.width);
  ByteWriter w;
  w.Byte(3).Byte(126).Byte(1).Byte(2).IntLE(static_cast<std::int32_t>(rows.size()));
  // The header size counts 32 bytes, 32 per column and the closing 13: two columns give 97.
  w.Int16LE(static_cast<std::int16_t>(32 + 32 * columns.size() + 1)).Int16LE(rowSize);
  // Twelve bytes precede these 17, which puts the driver at offset 29.
  for (int i = 0; i < 17; ++i) w.Byte(0);
  w.Byte(driver).Byte(0).Byte(0);
  for (const Column& c : columns) {
    w.Text(c.name, 11).Byte(static_cast<std::uint8_t>(c.type)).IntLE(0).Byte(c.width).Byte(c.decimal);
    for (int i = 0; i < 14; ++i) w.Byte(0);
  }
  w.Byte(13);
  // The space marks a row as not deleted. Row lengths aren't checked against rowSize.
  for (const std::string& r : rows) w.Byte(' ').Text(r, r.size());
  w.Byte(26);
  return w.bytes;
}

namespace {

ReadRecord readOne(TGIS_FileSHP& file, std::int32_t uid) {
  const TGIS_RecordSHP& header = file.ReadRecord(0);
  const auto content = file.ReadOffset(0);
  const auto g = shp::RecordGeometry::Decode(header, content, file.filePath());
  ReadRecord r;
  r.Uid = uid;
  r.ShapeType = g.ShapeType();
  r.Dimension = g.Dimension();
  if (g.ShapeType() == gisShapeTypeUnknown) return r;
  // Points and multipoints are taken as one part without asking for NumParts.
  const std::int32_t parts =
      g.ShapeType() == gisShapeTypePoint || g.ShapeType() == gisShapeTypeMultiPoint ? 1 : g.NumParts();
  for (std::int32_t p = 0; p < parts; ++p) {
    std::vector<TGIS_Point3D>& points = r.Parts.emplace_back();
    // Point takes an index into the whole record, hence the part's start is added.
    for (std::int32_t i = 0; i < g.PartSize(p); ++i) points.push_back(g.Point(g.PartStart(p) + i));
  }
  return r;
}

}  // namespace

std::vector<ReadRecord> ReadShapefile(const fs::path& shp) {
  std::vector<ReadRecord> records;
  TGIS_FileSHP file(shp.string(), gisStreamRead);
  file.CursorOpen(0);
  fs::path shx = shp;
  shx.replace_extension(".shx");
  if (fs::exists(shx)) {
    TGIS_FileSHX index(shx.string(), gisStreamRead);
    index.CursorOpen(0);
    for (std::int32_t uid = 1; uid <= index.RecordsCount(); ++uid) {
      // Seeking by the index's offset makes the result follow index order, wherever the records
      // lie in the main file.
      file.PositionAtRecord(index.ReadRecord(uid, 0).Offset);
      records.push_back(readOne(file, uid));
    }
    return records;
  }
  // Without an index, uids count records in file order, and the loop relies on readOne moving the
  // position on.
  for (std::int32_t uid = 1; file.Position() < file.Size(); ++uid) records.push_back(readOne(file, uid));
  return records;
}

}  // namespace shp_test
