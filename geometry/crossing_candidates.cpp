#include "geometry/crossing_candidates.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/contour.h"
#include "geometry/segment_index.h"

namespace geometry {

int CrossingCandidates::PartMap::Start(int _original) const {
  if (Uncut) return _original;
  int inserted = 0;
  for (int i = _original; i > 0; i -= i & -i) inserted += Inserted[static_cast<std::size_t>(i)];
  return _original + inserted;
}

void CrossingCandidates::PartMap::Add(int _original) {
  Uncut = false;
  ++Cuts[static_cast<std::size_t>(_original)];
  for (int i = _original + 1; i <= Originals; i += i & -i) ++Inserted[static_cast<std::size_t>(i)];
}

int CrossingCandidates::PartMap::OriginalOf(int _segment) const {
  if (Uncut) return std::max(0, std::min(_segment, Originals - 1));
  // The last original that starts at or before the segment: the starts only grow.
  int original = 0;
  int inserted = 0;
  int step = 1;
  while (step * 2 <= Originals) step *= 2;
  for (; step > 0; step /= 2) {
    const int next = original + step;
    if (next <= Originals - 1 &&
        next + inserted + Inserted[static_cast<std::size_t>(next)] <= _segment) {
      original = next;
      inserted += Inserted[static_cast<std::size_t>(next)];
    }
  }
  return original;
}

CrossingCandidates::CrossingCandidates(const T_Contour& _contour, double _slack)
    : contour(_contour), slack(_slack) {}

CrossingCandidates::~CrossingCandidates() = default;

void CrossingCandidates::Build() {
  KeptVector<IndexedSegment> segments;
  segments.reserve(static_cast<std::size_t>(contour.Count()));
  parts.assign(static_cast<std::size_t>(contour.PartsCount()), {});
  for (int j = 0; j < contour.PartsCount(); ++j) {
    const T_ContourPart& part = *contour.GetPart(j);
    PartMap& map = parts[static_cast<std::size_t>(j)];
    map.FirstOriginal = segments.size();
    map.Originals = part.Count();
    map.Inserted.assign(static_cast<std::size_t>(part.Count()) + 1, 0);
    map.Cuts.assign(static_cast<std::size_t>(part.Count()), 0);
    for (int m = 0; m < part.Count(); ++m) {
      const T_Vertex* v = part.Vertex(m);
      segments.push_back({v->WorkPoint2, v->NextVertex->WorkPoint2});
    }
  }
  alongLines = segments.size() >= kAlongLinesFrom;
  if (segments.size() < kIndexFrom) {
    index.reset();
    originals = std::move(segments);
    originalBoxes.clear();
    const double inf = std::numeric_limits<double>::infinity();
    originalBoxes.reserve(originals.size());
    found.reserve(originals.size());
    for (const IndexedSegment& o : originals)
      originalBoxes.push_back(std::isnan(o.A.X + o.A.Y + o.B.X + o.B.Y)
                                  ? TGIS_Extent{inf, inf, -inf, -inf}
                                  : TGIS_Extent{std::min(o.A.X, o.B.X), std::min(o.A.Y, o.B.Y),
                                                std::max(o.A.X, o.B.X), std::max(o.A.Y, o.B.Y)});
  } else {
    originals.clear();
    originalBoxes.clear();
    std::vector<std::size_t> breaks;
    breaks.reserve(parts.size());
    for (const PartMap& map : parts) breaks.push_back(map.FirstOriginal);
    index = std::make_unique<SegmentIndex>(std::move(segments), breaks);
  }
  following = kNoOriginal;
  stale = false;
  asked = false;
  inserted = 0;
}

void CrossingCandidates::Near(const TGIS_Extent& _box, const TGIS_Point& _a, const TGIS_Point& _b,
                              int _part, int _segment) {
  if (stale) Build();
  const TGIS_Extent reach{_box.XMin - slack, _box.YMin - slack, _box.XMax + slack,
                          _box.YMax + slack};
  const double length = alongLines ? std::hypot(_b.X - _a.X, _b.Y - _a.Y) : 0;
  hasLine = alongLines && length > 0 && std::isfinite(length);
  if (hasLine) {
    lineFrom = _a;
    lineUnit = {(_b.X - _a.X) / length, (_b.Y - _a.Y) / length};
  }
  // A pass resumed after a cut asks again for the segment's first piece, which lies within the
  // box asked for the whole, and along its line: the originals found then serve, each held
  // against the new box.
  const auto offLine = [this](const TGIS_Point& _p) {
    return std::fabs(askedUnit.X * (_p.Y - askedFrom.Y) - askedUnit.Y * (_p.X - askedFrom.X));
  };
  sifting = asked && GisIsExtentInside(reach, askedBox) &&
            (!askedLine || (offLine(_a) <= slack && offLine(_b) <= slack));
  if (!sifting) {
    found.clear();
    const auto take = [&](std::size_t _s) {
      found.push_back(_s);
      return true;
    };
    // Originals lying wholly to one side of the segment's line, farther than three slacks,
    // leave segments at least two slacks off it, which the walk would pass over.
    if (!index) {
      // The index's box test, in number order.
      for (std::size_t s = 0; s < originalBoxes.size(); ++s) {
        const TGIS_Extent& o = originalBoxes[s];
        if (o.XMin <= reach.XMax && reach.XMin <= o.XMax && o.YMin <= reach.YMax &&
            reach.YMin <= o.YMax)
          found.push_back(s);
      }
    } else {
      if (hasLine)
        index->ForEachNearLine(reach.XMin, reach.YMin, reach.XMax, reach.YMax, _a, _b, 3 * slack,
                               take);
      else
        index->ForEachInBox(reach.XMin, reach.YMin, reach.XMax, reach.YMax, take);
      std::sort(found.begin(), found.end());
    }
    askedBox = reach;
    askedLine = hasLine;
    askedFrom = lineFrom;
    askedUnit = lineUnit;
    asked = true;
  }
  sieve = reach;
  // The originals before the one holding the resume position hold no segment from it on.
  resumePart = _part;
  resumeSegment = _segment;
  segment = segmentEnd = 0;
  nextFound = found.size();
  if (_part >= static_cast<int>(parts.size())) return;
  const PartMap& from = parts[static_cast<std::size_t>(_part)];
  const int local =
      _segment < contour.GetPart(_part)->Count() ? from.OriginalOf(_segment) : from.Originals;
  nextFound = static_cast<std::size_t>(
      std::lower_bound(found.begin(), found.end(),
                       from.FirstOriginal + static_cast<std::size_t>(local)) -
      found.begin());
  part = static_cast<std::size_t>(_part);
}

bool CrossingCandidates::Next(int& _part, int& _segment) {
  for (;;) {
    while (segment >= segmentEnd) {
      if (nextFound >= found.size()) return false;
      const std::size_t original = found[nextFound++];
      if (sifting) {
        const IndexedSegment& s = Original(original);
        if (std::max(s.A.X, s.B.X) < sieve.XMin || std::min(s.A.X, s.B.X) > sieve.XMax ||
            std::max(s.A.Y, s.B.Y) < sieve.YMin || std::min(s.A.Y, s.B.Y) > sieve.YMax)
          continue;
      }
      while (part + 1 < parts.size() && parts[part + 1].FirstOriginal <= original) ++part;
      const PartMap& map = parts[part];
      const int local = static_cast<int>(original - map.FirstOriginal);
      segment = original == following ? followingStart : map.Start(local);
      segmentEnd = local + 1 < map.Originals ? segment + 1 + map.Cuts[static_cast<std::size_t>(local)]
                                             : contour.GetPart(static_cast<int>(part))->Count();
      following = local + 1 < map.Originals ? original + 1 : kNoOriginal;
      followingStart = segmentEnd;
      if (static_cast<int>(part) == resumePart) segment = std::max(segment, resumeSegment);
    }
    // The pieces of a cut original that lie wholly to one side of the box meet nothing in it
    // (for a small contour the passes' own box test tells).
    if (!alongLines) break;
    const T_Vertex* v = contour.GetPart(static_cast<int>(part))->Vertex(segment);
    const T_Vertex* w = v->NextVertex;
    const TGIS_Point& a = v->WorkPoint2;
    const TGIS_Point& b = w->WorkPoint2;
    if (v == w) break;
    if (!((a.X < sieve.XMin && b.X < sieve.XMin) || (a.X > sieve.XMax && b.X > sieve.XMax) ||
          (a.Y < sieve.YMin && b.Y < sieve.YMin) || (a.Y > sieve.YMax && b.Y > sieve.YMax))) {
      // Nor do those wholly to one side of the segment's line, farther from it than a pair
      // examined can join or cross (a grid step) by far.
      if (!hasLine) break;
      const double toA = lineUnit.X * (a.Y - lineFrom.Y) - lineUnit.Y * (a.X - lineFrom.X);
      const double toB = lineUnit.X * (b.Y - lineFrom.Y) - lineUnit.Y * (b.X - lineFrom.X);
      const double apart = 2 * slack;
      if (!((toA > apart && toB > apart) || (toA < -apart && toB < -apart))) break;
    }
    ++segment;
  }
  _part = static_cast<int>(part);
  _segment = segment++;
  return true;
}

bool CrossingCandidates::Within(const T_ContourPart& _part, int _vertex,
                                std::size_t _original) const {
  const IndexedSegment& s = Original(_original);
  const TGIS_Point& p = _part.Vertex(_vertex)->WorkPoint2;
  if (alongLines) return GisPointToSegmentDistance(s.A, s.B, p) <= slack;
  return p.X >= std::min(s.A.X, s.B.X) - slack && p.X <= std::max(s.A.X, s.B.X) + slack &&
         p.Y >= std::min(s.A.Y, s.B.Y) - slack && p.Y <= std::max(s.A.Y, s.B.Y) + slack;
}

void CrossingCandidates::Changed(int _part, int _segment, int _change) {
  if (stale) return;
  PartMap& map = parts[static_cast<std::size_t>(_part)];
  const T_ContourPart& part = *contour.GetPart(_part);
  if (_change < 0 || _change > 1) {
    stale = true;
    return;
  }
  if (_change == 1) {
    map.Add(map.OriginalOf(_segment));
    following = kNoOriginal;
    // An original cut into many segments answers for all of them: once the cuts add up to a
    // share of the originals, the index is built again over the segments as they stand.
    if (++inserted >
        std::max<std::size_t>(kFewestRebuildInsertions, OriginalsCount() / kRebuildShare)) {
      stale = true;
      return;
    }
  }
  // The pair may have moved the segment's ends or put a vertex between them: each must stay
  // near the originals of the segments it bounds.
  const int n = part.Count();
  const std::size_t first = map.FirstOriginal;
  for (int v = _segment; v <= _segment + 1; ++v) {
    const int vertex = v < n ? v : v - n;
    const T_Vertex* at = part.Vertex(vertex);
    if (v >= n && at->IsChainStart()) break;
    const bool fits =
        (at->IsChainEnd() ||
         Within(part, vertex, first + static_cast<std::size_t>(map.OriginalOf(vertex)))) &&
        (at->IsChainStart() ||
         Within(part, vertex,
                first + static_cast<std::size_t>(map.OriginalOf(vertex > 0 ? vertex - 1 : n - 1))));
    if (!fits) {
      stale = true;
      return;
    }
  }
}

}  // namespace geometry
