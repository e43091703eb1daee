/*
 * Writes a grid of floats into a file at computed offsets, so tiles may arrive in any order. Place
 * stores the cells, flags them in a per-cell map and widens the value range; Commit fills the
 * unflagged cells and completes the save. The header can be written last, once Range knows the
 * final extremes, but must come before Commit, which gives up the stream. A header longer than the
 * size passed to the constructor would overwrite cells.
 */
#include "formats/raster/float_grid_file.h"

#include <algorithm>
#include <bit>
#include <exception>

#include "foundation/exception.h"
#include "foundation/file_save.h"
#include "foundation/file_stream.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace raster {

namespace {

// The mark of a cell without a value in the grids the viewer exports.
constexpr float kNoValue = -99999.0f;

// Shifting the bits out lowest byte first gives the same file on any host: 1.0 is stored as 00 00
// 80 3F.
void PutFloat(uint8_t* _at, float _value) {
  const auto bits = std::bit_cast<uint32_t>(_value);
  for (int i = 0; i < 4; ++i) _at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

FloatGridFile::FloatGridFile(const std::string& _path, int32_t _width, int32_t _height,
                             int64_t _headerBytes, bool _fromSouth, float _noData)
    : path(_path),
      width(_width),
      height(_height),
      headerBytes(_headerBytes),
      fromSouth(_fromSouth),
      noData(_noData) {
  // Checked before the save is opened and before the cell count is used as a size.
  if (width <= 0 || height <= 0) Failed();
  save = std::make_unique<foundation::AtomicFileSave>(path, foundation::FileBackup::None);
  fileStream = save->TakeFile();
  placed.assign(static_cast<size_t>(width) * static_cast<size_t>(height), false);
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
FloatGridFile::~FloatGridFile() = default;

void FloatGridFile::Failed() const {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), path, 0);
}

int64_t FloatGridFile::CellOffset(int32_t _column, int32_t _row) const {
  // Callers count rows from the north; in a file of 10 rows stored from the south, row 0 becomes
  // row 9. The 64-bit row keeps the offset from overflowing on large grids.
  const int64_t row = fromSouth ? height - 1 - _row : _row;
  return headerBytes + 4 * (row * width + _column);
}

void FloatGridFile::WriteAt(int64_t _offset, const void* _data, int64_t _size) {
  try {
    fileStream->SetPosition(_offset);
    fileStream->WriteBuffer(_data, static_cast<int32_t>(_size));
  } catch (const std::exception&) {
    Failed();
  }
}

void FloatGridFile::Place(int32_t _x, int32_t _y, const TGIS_GridArray& _grid) {
  const int32_t x0 = std::max(_x, 0);
  for (size_t r = 0; r < _grid.size(); ++r) {
    const int64_t y = _y + static_cast<int64_t>(r);
    if (y < 0) continue;
    if (y >= height) break;
    const TGIS_SingleArray& cells = _grid[r];
    const int64_t x1 = std::min<int64_t>(_x + static_cast<int64_t>(cells.size()), width);
    if (x1 <= x0) continue;
    bytes.resize(static_cast<size_t>(4 * (x1 - x0)));
    // Only columns inside the grid are copied: a 4-cell row placed at -2 writes its cells 2 and 3
    // to columns 0 and 1.
    for (int64_t x = x0; x < x1; ++x) {
      float v = cells[static_cast<size_t>(x - _x)];
      // Neither the export's mark nor the file's own no-data value may reach the range, or it
      // would distort the extremes.
      if (v == kNoValue) {
        v = noData;
      } else if (v != noData) {
        low = anyValue ? std::min<double>(low, v) : v;
        high = anyValue ? std::max<double>(high, v) : v;
        anyValue = true;
      }
      PutFloat(bytes.data() + 4 * (x - x0), v);
      // Cells without a value are flagged too, and the map is indexed by northern row whatever the
      // file's row order.
      placed[static_cast<size_t>(y * width + x)] = true;
    }
    WriteAt(CellOffset(x0, static_cast<int32_t>(y)), bytes.data(),
            static_cast<int64_t>(bytes.size()));
  }
}

bool FloatGridFile::Range(double& _low, double& _high) const {
  _low = low;
  _high = high;
  return anyValue;
}

void FloatGridFile::WriteHeader(const void* _data, int32_t _size) { WriteAt(0, _data, _size); }

void FloatGridFile::Commit() {
  uint8_t cell[4];
  PutFloat(cell, noData);
  for (int32_t y = 0; y < height; ++y) {
    const size_t rowStart = static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width;) {
      if (placed[rowStart + x]) {
        ++x;
        continue;
      }
      // Neighbouring unplaced cells are gathered into one run, so that each gap in a row costs a
      // single write.
      int32_t end = x;
      while (end < width && !placed[rowStart + end]) ++end;
      bytes.resize(static_cast<size_t>(4 * (end - x)));
      for (int32_t i = 0; i < end - x; ++i) std::copy(cell, cell + 4, bytes.data() + 4 * i);
      WriteAt(CellOffset(x, y), bytes.data(), static_cast<int64_t>(bytes.size()));
      x = end;
    }
  }
  // The stream is released before the save is committed; nothing can be placed or written
  // afterwards.
  fileStream.reset();
  save->Commit();
}

}  // namespace raster
