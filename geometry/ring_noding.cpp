#include "geometry/ring_noding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "geometry/segment_index.h"

#include "foundation/orientation.h"
#include "shapes/crossing_point.h"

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

// How many hairs off a segment's line a segment's far end must lie to leave it clearly.
constexpr double kClearly = 64;

// Crossing points are rounded to the nearest coordinates, up to about a unit in the last place of
// the largest coordinate off their segments' lines: a vertex nearer a segment than a few such
// units lies on it as far as any node can tell.
constexpr double kGrain = 4 * std::numeric_limits<double>::epsilon();

// Pieces of a cut segment per run of the segment index.
constexpr std::uint32_t kPieceRun = 2;

class Noder {
 public:
  template <typename Ring>
  Noder(const std::vector<Ring>& _rings, std::size_t _mostPairs) : mostPairs(_mostPairs) {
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
    previous.resize(next.size());
    for (int k = 0; k < vertices; ++k) previous[static_cast<std::size_t>(Next(k))] = k;
    // Crossing points join the vertices here as they are found.
    parent.reserve(points.capacity());
    parent.resize(points.size());
    for (int k = 0; k < vertices; ++k) parent[static_cast<std::size_t>(k)] = k;
    // A few hundred units in the last place of the largest coordinate: more than crossing
    // points computed from two segments are off by, and far less than what a buffer's arcs keep
    // apart far off the origin (a thousand times this joined a cap's corner with the offset
    // segment beside it there, cutting a sliver off the buffer).
    hair = 1e-13 * reach;
    hair2 = hair * hair;
    grain2 = kGrain * reach * kGrain * reach;
  }

  NodedRings Run() {
    for (int s = 0; s < vertices; ++s)
      if (Distance2(Start(s), End(s)) <= hair2) Unite(s, Next(s));
    if (!Sweep()) {
      NodedRings cut;
      cut.CutShort = true;
      return cut;
    }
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

  // Every pair of segments whose boxes come within the hair of each other and that do not lie
  // apart, met in the order of their numbers: the crossing points are numbered as they are met,
  // and the order a search finds pairs in is no part of the answer.
  // False, having met none, when the segments come near each other in more pairs than allowed.
  bool Sweep() {
    KeptVector<std::uint64_t> near;
    if (!NearPairs(near)) return false;
    std::sort(near.begin(), near.end());
    const KeptVector<std::uint64_t> neighbours = NeighbourPairs();
    KeptVector<std::uint64_t> pairs(near.size() + neighbours.size());
    pairs.erase(
        std::merge(near.begin(), near.end(), neighbours.begin(), neighbours.end(), pairs.begin()),
        pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    // Most pairs cross once: a node and a split on each segment. Room for that many from the
    // start, so that the lists are not copied (and their pages touched anew) as they grow.
    points.reserve(points.size() + pairs.size());
    parent.reserve(points.capacity());
    splits.reserve(2 * pairs.size());
    // Meeting adds crossing points to the list the vertices are in, but moves no vertex.
    for (const std::uint64_t key : pairs)
      Meet(static_cast<int>(key & 0xffffffffU), static_cast<int>(key >> 32));
    return true;
  }

  static std::uint64_t PairKey(int _s, int _t) {
    return static_cast<std::uint64_t>(std::min(_s, _t)) << 32 |
           static_cast<std::uint32_t>(std::max(_s, _t));
  }

  // A segment with a coordinate that is no number has no box: it is near nothing (the segment
  // index keeps such a segment, left whole, out of every pair).
  bool Boxed(int _s) const {
    return !std::isnan(Start(_s).X + Start(_s).Y + End(_s).X + End(_s).Y);
  }

  // Whether the boxes of the two segments come within the hair of each other.
  bool BoxesNear(int _s, int _t) const {
    const TGIS_Point& a = Start(_s);
    const TGIS_Point& b = End(_s);
    const TGIS_Point& c = Start(_t);
    const TGIS_Point& d = End(_t);
    return std::min(a.X, b.X) - hair <= std::max(c.X, d.X) &&
           std::min(c.X, d.X) <= std::max(a.X, b.X) + hair &&
           std::min(a.Y, b.Y) - hair <= std::max(c.Y, d.Y) &&
           std::min(c.Y, d.Y) <= std::max(a.Y, b.Y) + hair;
  }

  // A segment and the next one along its ring share a vertex: they are never apart. In order:
  // those joining a ring's last segment to its first come in the order of the rings, as do the
  // others, so that the two lists merge.
  KeptVector<std::uint64_t> NeighbourPairs() const {
    KeptVector<std::uint64_t> along;
    KeptVector<std::uint64_t> closing;
    along.reserve(static_cast<std::size_t>(vertices));
    for (int s = 0; s < vertices; ++s) {
      if (!Boxed(s) || !Boxed(Next(s)) || !BoxesNear(s, Next(s))) continue;
      (Next(s) > s ? along : closing).push_back(PairKey(s, Next(s)));
    }
    KeptVector<std::uint64_t> pairs(along.size() + closing.size());
    std::merge(along.begin(), along.end(), closing.begin(), closing.end(), pairs.begin());
    return pairs;
  }

  // The other pairs, found through the segment index (some more than once). Long slanted
  // segments lying side by side (the offset curve of a spiky outline) have boxes that overlap
  // far more often than the segments come near each other, so the index holds each segment cut
  // into pieces no wider or higher than about twice the segments' mean lesser extent, whose
  // boxes meet only near where their segments do: at most half again as many pieces as there
  // are segments. The pieces' reach is twice the hair, far more than the rounding of their ends.
  bool NearPairs(KeptVector<std::uint64_t>& found) const {
    const auto lesserExtent = [&](int _s) {
      return std::min(std::fabs(End(_s).X - Start(_s).X), std::fabs(End(_s).Y - Start(_s).Y));
    };
    double sum = 0;
    for (int s = 0; s < vertices; ++s) sum += lesserExtent(s);
    const double step = 2 * sum / std::max(vertices, 1);
    KeptVector<IndexedSegment> pieces;
    KeptVector<int> owner;
    pieces.reserve(static_cast<std::size_t>(vertices) + static_cast<std::size_t>(vertices) / 2);
    owner.reserve(pieces.capacity());
    for (int s = 0; s < vertices; ++s) {
      const TGIS_Point a = Start(s);
      const TGIS_Point b = End(s);
      const double cuts = step > 0 ? lesserExtent(s) / step : 0;
      const int count = cuts > 1 ? static_cast<int>(std::ceil(cuts)) : 1;
      TGIS_Point from = a;
      for (int k = 1; k <= count; ++k) {
        const double along = static_cast<double>(k) / count;
        const TGIS_Point to =
            k == count ? b : TGIS_Point{a.X + along * (b.X - a.X), a.Y + along * (b.Y - a.Y)};
        pieces.push_back({from, to});
        owner.push_back(s);
        from = to;
      }
    }
    // The pieces of one segment run along one line: short runs keep their boxes small.
    const SegmentIndex index(std::move(pieces), {}, kPieceRun);
    // Pieces of two segments that meet are often found one after another: the last pair
    // looked at is not looked at again.
    std::uint64_t last = PairKey(0, 0);
    return index.ForEachPair(2 * hair, [&](std::size_t _p, std::size_t _q) {
      const int s = owner[_p];
      const int t = owner[_q];
      const std::uint64_t key = PairKey(s, t);
      if (key == last) return true;
      last = key;
      if (s == t || Next(s) == t || Next(t) == s || !BoxesNear(s, t)) return true;
      const IndexedSegment one{Start(s), End(s)};
      const IndexedSegment other{Start(t), End(t)};
      if (!Apart(other, one) && !Apart(one, other)) found.push_back(key);
      return found.size() <= mostPairs;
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
  // segment's end it is near, or splits the segment. A vertex near the segment only because a
  // segment of its own grazes it, crossing it clearly farther on, does not: snapped, it would
  // bend the whole segment by up to the hair (far off the origin, where the hair is some
  // millionths, the offsets of a polygon's sides that meet at a shallow corner pass each other's
  // ends that close, and a buffer lost a millionth of its area); the crossing is their node.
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
    const double off2 = Distance2(p, {a.X + clamped * dx, a.Y + clamped * dy});
    if (off2 > hair2) return false;
    // Within the grain the vertex is on the segment whatever crosses it farther on: left apart,
    // the crossing's rounded node may fall beyond the vertex, and the segment's piece up to it
    // would cross the vertex's other side unnoded.
    if (off2 > grain2 && (CrossesAwayFrom(_v, Next(_v), _s) ||
                          CrossesAwayFrom(_v, previous[static_cast<std::size_t>(_v)], _s)))
      return false;
    if (Distance2(p, a) <= hair2) {
      Unite(_v, _s);
    } else if (Distance2(p, b) <= hair2) {
      Unite(_v, Next(_s));
    } else {
      splits.push_back({_s, at, _v});
    }
    return true;
  }

  // Whether the segment from vertex `_v` to vertex `_w` crosses segment `_s` clearly at a
  // point farther than the hair from `_v`: `_w` lies on the other side of its line and far
  // beyond the hair (kClearly times), so that the segment leaves the line at a clear angle
  // rather than running along it (rings traced over and over a hair apart), and the ends of
  // `_s` lie on either side of the segment's line.
  bool CrossesAwayFrom(int _v, int _w, int _s) const {
    const TGIS_Point& a = Start(_s);
    const TGIS_Point& b = End(_s);
    const TGIS_Point& c = At(_v);
    const TGIS_Point& d = At(_w);
    const double o1 = foundation::OrientationDeterminant(a, b, c);
    const double o2 = foundation::OrientationDeterminant(a, b, d);
    if (!Opposite(o1, o2) || o2 * o2 <= kClearly * kClearly * hair2 * Distance2(a, b))
      return false;
    const double o3 = foundation::OrientationDeterminant(c, d, a);
    const double o4 = foundation::OrientationDeterminant(c, d, b);
    if (!Opposite(o3, o4)) return false;
    const double along = o3 / (o3 - o4);
    return Distance2(c, {a.X + along * (b.X - a.X), a.Y + along * (b.Y - a.Y)}) > hair2;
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
    // The node is the exact crossing rounded: far from the origin, or where the segments meet
    // at a slant, the share along `_s` taken in doubles puts it many units in the last place off
    // both lines, and the region traced through it then leans.
    points.push_back(shapes::NearestCrossingPoint({a.X, a.Y, b.X, b.Y}, {c.X, c.Y, d.X, d.Y},
                                                   alongS));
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
    KeptVector<Run> runs;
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

    // Room for every node and run: capacity never touched costs nothing, and the lists are
    // not copied as they grow.
    NodedRings graph;
    graph.Nodes.reserve(points.size());
    graph.Edges.reserve(runs.size());
    KeptVector<int> number(points.size(), -1);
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

  KeptVector<TGIS_Point> points;  // the vertices, then the crossing points
  KeptVector<int> next;           // segment k runs from vertex k to vertex next[k]
  KeptVector<int> previous;       // and segment previous[k] to vertex k
  KeptVector<int> parent;
  KeptVector<Split> splits;
  int vertices = 0;
  double hair = 0;
  double hair2 = 0;
  double grain2 = 0;
  std::size_t mostPairs;
};

}  // namespace ringnode
}  // namespace

template <typename Ring>
NodedRings NodeRings(const std::vector<Ring>& _rings, std::size_t _mostPairs) {
  return ringnode::Noder(_rings, _mostPairs).Run();
}

template NodedRings NodeRings(const std::vector<std::vector<TGIS_Point>>&, std::size_t);
template NodedRings NodeRings(const std::vector<KeptVector<TGIS_Point>>&, std::size_t);

}  // namespace geometry
