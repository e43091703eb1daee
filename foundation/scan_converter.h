#pragma once

#include <cstdint>
#include <vector>

#include "foundation/point.h"

namespace foundation {

// A grid of one-byte cells, row after row. Cell (column, row) stands for the square of side 1
// centred on the point (column, row) in grid coordinates, so a point maps to its cell by rounding
// both coordinates.
class ByteGrid {
 public:
  ByteGrid(int _width, int _height, std::uint8_t _background);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Contains(long long _column, long long _row) const {
    return _column >= 0 && _row >= 0 && _column < FWidth && _row < FHeight;
  }
  // Both unchecked: the caller keeps the cell inside the grid.
  std::uint8_t Cell(int _column, int _row) const {
    return FCells[static_cast<std::size_t>(_row) * static_cast<std::size_t>(FWidth) +
                  static_cast<std::size_t>(_column)];
  }
  void SetCell(int _column, int _row, std::uint8_t _value) {
    FCells[static_cast<std::size_t>(_row) * static_cast<std::size_t>(FWidth) +
           static_cast<std::size_t>(_column)] = _value;
  }
  const std::vector<std::uint8_t>& Cells() const { return FCells; }

 private:
  int FWidth;
  int FHeight;
  std::vector<std::uint8_t> FCells;
};

// A closed ring or an open chain of points in grid coordinates (the closing point need not be
// repeated).
using ScanRing = std::vector<TGIS_Point>;

// Sets `_value` on every cell whose centre lies inside the rings by the even-odd rule (all rings
// count together, so a ring inside another is a hole). Centres exactly on an edge may fall either
// way; `ScanBand` covers them.
void ScanFillEvenOdd(ByteGrid& _grid, const std::vector<ScanRing>& _rings, std::uint8_t _value);

// Sets `_value` on every cell that an edge of the chains touches (a supercover: each cell whose
// square meets the segment, corners included) and on the eight neighbours of each such cell, so
// the band is at least three cells wide. A cell left outside the band therefore lies wholly on one
// side of every edge, and its centre answers for every point in it. Closed chains include their
// closing edge. Non-finite points are ignored with the edges that use them.
void ScanBand(ByteGrid& _grid, const std::vector<ScanRing>& _chains, bool _closed,
              std::uint8_t _value);

}  // namespace foundation
