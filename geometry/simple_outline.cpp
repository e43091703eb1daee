#include "geometry/simple_outline.h"

#include <algorithm>
#include <cmath>

namespace geometry {
namespace {

// An entry of the search: segment `Index` of the ring (from its point Index to the next), or,
// with Index -1, the cut corner `Corner` as a whole.
struct Piece {
  double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
  int Index = -1;
  int Corner = -1;
};

struct Segment {
  TGIS_Point A;
  TGIS_Point B;
};

double Orient(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Point& _p) {
  return (_b.X - _a.X) * (_p.Y - _a.Y) - (_b.Y - _a.Y) * (_p.X - _a.X);
}

// The side of the line through `_a` and `_b` the point lies on; 0 within a hair of the line.
int Side(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Point& _p, double _hair) {
  const double o = Orient(_a, _b, _p);
  return o > _hair ? 1 : (o < -_hair ? -1 : 0);
}

// Whether the segments cross, touch or come within a hair of it.
bool Meet(const Segment& _s, const Segment& _t) {
  if (std::max(_s.A.X, _s.B.X) < std::min(_t.A.X, _t.B.X) ||
      std::max(_t.A.X, _t.B.X) < std::min(_s.A.X, _s.B.X) ||
      std::max(_s.A.Y, _s.B.Y) < std::min(_t.A.Y, _t.B.Y) ||
      std::max(_t.A.Y, _t.B.Y) < std::min(_s.A.Y, _s.B.Y))
    return false;
  const double ls = std::hypot(_s.B.X - _s.A.X, _s.B.Y - _s.A.Y);
  const double lt = std::hypot(_t.B.X - _t.A.X, _t.B.Y - _t.A.Y);
  const double hair = 1e-9 * std::max(ls, lt);
  if (Side(_s.A, _s.B, _t.A, hair * ls) * Side(_s.A, _s.B, _t.B, hair * ls) > 0) return false;
  if (Side(_t.A, _t.B, _s.A, hair * lt) * Side(_t.A, _t.B, _s.B, hair * lt) > 0) return false;
  return true;
}

// Consecutive ring segments that run back along each other.
bool FoldsBack(const Segment& _s, const Segment& _t) {
  const TGIS_Point d1{_s.B.X - _s.A.X, _s.B.Y - _s.A.Y};
  const TGIS_Point d2{_t.B.X - _t.A.X, _t.B.Y - _t.A.Y};
  const double cross = d1.X * d2.Y - d1.Y * d2.X;
  const double dot = d1.X * d2.X + d1.Y * d2.Y;
  return dot < 0 && std::fabs(cross) <= 1e-9 * -dot;
}

}  // namespace

bool IsSimpleOutline(const std::vector<TGIS_Point>& _ring, const std::vector<CutCorner>& _corners) {
  const int n = static_cast<int>(_ring.size());
  if (n < 3) return false;
  const auto segment = [&](int _i) {
    return Segment{_ring[static_cast<std::size_t>(_i)],
                   _ring[static_cast<std::size_t>((_i + 1) % n)]};
  };
  // Entries 0 to n - 1 are the ring's segments, the others the cut corners; their boxes are
  // worked out when needed rather than held.
  const std::size_t total = static_cast<std::size_t>(n) + _corners.size();
  const auto pieceAt = [&](std::size_t _k) {
    if (_k < static_cast<std::size_t>(n)) {
      const Segment s = segment(static_cast<int>(_k));
      return Piece{std::min(s.A.X, s.B.X), std::max(s.A.X, s.B.X), std::min(s.A.Y, s.B.Y),
                   std::max(s.A.Y, s.B.Y), static_cast<int>(_k),   -1};
    }
    const CutCorner& corner = _corners[_k - static_cast<std::size_t>(n)];
    Piece piece{
        corner.Corners[0].X,     corner.Corners[0].X, corner.Corners[0].Y, corner.Corners[0].Y, -1,
        static_cast<int>(_k) - n};
    for (const TGIS_Point& p : corner.Corners) {
      piece.XMin = std::min(piece.XMin, p.X);
      piece.XMax = std::max(piece.XMax, p.X);
      piece.YMin = std::min(piece.YMin, p.Y);
      piece.YMax = std::max(piece.YMax, p.Y);
    }
    return piece;
  };
  // The sweep's order: strips of equal width in X by the entries' left ends (a counting sort,
  // monotone in the left end), and in each strip the smallest left end, below which nothing
  // later reaches.
  const std::size_t strips = total / 4 + 1;
  double x0 = pieceAt(0).XMin;
  double x1 = x0;
  for (std::size_t k = 0; k < total; ++k) {
    const double left = pieceAt(k).XMin;
    x0 = std::min(x0, left);
    x1 = std::max(x1, left);
  }
  const double width = (x1 - x0) / static_cast<double>(strips);
  const auto stripOf = [&](double _left) -> std::size_t {
    const double f = (_left - x0) / width;
    return f >= static_cast<double>(strips - 1) ? strips - 1
                                                : (f > 0 ? static_cast<std::size_t>(f) : 0);
  };
  std::vector<std::size_t> start(strips + 1, 0);
  std::vector<double> stripLeft(strips, x1);
  for (std::size_t k = 0; k < total; ++k) {
    const double left = pieceAt(k).XMin;
    const std::size_t strip = stripOf(left);
    ++start[strip + 1];
    stripLeft[strip] = std::min(stripLeft[strip], left);
  }
  for (std::size_t k = 0; k < strips; ++k) start[k + 1] += start[k];
  std::vector<int> order(total);
  {
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t k = 0; k < total; ++k)
      order[next[stripOf(pieceAt(k).XMin)]++] = static_cast<int>(k);
  }

  // A ring segment against a cut corner: it may only touch the corner at the cut, and only when
  // it is one of the two segments there.
  const auto crossesCorner = [&](int _index, int _corner) {
    const CutCorner& corner = _corners[static_cast<std::size_t>(_corner)];
    if (_index == corner.Cut || (_index + 1) % n == corner.Cut) return false;
    const Segment s = segment(_index);
    for (std::size_t k = 0; k < 4; ++k)
      if (Meet(s, {corner.Corners[k], corner.Corners[(k + 1) % 4]})) return true;
    return false;
  };
  // Entries whose extent in X still reaches the sweep, tested against each new one.
  std::vector<Piece> active;
  long long budget = 64LL * static_cast<long long>(total) + 4096;
  for (const int k : order) {
    const Piece piece = pieceAt(static_cast<std::size_t>(k));
    const double left = stripLeft[stripOf(piece.XMin)];
    std::size_t kept = 0;
    for (std::size_t a = 0; a < active.size(); ++a) {
      const Piece other = active[a];
      if (other.XMax < left) continue;
      active[kept++] = other;
      if (other.XMax < piece.XMin || other.XMin > piece.XMax || other.YMax < piece.YMin ||
          other.YMin > piece.YMax)
        continue;
      if (piece.Index < 0 && other.Index < 0) continue;  // cut corners may overlap each other
      if (--budget < 0) return false;
      if (piece.Index < 0 || other.Index < 0) {
        if (piece.Index < 0 ? crossesCorner(other.Index, piece.Corner)
                            : crossesCorner(piece.Index, other.Corner))
          return false;
        continue;
      }
      const int i = piece.Index;
      const int j = other.Index;
      if ((i + 1) % n == j || (j + 1) % n == i) {
        const bool iFirst = (i + 1) % n == j;
        if (FoldsBack(segment(iFirst ? i : j), segment(iFirst ? j : i))) return false;
        continue;
      }
      if (Meet(segment(i), segment(j))) return false;
    }
    active.resize(kept);
    active.push_back(piece);
  }
  return true;
}

}  // namespace geometry
