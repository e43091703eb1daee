#pragma once

#include <cstdint>
#include <vector>

#include "foundation/point.h"

class T_ContourPart;

namespace geometry {

// The edges of closed rings sorted into horizontal bands, so that an even-odd inside test (or a
// search for edges near a segment) reads only the edges of the bands its point (or segment) lies
// in. It copies the work points: the rings must not change while it is asked.
class EdgeBands {
 public:
  explicit EdgeBands(const std::vector<T_ContourPart*>& _rings);
  explicit EdgeBands(const T_ContourPart& _ring);

  // How many edges a ray from the point due east crosses (foundation::CrossesRayEast).
  int CrossingsRightOf(const TGIS_Point& _ptg) const;

  // Whether an edge comes within `_distance` of the segment from `_a` to `_b` or crosses it. It
  // may also answer true for an edge a rounding further away.
  bool ComesNear(const TGIS_Point& _a, const TGIS_Point& _b, double _distance) const;

 private:
  struct Edge {
    TGIS_Point a;
    TGIS_Point b;
  };
  void Build(const std::vector<const T_ContourPart*>& _rings);
  int BandOf(double _y) const;

  double bottom = 0;
  double height = 0;
  int bandCount = 0;
  std::vector<Edge> edges;
  // The edge numbers of all bands in one array, band k from starts[k] to starts[k + 1]: first
  // the edges that end inside the band, sorted by their greatest X, then from throughs[k] those
  // that run through it from the band below to the band above, sorted by their least X.
  std::vector<std::size_t> starts;
  std::vector<std::size_t> throughs;
  std::vector<std::uint32_t> banded;
  // The X each slot of `banded` is sorted by: the greatest X of an edge ending in the band, the
  // least X of one running through it. For those running through, also the greatest X of the
  // edge and of all before it in the band.
  std::vector<double> sortX;
  std::vector<double> throughReach;
};

}  // namespace geometry
