#pragma once

#include <memory>
#include <vector>

class TGIS_Shape;

namespace geometry {

// The union of every shape of the list (which stay the caller's) on an engine of its own with
// the default settings: TGIS_Topology::UnionOnList. Null when nothing is left.
std::unique_ptr<TGIS_Shape> UnionOnList(const std::vector<TGIS_Shape*>& _shapes,
                                        bool _fixshape = false);

}  // namespace geometry
