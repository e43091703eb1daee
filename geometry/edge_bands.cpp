#include "geometry/edge_bands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/orientation.h"
#include "geometry/contour.h"

namespace geometry {

namespace {

// Edges per band on average, once the bands are laid out.
constexpr int kEdgesPerBand = 4;
// Copies of edges in all bands, per edge, at most (unless there is one band).
constexpr std::size_t kCopiesPerEdge = 16;

}  // namespace

EdgeBands::EdgeBands(const std::vector<T_ContourPart*>& _rings) {
  Build(std::vector<const T_ContourPart*>(_rings.begin(), _rings.end()));
}

EdgeBands::EdgeBands(const T_ContourPart& _ring) { Build({&_ring}); }

void EdgeBands::Build(const std::vector<const T_ContourPart*>& _rings) {
  double top = 0;
  for (const T_ContourPart* ring : _rings) {
    const int n = ring->Count();
    for (int i = 0; i < n; ++i) {
      const T_Vertex* v = ring->Vertex(i);
      if (v->NextVertex == v) break;
      // Level edges never count as crossings, but they are near segments as any other.
      const Edge edge{v->WorkPoint2, v->NextVertex->WorkPoint2};
      const double low = std::min(edge.a.Y, edge.b.Y);
      const double high = std::max(edge.a.Y, edge.b.Y);
      if (edges.empty()) {
        bottom = low;
        top = high;
      }
      bottom = std::min(bottom, low);
      top = std::max(top, high);
      edges.push_back(edge);
    }
  }
  if (edges.empty()) return;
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
  // The edge numbers of all bands in one array, band k from starts[k] to starts[k + 1], each in
  // ring order: far less memory to fill than copies of the edges.
  starts.assign(static_cast<std::size_t>(bandCount) + 1, 0);
  for (const Edge& edge : edges) {
    const int first = BandOf(std::min(edge.a.Y, edge.b.Y));
    const int last = BandOf(std::max(edge.a.Y, edge.b.Y));
    for (int band = first; band <= last; ++band) ++starts[static_cast<std::size_t>(band) + 1];
  }
  for (std::size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
  std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
  banded.resize(copies);
  for (std::size_t index = 0; index < edges.size(); ++index) {
    const Edge& edge = edges[index];
    const int first = BandOf(std::min(edge.a.Y, edge.b.Y));
    const int last = BandOf(std::max(edge.a.Y, edge.b.Y));
    for (int band = first; band <= last; ++band)
      banded[next[static_cast<std::size_t>(band)]++] = static_cast<std::uint32_t>(index);
  }
}

int EdgeBands::BandOf(double _y) const {
  if (height == 0) return 0;
  const double band = std::floor((_y - bottom) / height);
  if (!(band > 0)) return 0;
  return static_cast<int>(std::min(band, static_cast<double>(bandCount - 1)));
}

int EdgeBands::CrossingsRightOf(const TGIS_Point& _ptg) const {
  if (bandCount == 0) return 0;
  const std::size_t band = static_cast<std::size_t>(BandOf(_ptg.Y));
  int crossings = 0;
  for (std::size_t k = starts[band]; k < starts[band + 1]; ++k)
    if (foundation::CrossesRayEast(edges[banded[k]].a, edges[banded[k]].b, _ptg)) ++crossings;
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
  const std::size_t first = static_cast<std::size_t>(BandOf(low));
  const std::size_t last = static_cast<std::size_t>(BandOf(high));
  for (std::size_t k = starts[first]; k < starts[last + 1]; ++k) {
    const TGIS_Point& c = edges[banded[k]].a;
    const TGIS_Point& d = edges[banded[k]].b;
    if ((c.X < left && d.X < left) || (c.X > right && d.X > right) || (c.Y < low && d.Y < low) ||
        (c.Y > high && d.Y > high))
      continue;
    // Apart segments are nearest at an end of one of them; otherwise they cross or touch.
    if (side(_a, _b, c) * side(_a, _b, d) <= 0 && side(c, d, _a) * side(c, d, _b) <= 0)
      return true;
    if (!(GisPointToSegmentDistance(_a, _b, c) > _distance) ||
        !(GisPointToSegmentDistance(_a, _b, d) > _distance) ||
        !(GisPointToSegmentDistance(c, d, _a) > _distance) ||
        !(GisPointToSegmentDistance(c, d, _b) > _distance))
      return true;
  }
  return false;
}

}  // namespace geometry
