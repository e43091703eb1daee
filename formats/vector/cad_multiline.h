#pragma once

#include <span>
#include <vector>

#include "foundation/point.h"

namespace cad {

// The path a multiline is drawn as, in its own coordinates: its start point, then its vertices
// in order, and the start point again when the multiline is closed, so that its last segment is
// drawn too.
std::vector<TGIS_Point3D> MultilinePath(const TGIS_Point3D& _start,
                                        std::span<const TGIS_Point3D> _vertices, bool _closed);

}  // namespace cad
