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

// The rings of a polygon grouped into polygons, as the interchange writers need them: a group
// starts at ring 0 and at every ring that does not lie inside the first ring of the current
// group, or lies inside one of the group's holes (an island); the rings that follow the first
// and lie inside it are its holes. Inside is judged at a ring's first vertex that is no corner of
// the other ring (even-odd rule, X and Y only). A ring that is no hole of the current group but
// lies inside an earlier group's outer ring and in none of its holes (a hole stored after
// another polygon's rings) joins that group as a hole. Rings without points are left out. Points
// are read by the shape's lock rule.
RingGroups GroupPolygonRings(const TGIS_Shape& _polygon);

}  // namespace geometry
