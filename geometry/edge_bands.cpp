#include "geometry/edge_bands.h"

#include <algorithm>
#include <cmath>

#include "geometry/contour.h"

namespace geometry {

namespace {

// Edges per band on average, once the bands are laid out.
constexpr int kEdgesPerBand = 4;
// Copies of edges in all bands, per edge, at most (unless there is one band).
constexpr std::size_t kCopiesPerEdge = 16;

}  // namespace

EdgeBands::EdgeBands(const std::vector<T_ContourPart*>& _rings) {
  std::vector<Edge> edges;
  double top = 0;
  for (const T_ContourPart* ring : _rings) {
    const int n = ring->Count();
    for (int i = 0; i < n; ++i) {
      const T_Vertex* v = ring->Vertex(i);
      if (v->NextVertex == v) break;
      const Edge edge{v->WorkPoint2, v->NextVertex->WorkPoint2};
      // Level edges never count.
      if (edge.a.Y == edge.b.Y) continue;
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
  while (true) {
    height = (top - bottom) / static_cast<double>(count);
    if (!(height > 0) || !std::isfinite(height)) height = 0;
    bands.assign(height > 0 ? count : 1, {});
    std::size_t copies = 0;
    for (const Edge& edge : edges)
      copies += static_cast<std::size_t>(BandOf(std::max(edge.a.Y, edge.b.Y)) -
                                         BandOf(std::min(edge.a.Y, edge.b.Y)) + 1);
    if (copies <= kCopiesPerEdge * edges.size() || count == 1) break;
    count = std::max<std::size_t>(1, count / 4);
  }
  for (const Edge& edge : edges) {
    const int first = BandOf(std::min(edge.a.Y, edge.b.Y));
    const int last = BandOf(std::max(edge.a.Y, edge.b.Y));
    for (int band = first; band <= last; ++band)
      bands[static_cast<std::size_t>(band)].push_back(edge);
  }
}

int EdgeBands::BandOf(double _y) const {
  if (height == 0) return 0;
  const double band = std::floor((_y - bottom) / height);
  if (!(band > 0)) return 0;
  return static_cast<int>(std::min(band, static_cast<double>(bands.size() - 1)));
}

int EdgeBands::CrossingsRightOf(const TGIS_Point& _ptg) const {
  if (bands.empty()) return 0;
  int crossings = 0;
  for (const Edge& edge : bands[static_cast<std::size_t>(BandOf(_ptg.Y))]) {
    const TGIS_Point& a = edge.a;
    const TGIS_Point& b = edge.b;
    if (!((a.Y <= _ptg.Y && _ptg.Y < b.Y) || (b.Y <= _ptg.Y && _ptg.Y < a.Y))) continue;
    const double x = a.X + (b.X - a.X) * (_ptg.Y - a.Y) / (b.Y - a.Y);
    if (std::isfinite(x) && _ptg.X < x) ++crossings;
  }
  return crossings;
}

}  // namespace geometry
