#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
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

// The kind of a multipatch part by the code stored for it, as the peers read the code: its low
// four bits name the kind (writers keep flags above them); the codes 7 to 15 there name none, and
// such a part is no face (nothing when so).
std::optional<TGIS_PartType> MultiPatchPartKind(std::int32_t _code);
// The code a shape stores for a part: the ring's when it stores none.
std::int32_t StoredPartCode(const TGIS_Shape& _shape, int _part);

// The faces of a shape's parts by their stored codes; parts without points, and parts of no
// kind, are left out.
MultiPatchFaces ReadMultiPatchFaces(const TGIS_Shape& _shape);
// The same over `_parts` parts whose point counts and stored codes are given apart from a shape,
// for a reader that drops points before it builds the faces.
MultiPatchFaces ReadMultiPatchFaces(int _parts, const std::function<int(int)>& _partSize,
                                    const std::function<std::int32_t(int)>& _partCode);

}  // namespace shapes
