#pragma once

// Built-in rows of the datum-transformation registry: the argument lists of
// its Add, in registration order. Values are ready for computation:
// translations and pivot coordinates in metres, rotations in radians (signs of
// the row's own method), the scale as a difference from 1 (ppm * 1e-6); for the
// geographic-offset methods 9618/9619, a = latitude and b = longitude offset in
// radians and c = height offset in metres. Parameters a method does not use are 0.

#include <cstdint>
#include <span>
#include <string_view>

namespace registry {

struct TransformRow {
  std::int32_t epsg;
  std::string_view wkt;    // "SOURCE_to_TARGET_#N"; the registry folds it
  std::int32_t method;     // 9603, 9606, 9607, 9618, 9619 or 9636
  std::int32_t ellipsoid;  // ellipsoid of the source datum
  std::int32_t number;     // variant
  std::int32_t area;       // area-of-use code
  double a, b, c;          // translations (m) or lat/lon (rad) and height (m) offsets
  double d, e, f;          // rotations (rad)
  double g;                // scale difference
  double h, i, j;          // pivot point (m)
};

// 772 EPSG transformations, codes 1024 to 15999, ascending.
extern const std::span<const TransformRow> kEpsgTransformRows;

// 22 ESRI-defined transformations, codes 901109 to 901166, ascending.
extern const std::span<const TransformRow> kEsriTransformRows;

}  // namespace registry
