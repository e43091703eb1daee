#pragma once

#include <QVector3D>
#include <array>
#include <optional>
#include <vector>

namespace view3d {

// The triangles that fill a flat face in space: its outer ring first, then its holes, each a
// ring of points whose closing point (a repeat of the first) is left out. Corners are numbered
// through the rings in turn, without the closing points. The holes are joined to the outer ring
// by cuts and the result filled by cutting off ears in the face's own plane. Nothing when the
// outer ring bounds no area (fewer than three distinct points, all on one line) or the rings
// cross so that no ear can be cut.
std::optional<std::vector<std::array<int, 3>>> TriangulateFace(
    const std::vector<std::vector<QVector3D>>& _rings);

}  // namespace view3d
