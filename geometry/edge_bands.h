#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/point.h"
#include "geometry/kept_blocks.h"

class T_ContourPart;

namespace geometry {

// The edges of closed rings sorted into horizontal bands, so that an even-odd inside test (or a
// search for edges near a segment) reads only the edges of the bands its point (or segment) lies
// in. It copies the work points: the rings must not change while it is asked.
class EdgeBands {
 public:
  explicit EdgeBands(const std::vector<T_ContourPart*>& _rings);
  explicit EdgeBands(const T_ContourPart& _ring);
  // A ring given by its points, closed from the last back to the first.
  explicit EdgeBands(const std::vector<TGIS_Point>& _ring);

  // How many edges a ray from the point due east crosses (foundation::CrossesRayEast).
  int CrossingsRightOf(const TGIS_Point& _ptg) const;

  // Whether an edge comes within `_distance` of the segment from `_a` to `_b` or crosses it. It
  // may also answer true for an edge a rounding further away.
  bool ComesNear(const TGIS_Point& _a, const TGIS_Point& _b, double _distance) const;

  // Whether `_test(ring, a, b)` holds for an edge, `ring` counting the rings as given. Only edges
  // whose box comes within `_margin` of the point are asked (and a few more): a ring cut into
  // thousands of pieces along one line is not read through for every point near it.
  template <class Test>
  bool AnyEdgeNear(const TGIS_Point& _ptg, double _margin, Test&& _test) const {
    bool found = false;
    VisitNear(_ptg, _margin, [&](std::size_t _edge) {
      const Edge& edge = edges[_edge];
      found = _test(RingOf(_edge), edge.a, edge.b);
      return found;
    });
    return found;
  }

 private:
  struct Edge {
    TGIS_Point a;
    TGIS_Point b;
  };
  void Build(const std::vector<const T_ContourPart*>& _rings);
  // Sorts the gathered edges into their bands.
  void Lay();
  int BandOf(double _y) const;
  std::size_t RingOf(std::size_t _edge) const;
  // Calls `_visit(edge)` for the edges whose box reaches within `_margin` of the point, until it
  // answers true.
  template <class Visit>
  void VisitNear(const TGIS_Point& _ptg, double _margin, Visit&& _visit) const;

  double bottom = 0;
  double height = 0;
  int bandCount = 0;
  // The arrays of a large contour's bands run to megabytes: they come from the memory the
  // thread keeps, so that the bands laid out next (the other operand's) touch no fresh pages.
  KeptVector<Edge> edges;
  // The number of the first edge of each ring.
  std::vector<std::size_t> ringStarts;
  // The edge numbers of all bands in one array, band k from starts[k] to starts[k + 1]: first
  // the edges that end inside the band, sorted by their greatest X, then from throughs[k] those
  // that run through it from the band below to the band above, sorted by their least X.
  KeptVector<std::size_t> starts;
  KeptVector<std::size_t> throughs;
  KeptVector<std::uint32_t> banded;
  // The X each slot of `banded` is sorted by: the greatest X of an edge ending in the band, the
  // least X of one running through it.
  KeptVector<double> sortX;
  // Where a search along a band may stop. For an edge ending in the band, the least X of the
  // edge and of all after it among those ending there; for one running through it, the greatest
  // X of the edge and of all before it among those running through.
  KeptVector<double> reach;
};

template <class Visit>
void EdgeBands::VisitNear(const TGIS_Point& _ptg, double _margin, Visit&& _visit) const {
  if (bandCount == 0) return;
  const double left = _ptg.X - _margin;
  const double right = _ptg.X + _margin;
  const double low = _ptg.Y - _margin;
  const double high = _ptg.Y + _margin;
  const auto reaches = [&](std::size_t _k) {
    const Edge& edge = edges[banded[_k]];
    return !((edge.a.X < left && edge.b.X < left) || (edge.a.X > right && edge.b.X > right) ||
             (edge.a.Y < low && edge.b.Y < low) || (edge.a.Y > high && edge.b.Y > high));
  };
  const auto first = static_cast<std::size_t>(BandOf(low));
  const auto last = static_cast<std::size_t>(BandOf(high));
  for (std::size_t band = first; band <= last; ++band) {
    // Edges ending in the band are sorted by their greatest X, those running through it by their
    // least X: only the ones between `left` and `right` can reach the point.
    const auto reaching =
        std::lower_bound(sortX.begin() + static_cast<std::ptrdiff_t>(starts[band]),
                         sortX.begin() + static_cast<std::ptrdiff_t>(throughs[band]), left);
    for (auto k = static_cast<std::size_t>(reaching - sortX.begin());
         k < throughs[band] && !(reach[k] > right); ++k)
      if (reaches(k) && _visit(banded[k])) return;
    const auto past =
        std::upper_bound(sortX.begin() + static_cast<std::ptrdiff_t>(throughs[band]),
                         sortX.begin() + static_cast<std::ptrdiff_t>(starts[band + 1]), right);
    for (auto k = static_cast<std::size_t>(past - sortX.begin());
         k > throughs[band] && !(reach[k - 1] < left); --k)
      if (reaches(k - 1) && _visit(banded[k - 1])) return;
  }
}

}  // namespace geometry
