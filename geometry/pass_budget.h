#pragma once

// How many passes a run that makes figures meet may make: the crossing passes of two contours,
// the cuts of a contour's self-crossings. A pass ends at the first change it makes to the figure,
// mostly a crossing vertex made, so a sound run makes about one pass per vertex it starts with
// and per crossing it finds, each pass cheap now that candidates come through the segment index.
// The passes allowed therefore grow with the vertices the figure holds now: crossings found pay
// for their own passes, and n log n + k work stays within the budget. A hostile figure that
// makes and drops vertices at one place without end spends the allowance with the count standing
// still; one that keeps making vertices is stopped where the figure holds more than its original
// segments can ever meet in, or more than a bound of its size, so neither runs for minutes nor
// takes gigabytes.

#include <algorithm>

namespace geometry {

class PassBudget {
 public:
  static constexpr long long kPassesPerVertex = 16;
  static constexpr long long kAllowance = 1024;

  // However many crossings its segments could make, a run holds at most this many vertices (or
  // 16 per vertex it starts with, where that is more): two random lines of 3,000 vertices cross
  // two million times, which took minutes and a gigabyte before they were refused.
  static constexpr long long kMostVertices = 1 << 19;

  // A polygon overlay's operands, repaired and crossed, may hold at most this many vertices (or
  // kOverlayVerticesPerVertex per vertex they are given, where that is more), each clear
  // crossing between them counted once; beyond it the overlay is refused before the work, as
  // the repairs and the crossings are counted through the segment index first. The time grows a
  // little faster than these vertices (every piece a scribble leaves is nested in the result as
  // well): two self-crossing walks of 2,000 vertices come to 38,000 and take under a second, two
  // of 4,000 to 130,000 and took 3 s, two of 8,000 to 485,000 and 15 s; two valid stars of
  // 20,000 vertices crossing 66,000 times come to 106,000 and still pass.
  static constexpr long long kOverlayVertices = 1 << 16;
  static constexpr long long kOverlayVerticesPerVertex = 4;
  static long long MostOverlayVertices(long long _vertices) {
    return std::max(kOverlayVertices, kOverlayVerticesPerVertex * _vertices);
  }

  // `_vertices`: what the figure holds as the run starts; `_most`: the most it may come to hold.
  PassBudget(long long _vertices, long long _most)
      : allowed(Allowed(_vertices)),
        most(std::min(_most, std::max(kMostVertices, kPassesPerVertex * _vertices))),
        nextCount(Interval(_vertices)) {}

  // The most vertices crossings of two sets of straight segments, `_a` and `_b` of them, can add
  // to them: a pair meets in one point, or runs along in a stretch with two ends.
  static long long MostAfterCrossings(long long _a, long long _b) { return _a + _b + 2 * _a * _b; }

  // The most vertices the figure may come to hold.
  long long Most() const { return most; }

  // Takes one pass; false when the run has to stop. `_count` tells the vertices the figure holds
  // now; it is asked only now and then (every quarter of the count, at least every allowance), so
  // that counting costs no more than the passes themselves.
  template <typename Count>
  bool Take(Count&& _count) {
    ++passes;
    if (passes < nextCount) return true;
    const long long now = _count();
    allowed = Allowed(now);
    nextCount = passes + Interval(now);
    return passes <= allowed && now <= most;
  }

 private:
  static long long Allowed(long long _vertices) {
    return _vertices * kPassesPerVertex + kAllowance;
  }
  static long long Interval(long long _vertices) { return std::max(kAllowance, _vertices / 4); }

  long long passes = 0;
  long long allowed;
  long long most;
  long long nextCount;
};

}  // namespace geometry
