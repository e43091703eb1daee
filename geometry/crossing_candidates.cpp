#include "geometry/crossing_candidates.h"

#include <algorithm>

#include "geometry/contour.h"
#include "geometry/segment_index.h"

namespace geometry {

int CrossingCandidates::PartMap::Start(int _original) const {
  int inserted = 0;
  for (int i = _original; i > 0; i -= i & -i) inserted += Inserted[static_cast<std::size_t>(i)];
  return _original + inserted;
}

void CrossingCandidates::PartMap::Add(int _original) {
  for (int i = _original + 1; i <= Originals; i += i & -i) ++Inserted[static_cast<std::size_t>(i)];
}

int CrossingCandidates::PartMap::OriginalOf(int _segment) const {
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
  std::vector<IndexedSegment> segments;
  std::vector<std::size_t> breaks;
  parts.assign(static_cast<std::size_t>(contour.PartsCount()), {});
  for (int j = 0; j < contour.PartsCount(); ++j) {
    const T_ContourPart& part = *contour.GetPart(j);
    PartMap& map = parts[static_cast<std::size_t>(j)];
    map.FirstOriginal = segments.size();
    map.Originals = part.Count();
    map.Inserted.assign(static_cast<std::size_t>(part.Count()) + 1, 0);
    breaks.push_back(segments.size());
    for (int m = 0; m < part.Count(); ++m) {
      const T_Vertex* v = part.Vertex(m);
      segments.push_back({v->WorkPoint2, v->NextVertex->WorkPoint2});
    }
  }
  index = std::make_unique<SegmentIndex>(std::move(segments), breaks);
  stale = false;
  asked = false;
  inserted = 0;
}

void CrossingCandidates::Near(const TGIS_Extent& _box, int _part, int _segment) {
  if (stale) Build();
  const TGIS_Extent reach{_box.XMin - slack, _box.YMin - slack, _box.XMax + slack,
                          _box.YMax + slack};
  // A pass resumed after a cut asks again for the segment's first piece, which lies within the
  // box asked for the whole: the originals found then serve, each held against the new box.
  sifting = asked && GisIsExtentInside(reach, askedBox);
  if (!sifting) {
    found.clear();
    index->ForEachInBox(reach.XMin, reach.YMin, reach.XMax, reach.YMax, [&](std::size_t _s) {
      found.push_back(_s);
      return true;
    });
    std::sort(found.begin(), found.end());
    askedBox = reach;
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
  while (segment >= segmentEnd) {
    if (nextFound >= found.size()) return false;
    const std::size_t original = found[nextFound++];
    if (sifting) {
      const IndexedSegment& s = index->Segment(original);
      if (std::max(s.A.X, s.B.X) < sieve.XMin || std::min(s.A.X, s.B.X) > sieve.XMax ||
          std::max(s.A.Y, s.B.Y) < sieve.YMin || std::min(s.A.Y, s.B.Y) > sieve.YMax)
        continue;
    }
    while (part + 1 < parts.size() && parts[part + 1].FirstOriginal <= original) ++part;
    const PartMap& map = parts[part];
    const int local = static_cast<int>(original - map.FirstOriginal);
    segment = map.Start(local);
    segmentEnd = local + 1 < map.Originals ? map.Start(local + 1)
                                           : contour.GetPart(static_cast<int>(part))->Count();
    if (static_cast<int>(part) == resumePart) segment = std::max(segment, resumeSegment);
  }
  _part = static_cast<int>(part);
  _segment = segment++;
  return true;
}

bool CrossingCandidates::Within(const T_ContourPart& _part, int _vertex,
                                std::size_t _original) const {
  const IndexedSegment& s = index->Segment(_original);
  const TGIS_Point& p = _part.Vertex(_vertex)->WorkPoint2;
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
    // An original cut into many segments answers for all of them: once the cuts add up to a
    // share of the originals, the index is built again over the segments as they stand.
    if (++inserted >
        std::max<std::size_t>(kFewestRebuildInsertions, index->Size() / kRebuildShare)) {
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
