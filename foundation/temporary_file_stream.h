#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/buffered_file_stream.h"
#include "foundation/object.h"
#include "foundation/point.h"

// A store of numbered byte blocks in a temporary file of its own, deleted with the store. The
// file is a sequence of records: a 32-bit little-endian length, then that many bytes. A 2D point
// is kept as 16 bytes (X, Y), a 3D point as 32 bytes (X, Y, Z, M), 64-bit little-endian floats.
class TGIS_TemporaryFileStream : public TGIS_ObjectDisposable {
 public:
  // Creates a new file in the temporary folder, exclusively (an existing file is never used).
  TGIS_TemporaryFileStream();
  // Closes and deletes the file (a failed delete is ignored).
  ~TGIS_TemporaryFileStream();
  TGIS_TemporaryFileStream(const TGIS_TemporaryFileStream&) = delete;
  TGIS_TemporaryFileStream& operator=(const TGIS_TemporaryFileStream&) = delete;

  // Appends a block; ids may repeat (a lookup then finds one of them).
  void AddFeature(int64_t _id, const std::vector<uint8_t>& _data);
  void AddFeature(int64_t _id, const TGIS_Point& _data);
  void AddFeature(int64_t _id, const TGIS_Point3D& _data);
  // False, with `_data` untouched, when no block has the id; raises GIS_RS_ERR_FILEREAD when the
  // block's bytes are missing from the file. The point forms also answer false for a block too
  // short to hold the point.
  bool GetFeature(int64_t _id, std::vector<uint8_t>& _data);
  bool GetFeature(int64_t _id, TGIS_Point& _data);
  bool GetFeature(int64_t _id, TGIS_Point3D& _data);

  void SortHeader();
  // Forgets every block; the file keeps its bytes and later blocks go after them.
  void Clear();

  const std::string& Path() const { return FPath; }

 private:
  struct THeader {
    int64_t id;
    int64_t offset;
  };
  const THeader* find(int64_t _id);

  std::string FPath;
  std::unique_ptr<TGIS_BufferedFileStream> dataFile;
  std::vector<THeader> items;
  bool sorted = false;
};
