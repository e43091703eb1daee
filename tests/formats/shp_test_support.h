#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/point.h"
#include "foundation/shared_types.h"

namespace shp_test {

// The public sample shapefiles beside the source tree; empty when they cannot be found.
std::filesystem::path SampleFolder();
// A fresh folder for one test's files, inside this test process's own folder.
std::filesystem::path ScratchDir(const std::string& name);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Builds binary fixtures in the format's two byte orders.
class ByteWriter {
 public:
  ByteWriter& IntBE(std::int32_t v);
  ByteWriter& IntLE(std::int32_t v);
  ByteWriter& Int16LE(std::int16_t v);
  ByteWriter& Double(double v);
  ByteWriter& Byte(std::uint8_t v);
  ByteWriter& Text(const std::string& text, std::size_t width);  // zero padded
  std::vector<std::uint8_t> bytes;
};

// A 100-byte shapefile header of the shape type code, the file length given in bytes.
ByteWriter ShapefileHeader(std::int32_t shapeType, std::int64_t fileBytes);

// A dBASE column: name, type letter, width and decimals.
struct Column {
  std::string name;
  char type;
  std::uint8_t width;
  std::uint8_t decimal;
};
// A dBASE table of the columns and rows (each row's cells already padded to their widths), with
// the language-driver byte given.
std::vector<std::uint8_t> MakeTable(const std::vector<Column>& columns,
                                    const std::vector<std::string>& rows,
                                    std::uint8_t driver = 0x57);

// One record as read through the record files, the way the layer walks them: by the index when
// the ".shx" exists, else from record to record. Records without geometry are kept (type
// unknown, no parts).
struct ReadRecord {
  std::int32_t Uid = 0;
  TGIS_ShapeType ShapeType = gisShapeTypeUnknown;
  TGIS_DimensionType Dimension = gisDimensionUnknown;
  std::vector<std::vector<TGIS_Point3D>> Parts;
};
std::vector<ReadRecord> ReadShapefile(const std::filesystem::path& shp);

}  // namespace shp_test
