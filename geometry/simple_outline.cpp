#include "geometry/simple_outline.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/orientation.h"
#include "geometry/kept_blocks.h"

namespace geometry {
namespace {

// A box around a segment, a run of segments or a cut corner.
struct Box {
  double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
  bool Overlaps(const Box& _other) const {
    return !(_other.XMax < XMin || _other.XMin > XMax || _other.YMax < YMin || _other.YMin > YMax);
  }
};

struct Segment {
  TGIS_Point A;
  TGIS_Point B;
};

// The side of the line through `_a` and `_b` the point lies on; 0 within a hair of the line.
int Side(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Point& _p, double _hair) {
  const double o = foundation::OrientationDeterminant(_a, _b, _p);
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
  const double cross = foundation::Cross(d1, d2);
  const double dot = d1.X * d2.X + d1.Y * d2.Y;
  return dot < 0 && std::fabs(cross) <= 1e-9 * -dot;
}

// The search: the ring cut into runs of consecutive segments along which X strictly grows or
// strictly falls (a vertical segment is a run of its own). Two segments of one run overlap in X
// only when they follow each other, so only segments of different runs need meeting, and of two
// runs only those whose spans in X overlap: a walk along both in order of X finds them.
class SimplicitySearch {
 public:
  SimplicitySearch(std::span<const TGIS_Point> _ring, std::span<const CutCorner> _corners)
      : ring(_ring),
        corners(_corners),
        n(static_cast<int>(_ring.size())),
        budget(64LL * (n + static_cast<long long>(_corners.size())) + 4096) {}

  bool Simple() {
    for (int k = 0; k < n; ++k)
      if (FoldsBack(At(k), At((k + 1) % n))) return false;
    CutRuns();
    // Runs and corners as entries of a sweep by the left ends of their boxes.
    const int entries = static_cast<int>(runs.size() + corners.size());
    KeptVector<std::pair<double, int>> order;
    order.reserve(static_cast<std::size_t>(entries));
    for (int e = 0; e < entries; ++e) order.push_back({EntryBox(e).XMin, e});
    std::sort(order.begin(), order.end());
    std::vector<int> active;
    for (const auto& [left, e] : order) {
      const Box box = EntryBox(e);
      std::size_t kept = 0;
      for (std::size_t a = 0; a < active.size(); ++a) {
        const int other = active[a];
        const Box otherBox = EntryBox(other);
        if (otherBox.XMax < left) continue;
        active[kept++] = other;
        if (!box.Overlaps(otherBox)) continue;
        if (!EntriesApart(e, other)) return false;
      }
      active.resize(kept);
      active.push_back(e);
    }
    return true;
  }

 private:
  struct Run {
    int First = 0;  // its segments are First, First + 1, ... (round the ring), Count of them
    int Count = 0;
    bool Falling = false;
    Box Bounds;
  };

  Segment At(int _k) const {
    return {ring[static_cast<std::size_t>(_k)], ring[static_cast<std::size_t>((_k + 1) % n)]};
  }
  Box BoxOf(int _k) const {
    const Segment s = At(_k);
    return {std::min(s.A.X, s.B.X), std::max(s.A.X, s.B.X), std::min(s.A.Y, s.B.Y),
            std::max(s.A.Y, s.B.Y)};
  }
  int Direction(int _k) const {
    const double dx =
        ring[static_cast<std::size_t>((_k + 1) % n)].X - ring[static_cast<std::size_t>(_k)].X;
    return dx > 0 ? 1 : (dx < 0 ? -1 : 0);
  }
  // The run's `_u`-th segment from the left.
  int InRun(const Run& _run, int _u) const {
    return (_run.First + (_run.Falling ? _run.Count - 1 - _u : _u)) % n;
  }

  void CutRuns() {
    int start = 0;
    while (start < n && Direction(start) != 0 && Direction(start) == Direction((start + n - 1) % n))
      ++start;
    if (start == n) start = 0;
    for (int done = 0; done < n;) {
      const int first = (start + done) % n;
      const int direction = Direction(first);
      Run run{first, 1, direction < 0, BoxOf(first)};
      while (direction != 0 && done + run.Count < n &&
             Direction((first + run.Count) % n) == direction) {
        const Box box = BoxOf((first + run.Count) % n);
        run.Bounds.XMin = std::min(run.Bounds.XMin, box.XMin);
        run.Bounds.XMax = std::max(run.Bounds.XMax, box.XMax);
        run.Bounds.YMin = std::min(run.Bounds.YMin, box.YMin);
        run.Bounds.YMax = std::max(run.Bounds.YMax, box.YMax);
        ++run.Count;
      }
      done += run.Count;
      runs.push_back(run);
    }
  }

  Box CornerBox(const CutCorner& _corner) const {
    Box box{_corner.Corners[0].X, _corner.Corners[0].X, _corner.Corners[0].Y, _corner.Corners[0].Y};
    for (const TGIS_Point& p : _corner.Corners) {
      box.XMin = std::min(box.XMin, p.X);
      box.XMax = std::max(box.XMax, p.X);
      box.YMin = std::min(box.YMin, p.Y);
      box.YMax = std::max(box.YMax, p.Y);
    }
    return box;
  }
  // Entries below the number of runs are runs, the others cut corners.
  Box EntryBox(int _e) const {
    const auto e = static_cast<std::size_t>(_e);
    return e < runs.size() ? runs[e].Bounds : CornerBox(corners[e - runs.size()]);
  }

  // The first of the run's segments (from the left) that reaches `_x`.
  int FirstReaching(const Run& _run, double _x) const {
    int low = 0;
    int high = _run.Count;
    while (low < high) {
      const int mid = (low + high) / 2;
      if (BoxOf(InRun(_run, mid)).XMax < _x)
        low = mid + 1;
      else
        high = mid;
    }
    return low;
  }

  // False when two entries meet where they may not.
  bool EntriesApart(int _e, int _f) {
    const auto runCount = static_cast<int>(runs.size());
    if (_e >= runCount && _f >= runCount) return true;  // cut corners may overlap each other
    if (_e >= runCount || _f >= runCount) {
      const int corner = (_e >= runCount ? _e : _f) - runCount;
      const Run& run = runs[static_cast<std::size_t>(_e >= runCount ? _f : _e)];
      const Box box = CornerBox(corners[static_cast<std::size_t>(corner)]);
      for (int u = FirstReaching(run, box.XMin); u < run.Count; ++u) {
        const int k = InRun(run, u);
        const Box segment = BoxOf(k);
        if (segment.XMin > box.XMax) break;
        if (!segment.Overlaps(box)) continue;
        if (--budget < 0 || CrossesCorner(k, corner)) return false;
      }
      return true;
    }
    const Run& a = runs[static_cast<std::size_t>(_e)];
    const Run& b = runs[static_cast<std::size_t>(_f)];
    int v0 = FirstReaching(b, a.Bounds.XMin);
    for (int u = FirstReaching(a, b.Bounds.XMin); u < a.Count; ++u) {
      const int i = InRun(a, u);
      const Box first = BoxOf(i);
      if (first.XMin > b.Bounds.XMax) break;
      while (v0 < b.Count && BoxOf(InRun(b, v0)).XMax < first.XMin) ++v0;
      for (int v = v0; v < b.Count; ++v) {
        const int j = InRun(b, v);
        const Box second = BoxOf(j);
        if (second.XMin > first.XMax) break;
        if (!first.Overlaps(second) || (i + 1) % n == j || (j + 1) % n == i) continue;
        if (--budget < 0 || Meet(At(i), At(j))) return false;
      }
    }
    return true;
  }

  // A ring segment against a cut corner: it may only touch the corner at the cut, and only when
  // it is one of the two segments there.
  bool CrossesCorner(int _index, int _corner) const {
    const CutCorner& corner = corners[static_cast<std::size_t>(_corner)];
    if (_index == corner.Cut || (_index + 1) % n == corner.Cut) return false;
    const Segment s = At(_index);
    for (std::size_t k = 0; k < 4; ++k)
      if (Meet(s, {corner.Corners[k], corner.Corners[(k + 1) % 4]})) return true;
    return false;
  }

  std::span<const TGIS_Point> ring;
  std::span<const CutCorner> corners;
  int n;
  long long budget;
  KeptVector<Run> runs;
};

}  // namespace

bool IsSimpleOutline(std::span<const TGIS_Point> _ring, std::span<const CutCorner> _corners) {
  if (_ring.size() < 3) return false;
  return SimplicitySearch(_ring, _corners).Simple();
}

}  // namespace geometry
