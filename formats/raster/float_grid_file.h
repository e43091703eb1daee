#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/shared_types.h"

class TGIS_FileStream;
namespace foundation {
class AtomicFileSave;
}

namespace raster {

// The cells of a grid file being saved: 32-bit little-endian floats, a row of `_width` cells
// after another, after a header of `_headerBytes`, the northern row first or, with `_fromSouth`,
// last. Tiles of cells are placed where they belong in any order; cells that hold the export's
// no-value mark (-99999) are stored as the file's own no-data value, and so are cells no tile
// reached when the file is committed. Every failure raises EGIS_Exception (GIS_RS_ERR_FILEWRITE)
// naming the path; a file not committed is not made.
class FloatGridFile {
 public:
  FloatGridFile(const std::string& _path, int32_t _width, int32_t _height, int64_t _headerBytes,
                bool _fromSouth, float _noData);
  ~FloatGridFile();
  FloatGridFile(const FloatGridFile&) = delete;
  FloatGridFile& operator=(const FloatGridFile&) = delete;

  // A tile of cells (rows from the north) with its top-left cell at column `_x`, row `_y` (rows
  // counted from the north); what lies outside the grid is left out.
  void Place(int32_t _x, int32_t _y, const TGIS_GridArray& _grid);
  // The lowest and highest value placed, no-data left out; false when there is none.
  bool Range(double& _low, double& _high) const;
  // Bytes at the start of the file (the header).
  void WriteHeader(const void* _data, int32_t _size);
  // Fills the cells no tile reached and makes the file.
  void Commit();

 private:
  void WriteAt(int64_t _offset, const void* _data, int64_t _size);
  int64_t CellOffset(int32_t _column, int32_t _row) const;
  [[noreturn]] void Failed() const;

  std::string path;
  int32_t width;
  int32_t height;
  int64_t headerBytes;
  bool fromSouth;
  float noData;
  std::unique_ptr<foundation::AtomicFileSave> save;
  std::unique_ptr<TGIS_FileStream> fileStream;
  // One flag per cell: placed by a tile.
  std::vector<bool> placed;
  double low = 0;
  double high = 0;
  bool anyValue = false;
  std::vector<uint8_t> bytes;
};

}  // namespace raster
