#pragma once

#include <QVector3D>
#include <array>
#include <optional>
#include <vector>

namespace view3d {

// The triangles (positions within `_ring`) that fill a flat ring of points in space, by cutting
// off ears in the ring's own plane; a closing point that repeats the first is left out. Nothing
// when the ring bounds no area (fewer than three distinct points, all on one line) or crosses
// itself so that no ear can be cut.
std::optional<std::vector<std::array<int, 3>>> TriangulateRing(const std::vector<QVector3D>& _ring);

}  // namespace view3d
