#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

class TGIS_Shape;

namespace geometry {

// A polygon's rings grouped into polygons: each group the part numbers of its rings, outer ring
// first, all groups in one array (a result of a hundred thousand polygons is not a hundred
// thousand lists).
class RingGroups {
 public:
  std::size_t size() const { return starts.size() - 1; }
  bool empty() const { return size() == 0; }
  std::span<const int> operator[](std::size_t _group) const {
    return {rings.data() + starts[_group], starts[_group + 1] - starts[_group]};
  }
  std::span<const int> front() const { return (*this)[0]; }

  RingGroups() = default;
  // Group k of `_rings` from _starts[k] to _starts[k + 1]; _starts begins with 0 and ends with
  // the rings' count.
  RingGroups(std::vector<int> _rings, std::vector<std::size_t> _starts)
      : rings(std::move(_rings)), starts(std::move(_starts)) {}

 private:
  std::vector<int> rings;
  // Group k's rings from starts[k] to starts[k + 1].
  std::vector<std::size_t> starts{0};
};

// The rings of a polygon grouped into polygons, as the interchange writers need them and as the
// even-odd rule fills them, whatever order and turn the rings come in: a ring's depth is the
// number of other rings it lies in; a ring of even depth is an outer ring and starts a group (an
// island in a hole is a polygon of its own), a ring of odd depth is a hole of the deepest outer
// ring it lies in. Inside is judged at a ring's first vertex off the other ring's boundary
// (even-odd rule, X and Y only), so a hole may touch its outer ring. Groups follow the order of
// their outer rings, holes the order of the rings. Rings without points are left out. Points
// are read by the shape's lock rule.
RingGroups GroupPolygonRings(const TGIS_Shape& _polygon);

// The same grouping as the shapes ask it: for each part the part number of its group's outer
// ring, -1 for a part without points.
std::vector<int> PolygonOuterRings(const TGIS_Shape& _polygon);

}  // namespace geometry
