#pragma once

#include <vector>

#include "foundation/point.h"

namespace cad {

// One root of a multileader: the point its leader lines run to, the dogleg from there (a direction
// and a length), and its leader lines, each a list of vertices from the arrow's tip onwards.
struct MultileaderRoot {
  TGIS_Point3D Connection{};
  TGIS_Point3D DoglegDirection{};
  double DoglegLength = 0;
  std::vector<std::vector<TGIS_Point3D>> Lines;
};

// The parts a multileader's leaders are drawn as: each leader line through its vertices to its
// root's connection point, then, when the multileader draws doglegs, each root's dogleg from the
// connection point along its direction (of any length) for its length. A dogleg of no length or
// of no direction is not drawn.
std::vector<std::vector<TGIS_Point3D>> MultileaderParts(const std::vector<MultileaderRoot>& _roots,
                                                        bool _doglegs);

}  // namespace cad
