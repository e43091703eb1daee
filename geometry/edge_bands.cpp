#include "geometry/edge_bands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "foundation/orientation.h"
#include "geometry/contour.h"

namespace geometry {

namespace {

// Edges per band on average, once the bands are laid out.
constexpr int kEdgesPerBand = 4;
// Copies of edges in all bands, per edge, at most (unless there is one band). Tall edges (the
// spikes of a star) fill many bands each: the copies are memory laid out afresh for every large
// contour, and past a few per edge they cost more to lay out than the shorter band reads save.
constexpr std::size_t kCopiesPerEdge = 6;

}  // namespace

EdgeBands::EdgeBands(const std::vector<T_ContourPart*>& _rings) {
  Build(std::vector<const T_ContourPart*>(_rings.begin(), _rings.end()));
}

EdgeBands::EdgeBands(const T_ContourPart& _ring) { Build({&_ring}); }

EdgeBands::EdgeBands(const std::vector<TGIS_Point>& _ring) {
  ringStarts.push_back(0);
  edges.reserve(_ring.size());
  for (std::size_t k = 0; k < _ring.size(); ++k)
    edges.push_back({_ring[k], _ring[(k + 1) % _ring.size()]});
  Lay();
}

void EdgeBands::Build(const std::vector<const T_ContourPart*>& _rings) {
  std::size_t vertices = 0;
  for (const T_ContourPart* ring : _rings) vertices += static_cast<std::size_t>(ring->Count());
  edges.reserve(vertices);
  for (const T_ContourPart* ring : _rings) {
    ringStarts.push_back(edges.size());
    const int n = ring->Count();
    for (int i = 0; i < n; ++i) {
      const T_Vertex* v = ring->Vertex(i);
      if (v->NextVertex == v) break;
      // Level edges never count as crossings, but they are near segments as any other.
      edges.push_back({v->WorkPoint2, v->NextVertex->WorkPoint2});
    }
  }
  Lay();
}

void EdgeBands::Lay() {
  if (edges.empty()) return;
  bottom = std::min(edges.front().a.Y, edges.front().b.Y);
  double top = std::max(edges.front().a.Y, edges.front().b.Y);
  for (const Edge& edge : edges) {
    bottom = std::min(bottom, std::min(edge.a.Y, edge.b.Y));
    top = std::max(top, std::max(edge.a.Y, edge.b.Y));
  }
  // Edges that span many bands are stored in each: fewer, taller bands keep the copies within
  // a bound.
  std::size_t count = std::max<std::size_t>(1, edges.size() / kEdgesPerBand);
  std::size_t copies = 0;
  while (true) {
    height = (top - bottom) / static_cast<double>(count);
    if (!(height > 0) || !std::isfinite(height)) height = 0;
    bandCount = height > 0 ? static_cast<int>(count) : 1;
    copies = 0;
    for (const Edge& edge : edges)
      copies += static_cast<std::size_t>(BandOf(std::max(edge.a.Y, edge.b.Y)) -
                                         BandOf(std::min(edge.a.Y, edge.b.Y)) + 1);
    if (copies <= kCopiesPerEdge * edges.size() || count == 1) break;
    count = std::max<std::size_t>(1, count / 4);
  }
  KeptVector<std::pair<int, int>> spans(edges.size());
  for (std::size_t index = 0; index < edges.size(); ++index) {
    const Edge& edge = edges[index];
    spans[index] = {BandOf(std::min(edge.a.Y, edge.b.Y)), BandOf(std::max(edge.a.Y, edge.b.Y))};
  }
  // An edge whose X is not a number is asked in every band it is in, as one ending there.
  const auto through = [&](std::size_t _edge, int _band) {
    const Edge& edge = edges[_edge];
    return _band != spans[_edge].first && _band != spans[_edge].second &&
           !std::isnan(edge.a.X) && !std::isnan(edge.b.X);
  };
  starts.assign(static_cast<std::size_t>(bandCount) + 1, 0);
  throughs.assign(static_cast<std::size_t>(bandCount), 0);
  for (std::size_t index = 0; index < edges.size(); ++index)
    for (int band = spans[index].first; band <= spans[index].second; ++band) {
      ++starts[static_cast<std::size_t>(band) + 1];
      if (!through(index, band)) ++throughs[static_cast<std::size_t>(band)];
    }
  for (std::size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
  for (std::size_t k = 0; k < throughs.size(); ++k) throughs[k] += starts[k];
  // Each band holds first the edges ending in it in the order of their greatest X, then those
  // running through it in the order of their least X: one sort of all edges gives every band
  // its order.
  KeptVector<std::size_t> nextEnding(starts.begin(), starts.end() - 1);
  KeptVector<std::size_t> nextThrough(throughs);
  banded.resize(copies);
  KeptVector<std::pair<double, std::uint32_t>> byMost(edges.size());
  for (std::size_t index = 0; index < edges.size(); ++index) {
    const Edge& edge = edges[index];
    // An edge whose X is not a number comes last, where every question reaches it.
    byMost[index] = {std::isnan(edge.a.X) || std::isnan(edge.b.X)
                         ? std::numeric_limits<double>::infinity()
                         : std::max(edge.a.X, edge.b.X),
                     static_cast<std::uint32_t>(index)};
  }
  std::sort(byMost.begin(), byMost.end());
  sortX.assign(copies, 0);
  for (const auto& [most, index] : byMost)
    for (int band = spans[index].first; band <= spans[index].second; ++band)
      if (!through(index, band)) {
        const std::size_t slot = nextEnding[static_cast<std::size_t>(band)]++;
        banded[slot] = index;
        sortX[slot] = most;
      }
  KeptVector<std::pair<double, std::uint32_t>> byLeast;
  for (std::size_t index = 0; index < edges.size(); ++index)
    if (spans[index].second - spans[index].first > 1 && through(index, spans[index].first + 1))
      byLeast.emplace_back(std::min(edges[index].a.X, edges[index].b.X),
                           static_cast<std::uint32_t>(index));
  std::sort(byLeast.begin(), byLeast.end());
  for (const auto& [least, index] : byLeast)
    for (int band = spans[index].first + 1; band < spans[index].second; ++band) {
      const std::size_t slot = nextThrough[static_cast<std::size_t>(band)]++;
      banded[slot] = index;
      sortX[slot] = least;
    }
  reach.resize(copies);
  for (std::size_t k = 0; k < throughs.size(); ++k) {
    // An edge whose X is not a number stops no search before it.
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t j = throughs[k]; j > starts[k]; --j) {
      const Edge& edge = edges[banded[j - 1]];
      const double own = std::isnan(edge.a.X) || std::isnan(edge.b.X)
                             ? -std::numeric_limits<double>::infinity()
                             : std::min(edge.a.X, edge.b.X);
      least = std::min(least, own);
      reach[j - 1] = least;
    }
  }
  for (std::size_t k = 0; k < throughs.size(); ++k) {
    double most = -std::numeric_limits<double>::infinity();
    for (std::size_t j = throughs[k]; j < starts[k + 1]; ++j) {
      const Edge& edge = edges[banded[j]];
      most = std::max(most, std::max(edge.a.X, edge.b.X));
      reach[j] = most;
    }
  }
}

int EdgeBands::BandOf(double _y) const {
  if (height == 0) return 0;
  const double band = std::floor((_y - bottom) / height);
  if (!(band > 0)) return 0;
  return static_cast<int>(std::min(band, static_cast<double>(bandCount - 1)));
}

std::size_t EdgeBands::RingOf(std::size_t _edge) const {
  // The last ring starting at or before the edge: empty rings start where the next one does.
  return static_cast<std::size_t>(std::upper_bound(ringStarts.begin(), ringStarts.end(), _edge) -
                                  ringStarts.begin()) -
         1;
}

int EdgeBands::CrossingsRightOf(const TGIS_Point& _ptg) const {
  if (bandCount == 0) return 0;
  const std::size_t band = static_cast<std::size_t>(BandOf(_ptg.Y));
  int crossings = 0;
  // An edge wholly west of the point does not cross the ray.
  const auto reaching = std::lower_bound(
      sortX.begin() + static_cast<std::ptrdiff_t>(starts[band]),
      sortX.begin() + static_cast<std::ptrdiff_t>(throughs[band]), _ptg.X);
  for (std::size_t k = static_cast<std::size_t>(reaching - sortX.begin()); k < throughs[band];
       ++k)
    if (foundation::CrossesRayEast(edges[banded[k]].a, edges[banded[k]].b, _ptg)) ++crossings;
  // An edge running through the band has its ends in the bands below and above, so strictly
  // below and above the point: wholly east of the point it crosses the ray, wholly west it does
  // not, and only those between are asked. Most edges of a tall band run through it.
  const auto from = sortX.begin() + static_cast<std::ptrdiff_t>(throughs[band]);
  const auto to = sortX.begin() + static_cast<std::ptrdiff_t>(starts[band + 1]);
  const auto east = std::upper_bound(from, to, _ptg.X);
  crossings += static_cast<int>(to - east);
  for (std::size_t k = static_cast<std::size_t>(east - sortX.begin());
       k > throughs[band] && !(reach[k - 1] < _ptg.X); --k)
    if (foundation::CrossesRayEast(edges[banded[k - 1]].a, edges[banded[k - 1]].b, _ptg))
      ++crossings;
  return crossings;
}

bool EdgeBands::ComesNear(const TGIS_Point& _a, const TGIS_Point& _b, double _distance) const {
  if (bandCount == 0) return false;
  const double left = std::min(_a.X, _b.X) - _distance;
  const double right = std::max(_a.X, _b.X) + _distance;
  const double low = std::min(_a.Y, _b.Y) - _distance;
  const double high = std::max(_a.Y, _b.Y) + _distance;
  // Which side of the line through `_p` and `_q` a point lies on.
  const auto side = [](const TGIS_Point& _p, const TGIS_Point& _q, const TGIS_Point& _r) {
    const double cross = foundation::OrientationDeterminant(_p, _q, _r);
    return cross > 0 ? 1 : cross < 0 ? -1 : 0;
  };
  const auto near = [&](std::size_t _k) {
    const TGIS_Point& c = edges[banded[_k]].a;
    const TGIS_Point& d = edges[banded[_k]].b;
    if ((c.X < left && d.X < left) || (c.X > right && d.X > right) || (c.Y < low && d.Y < low) ||
        (c.Y > high && d.Y > high))
      return false;
    // Apart segments are nearest at an end of one of them; otherwise they cross or touch.
    if (side(_a, _b, c) * side(_a, _b, d) <= 0 && side(c, d, _a) * side(c, d, _b) <= 0)
      return true;
    return !(GisPointToSegmentDistance(_a, _b, c) > _distance) ||
           !(GisPointToSegmentDistance(_a, _b, d) > _distance) ||
           !(GisPointToSegmentDistance(c, d, _a) > _distance) ||
           !(GisPointToSegmentDistance(c, d, _b) > _distance);
  };
  // Only edges whose X reaches from `left` to `right` are read; the comparisons are written so
  // that a bound that is not a number reads them all.
  const int first = BandOf(low);
  const int last = BandOf(high);
  for (std::size_t band = static_cast<std::size_t>(first); band <= static_cast<std::size_t>(last);
       ++band) {
    const auto reaching = std::lower_bound(
        sortX.begin() + static_cast<std::ptrdiff_t>(starts[band]),
        sortX.begin() + static_cast<std::ptrdiff_t>(throughs[band]), left);
    for (std::size_t k = static_cast<std::size_t>(reaching - sortX.begin());
         k < throughs[band]; ++k)
      if (near(k)) return true;
    const auto past = std::upper_bound(
        sortX.begin() + static_cast<std::ptrdiff_t>(throughs[band]),
        sortX.begin() + static_cast<std::ptrdiff_t>(starts[band + 1]), right);
    for (std::size_t k = static_cast<std::size_t>(past - sortX.begin());
         k > throughs[band] && !(reach[k - 1] < left); --k)
      if (near(k - 1)) return true;
  }
  return false;
}

}  // namespace geometry
