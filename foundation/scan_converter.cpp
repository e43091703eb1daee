#include "foundation/scan_converter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace foundation {

namespace {

bool IsFinite(const TGIS_Point& _p) { return std::isfinite(_p.X) && std::isfinite(_p.Y); }

// A coordinate clamped into [lo, hi] before it becomes an integer, so far-away points cannot
// overflow the conversion.
long long ClampToIndex(double _value, long long _lo, long long _hi) {
  if (!(_value > static_cast<double>(_lo))) return _lo;
  if (!(_value < static_cast<double>(_hi))) return _hi;
  return static_cast<long long>(_value);
}

// Calls `_edge(a, b)` for every edge of the chain, the closing edge too when `_closed`.
template <class Edge>
void ForEachEdge(const ScanRing& _chain, bool _closed, Edge&& _edge) {
  const std::size_t n = _chain.size();
  if (n < 2) return;
  for (std::size_t i = 0; i + 1 < n; ++i) _edge(_chain[i], _chain[i + 1]);
  if (_closed) _edge(_chain[n - 1], _chain[0]);
}

// Marks the 3 x 3 block around each cell of column `_column` from `_rowFirst` to `_rowLast`.
void MarkColumnRun(ByteGrid& _grid, long long _column, long long _rowFirst, long long _rowLast,
                   std::uint8_t _value) {
  const long long rowLo = std::max<long long>(_rowFirst - 1, 0);
  const long long rowHi = std::min<long long>(_rowLast + 1, _grid.Height() - 1);
  for (long long c = std::max<long long>(_column - 1, 0);
       c <= std::min<long long>(_column + 1, _grid.Width() - 1); ++c)
    for (long long r = rowLo; r <= rowHi; ++r)
      _grid.SetCell(static_cast<int>(c), static_cast<int>(r), _value);
}

void BandSegment(ByteGrid& _grid, const TGIS_Point& _a, const TGIS_Point& _b, std::uint8_t _value) {
  if (!IsFinite(_a) || !IsFinite(_b)) return;
  const double minX = std::min(_a.X, _b.X);
  const double maxX = std::max(_a.X, _b.X);
  const long long width = _grid.Width();
  const long long height = _grid.Height();
  // Columns whose square meets [minX, maxX]; one beyond the grid on each side still reaches its
  // border column through the neighbour marks.
  const long long first = ClampToIndex(std::ceil(minX - 0.5), -1, width);
  const long long last = ClampToIndex(std::floor(maxX + 0.5), -1, width);
  for (long long c = first; c <= last; ++c) {
    const double stripLo = std::max(minX, static_cast<double>(c) - 0.5);
    const double stripHi = std::min(maxX, static_cast<double>(c) + 0.5);
    double yLo;
    double yHi;
    if (_a.X == _b.X) {
      yLo = std::min(_a.Y, _b.Y);
      yHi = std::max(_a.Y, _b.Y);
    } else {
      const auto yAt = [&](double x) {
        const double t = std::clamp((x - _a.X) / (_b.X - _a.X), 0.0, 1.0);
        return _a.Y + t * (_b.Y - _a.Y);
      };
      const double y1 = yAt(stripLo);
      const double y2 = yAt(stripHi);
      yLo = std::min(y1, y2);
      yHi = std::max(y1, y2);
    }
    const long long rowFirst = ClampToIndex(std::ceil(yLo - 0.5), -1, height);
    const long long rowLast = ClampToIndex(std::floor(yHi + 0.5), -1, height);
    MarkColumnRun(_grid, c, rowFirst, rowLast, _value);
  }
}

}  // namespace

ByteGrid::ByteGrid(int _width, int _height, std::uint8_t _background)
    : FWidth(std::max(_width, 0)),
      FHeight(std::max(_height, 0)),
      FCells(static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight), _background) {}

void ScanFillEvenOdd(ByteGrid& _grid, const std::vector<ScanRing>& _rings, std::uint8_t _value) {
  std::vector<double> crossings;
  for (int row = 0; row < _grid.Height(); ++row) {
    const double y = row;
    crossings.clear();
    for (const ScanRing& ring : _rings)
      ForEachEdge(ring, true, [&](const TGIS_Point& a, const TGIS_Point& b) {
        if (!IsFinite(a) || !IsFinite(b)) return;
        // Half-open in Y, so a vertex on the scan line is counted once by its two edges.
        if ((a.Y <= y && y < b.Y) || (b.Y <= y && y < a.Y))
          crossings.push_back(a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y));
      });
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const long long from = ClampToIndex(std::ceil(crossings[i]), 0, _grid.Width());
      const long long to = ClampToIndex(std::ceil(crossings[i + 1]), 0, _grid.Width());
      for (long long column = from; column < to; ++column)
        _grid.SetCell(static_cast<int>(column), row, _value);
    }
  }
}

void ScanBand(ByteGrid& _grid, const std::vector<ScanRing>& _chains, bool _closed,
              std::uint8_t _value) {
  for (const ScanRing& chain : _chains) {
    if (chain.size() == 1) BandSegment(_grid, chain[0], chain[0], _value);
    ForEachEdge(chain, _closed, [&](const TGIS_Point& a, const TGIS_Point& b) {
      BandSegment(_grid, a, b, _value);
    });
  }
}

}  // namespace foundation
