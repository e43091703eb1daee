#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/buffered_file_stream.h"
#include "foundation/point.h"
#include "foundation/shared_types.h"

// The header that a shapefile's main file and index file share, over the engine's buffered file
// stream. Integers of the header are partly big-endian, partly little-endian; doubles are
// little-endian.
class TGIS_FileSHPInternal : public TGIS_BufferedFileStream {
 public:
  static constexpr std::int64_t kHeaderSize = 100;

  // Opens the file at _path; a file that cannot be opened raises the stream's open error.
  TGIS_FileSHPInternal(const std::string& _path, TGIS_StreamMode _mode,
                       TGIS_ReadWriteEvent _onread = nullptr,
                       TGIS_ReadWriteEvent _onwrite = nullptr);
  // Over a file created for writing (a save's temporary file); _path names it in messages.
  TGIS_FileSHPInternal(const std::string& _path, std::unique_ptr<TGIS_FileStream> _file);

  virtual void CursorOpen(int _cursor) = 0;
  virtual void CursorClose(int _cursor) = 0;

  // Reads the 100-byte header at position 0 and leaves the position at 100. FileCode and Version
  // are kept as read, unchecked. A file shorter than its header raises the corrupt-layer error.
  virtual void ReadHeader();

  // The file's 32-bit integers in each byte order. At the end of the file they give 0 for the
  // bytes that are missing: callers check the room before they read.
  std::int32_t ReadIntBE();
  std::int32_t ReadIntLE();
  // The eight header doubles in file order; a NaN Z or M bound reads as 0.
  TGIS_Extent3D ReadExtent();

  // Writes the 100-byte header at position 0 from the fields, with FileCode 9994, Version 1000
  // and the length of the stream (at least the header) in 16-bit words. The caller sets
  // ShapeType and Extent first, and writes the header again after the last record.
  void WriteHeader();
  void WriteIntBE(std::int32_t _value);
  void WriteIntLE(std::int32_t _value);
  void WriteDoubleLE(double _value);
  // The eight doubles as they stand.
  void WriteExtent(const TGIS_Extent3D& _extent);
  // The format's code for a shape type and dimension: Z codes for XYZ and XYZM, M codes for
  // XYM, a multipatch always 31, the null shape 0, and 1 for any type the format cannot hold.
  static std::int32_t ShapeTypeToInt(TGIS_ShapeType _shapeType, TGIS_DimensionType _dimension);

  const std::string& filePath() const { return FFilePath; }

  std::int32_t FileCode = 0;
  std::int32_t Unused1 = 0;
  std::int32_t Unused2 = 0;
  std::int32_t Unused3 = 0;
  std::int32_t Unused4 = 0;
  std::int32_t Unused5 = 0;
  // In bytes (the file holds 16-bit words).
  std::int64_t FileLength = 0;
  std::int32_t Version = 0;
  std::int32_t ShapeType = 0;
  TGIS_Extent3D Extent;

 private:
  std::string FFilePath;
};

// The engine's shape type and dimension of a shape type code of the format; unknown for any code
// the format does not define (0, the null shape, included). Z types (11 to 18, 31) read as XYZM:
// whether their Z and M values are really there is told per record by the content's size.
namespace shp {
struct ShapeKind {
  TGIS_ShapeType ShapeType = gisShapeTypeUnknown;
  TGIS_DimensionType Dimension = gisDimensionUnknown;
};
ShapeKind ShapeKindOfCode(std::int32_t _code);
}  // namespace shp
