#include "geometry/ring_noding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "geometry/segment_index.h"

#include "foundation/orientation.h"

namespace geometry {
namespace {
namespace ringnode {

// A node on a segment: `At` is its share of the way from the segment's start.
struct Split {
  int Segment = 0;
  double At = 0;
  int Node = 0;
};

double Distance2(const TGIS_Point& _a, const TGIS_Point& _b) {
  const double dx = _a.X - _b.X;
  const double dy = _a.Y - _b.Y;
  return dx * dx + dy * dy;
}

bool Opposite(double _a, double _b) { return (_a > 0 && _b < 0) || (_a < 0 && _b > 0); }

class Noder {
 public:
  explicit Noder(const std::vector<std::vector<TGIS_Point>>& _rings) {
    std::size_t total = 0;
    for (const auto& ring : _rings) total += ring.size();
    points.reserve(total + total / 4);
    next.reserve(total);
    double reach = 0;
    for (const auto& ring : _rings) {
      if (ring.size() < 2) continue;
      const int first = static_cast<int>(points.size());
      for (const TGIS_Point& ptg : ring) {
        reach = std::max({reach, std::fabs(ptg.X), std::fabs(ptg.Y)});
        next.push_back(static_cast<int>(points.size()) + 1);
        points.push_back(ptg);
      }
      next.back() = first;
    }
    vertices = static_cast<int>(points.size());
    parent.resize(points.size());
    for (int k = 0; k < vertices; ++k) parent[static_cast<std::size_t>(k)] = k;
    // Some tens of units in the last place of the largest coordinate: what crossing points
    // computed from two segments can be off by.
    hair = 1e-11 * reach;
    hair2 = hair * hair;
  }

  NodedRings Run() {
    for (int s = 0; s < vertices; ++s)
      if (Distance2(Start(s), End(s)) <= hair2) Unite(s, Next(s));
    Sweep();
    std::sort(splits.begin(), splits.end(), [](const Split& _a, const Split& _b) {
      return _a.Segment != _b.Segment ? _a.Segment < _b.Segment : _a.At < _b.At;
    });
    JoinCloseSplits();
    return Graph();
  }

 private:
  int Next(int _s) const { return next[static_cast<std::size_t>(_s)]; }
  const TGIS_Point& At(int _node) const { return points[static_cast<std::size_t>(_node)]; }
  const TGIS_Point& Start(int _s) const { return At(_s); }
  const TGIS_Point& End(int _s) const { return At(Next(_s)); }

  int Find(int _node) {
    std::size_t k = static_cast<std::size_t>(_node);
    while (parent[k] != static_cast<int>(k)) {
      parent[k] = parent[static_cast<std::size_t>(parent[k])];
      k = static_cast<std::size_t>(parent[k]);
    }
    return static_cast<int>(k);
  }

  // The lower number stays the representative, so that a vertex outranks a crossing point.
  void Unite(int _a, int _b) {
    const int a = Find(_a);
    const int b = Find(_b);
    if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
  }

  // Every pair of segments whose boxes come within the hair of each other, found by the index.
  void Sweep() {
    std::vector<IndexedSegment> segments;
    segments.reserve(static_cast<std::size_t>(vertices));
    for (int s = 0; s < vertices; ++s) segments.push_back({Start(s), End(s)});
    const SegmentIndex index(std::move(segments));
    // Meeting adds crossing points to the list the vertices are in, but moves no vertex, so the
    // index's copies of the segments stay their ends. Most pairs the boxes give lie apart: that
    // test is kept out of the meeting.
    index.ForEachPair(hair, [&](std::size_t _s, std::size_t _t) {
      const IndexedSegment& s = index.Segment(_s);
      const IndexedSegment& t = index.Segment(_t);
      if (!Apart(t, s) && !Apart(s, t)) Meet(static_cast<int>(_t), static_cast<int>(_s));
      return true;
    });
  }

  // Nodes wherever the two segments, not apart, meet: an end of one on the other, or a crossing.
  void Meet(int _s, int _t) {
    const bool sThenT = Next(_s) == _t;
    const bool tThenS = Next(_t) == _s;
    bool met = false;
    if (!sThenT && Touch(_t, _s)) met = true;
    if (!tThenS && Touch(Next(_t), _s)) met = true;
    if (!tThenS && Touch(_s, _t)) met = true;
    if (!sThenT && Touch(Next(_s), _t)) met = true;
    if (!met && !sThenT && !tThenS) Cross(_s, _t);
  }

  // Whether both ends of segment `_t` lie beyond the hair on one side of segment `_s`'s line:
  // then no point of either segment comes within the hair of the other.
  bool Apart(const IndexedSegment& _s, const IndexedSegment& _t) const {
    const double dx = _s.B.X - _s.A.X;
    const double dy = _s.B.Y - _s.A.Y;
    const double reach2 = hair2 * (dx * dx + dy * dy);
    const double o1 = foundation::OrientationDeterminant(_s.A, _s.B, _t.A);
    const double o2 = foundation::OrientationDeterminant(_s.A, _s.B, _t.B);
    return (o1 > 0) == (o2 > 0) && o1 != 0 && o2 != 0 && o1 * o1 > reach2 && o2 * o2 > reach2;
  }

  // Whether vertex `_v` lies within the hair of segment `_s`: then it is one node with the
  // segment's end it is near, or splits the segment.
  bool Touch(int _v, int _s) {
    const TGIS_Point p = At(_v);
    const TGIS_Point a = Start(_s);
    const TGIS_Point b = End(_s);
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const double length2 = dx * dx + dy * dy;
    if (length2 <= hair2) return false;
    const double at = ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2;
    const double clamped = std::clamp(at, 0.0, 1.0);
    if (Distance2(p, {a.X + clamped * dx, a.Y + clamped * dy}) > hair2) return false;
    if (Distance2(p, a) <= hair2) {
      Unite(_v, _s);
    } else if (Distance2(p, b) <= hair2) {
      Unite(_v, Next(_s));
    } else {
      splits.push_back({_s, at, _v});
    }
    return true;
  }

  // A crossing strictly inside both segments gets a node of its own on each.
  void Cross(int _s, int _t) {
    const TGIS_Point a = Start(_s);
    const TGIS_Point b = End(_s);
    const TGIS_Point c = Start(_t);
    const TGIS_Point d = End(_t);
    const double o1 = foundation::OrientationDeterminant(a, b, c);
    const double o2 = foundation::OrientationDeterminant(a, b, d);
    if (!Opposite(o1, o2)) return;
    const double o3 = foundation::OrientationDeterminant(c, d, a);
    const double o4 = foundation::OrientationDeterminant(c, d, b);
    if (!Opposite(o3, o4)) return;
    const double alongS = o3 / (o3 - o4);
    const int node = static_cast<int>(points.size());
    points.push_back({a.X + alongS * (b.X - a.X), a.Y + alongS * (b.Y - a.Y)});
    parent.push_back(node);
    splits.push_back({_s, alongS, node});
    splits.push_back({_t, o1 / (o1 - o2), node});
  }

  // Along each segment, nodes within the hair of the one before them are one: where three
  // segments cross at nearly one point, their three crossing points come together.
  void JoinCloseSplits() {
    std::size_t k = 0;
    for (int s = 0; s < vertices; ++s) {
      int last = s;
      for (; k < splits.size() && splits[k].Segment == s; ++k) {
        const int node = splits[k].Node;
        if (Distance2(At(node), At(last)) <= hair2)
          Unite(node, last);
        else
          last = node;
      }
      if (Distance2(End(s), At(last)) <= hair2) Unite(Next(s), last);
    }
  }

  NodedRings Graph() {
    struct Run {
      std::uint64_t Key;
      int Sign;
    };
    std::vector<Run> runs;
    runs.reserve(static_cast<std::size_t>(vertices) + splits.size());
    const auto add = [&](int _from, int _to) {
      const auto low = static_cast<std::uint64_t>(std::min(_from, _to));
      const auto high = static_cast<std::uint64_t>(std::max(_from, _to));
      runs.push_back({low << 32 | high, _from < _to ? 1 : -1});
    };
    std::size_t k = 0;
    for (int s = 0; s < vertices; ++s) {
      int from = Find(s);
      for (; k < splits.size() && splits[k].Segment == s; ++k) {
        const int to = Find(splits[k].Node);
        if (to != from) add(from, to);
        from = to;
      }
      const int to = Find(Next(s));
      if (to != from) add(from, to);
    }
    std::sort(runs.begin(), runs.end(),
              [](const Run& _a, const Run& _b) { return _a.Key < _b.Key; });

    NodedRings graph;
    std::vector<int> number(points.size(), -1);
    const auto numbered = [&](int _node) {
      int& n = number[static_cast<std::size_t>(_node)];
      if (n < 0) {
        n = static_cast<int>(graph.Nodes.size());
        graph.Nodes.push_back(At(_node));
      }
      return n;
    };
    for (std::size_t r = 0; r < runs.size();) {
      const std::uint64_t key = runs[r].Key;
      int count = 0;
      for (; r < runs.size() && runs[r].Key == key; ++r) count += runs[r].Sign;
      const int from = numbered(static_cast<int>(key >> 32));
      const int to = numbered(static_cast<int>(key & 0xffffffffU));
      graph.Edges.push_back({std::min(from, to), std::max(from, to), from < to ? count : -count});
    }
    return graph;
  }

  std::vector<TGIS_Point> points;  // the vertices, then the crossing points
  std::vector<int> next;           // segment k runs from vertex k to vertex next[k]
  std::vector<int> parent;
  std::vector<Split> splits;
  int vertices = 0;
  double hair = 0;
  double hair2 = 0;
};

}  // namespace ringnode
}  // namespace

NodedRings NodeRings(const std::vector<std::vector<TGIS_Point>>& _rings) {
  return ringnode::Noder(_rings).Run();
}

}  // namespace geometry
