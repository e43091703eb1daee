#pragma once

#include <array>
#include <functional>
#include <vector>

#include "foundation/shared_types.h"

class TGIS_Shape;

namespace shapes {

// A multipatch's parts read as faces, the way the interchange peers read the shapefile
// multipatch: every triangle strip, fan or triangle part is a surface of triangles; the ring
// parts make polygons, an outer or first ring (or a ring with no polygon open) starting one and
// the inner and plain rings after it becoming its holes. A triangle part closes the polygon
// before it, so a ring after it starts a new one.
struct MultiPatchFaces {
  // The triangles of one triangle part, each the positions of its corners within the part.
  struct Surface {
    int part = 0;
    std::vector<std::array<int, 3>> triangles;
  };
  // The surfaces in part order; a part too short for a triangle gives a surface without any.
  std::vector<Surface> surfaces;
  // The polygons in part order, each its ring parts, the outer ring first.
  std::vector<std::vector<int>> polygons;
};

// The faces of a shape's parts by their part types; parts without points are left out.
MultiPatchFaces ReadMultiPatchFaces(const TGIS_Shape& _shape);
// The same over `_parts` parts whose point counts and types are given apart from a shape, for a
// reader that drops points before it builds the faces.
MultiPatchFaces ReadMultiPatchFaces(int _parts, const std::function<int(int)>& _partSize,
                                    const std::function<TGIS_PartType(int)>& _partType);

}  // namespace shapes
