#pragma once

#include <vector>

#include "foundation/point.h"

class T_ContourPart;

namespace geometry {

// The edges of closed rings sorted into horizontal bands, so that an even-odd inside test reads
// only the edges of the band its point lies in. It copies the work points: the rings must not
// change while it is asked.
class EdgeBands {
 public:
  explicit EdgeBands(const std::vector<T_ContourPart*>& _rings);

  // How many edges a ray from the point to the right crosses, by the rule of the contour's
  // inside test: an edge counts when the point's Y lies in [lower, upper) of its ends and the
  // point lies left of the edge at that Y.
  int CrossingsRightOf(const TGIS_Point& _ptg) const;

 private:
  struct Edge {
    TGIS_Point a;
    TGIS_Point b;
  };
  int BandOf(double _y) const;

  double bottom = 0;
  double height = 0;
  std::vector<std::vector<Edge>> bands;
};

}  // namespace geometry
