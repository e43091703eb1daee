/*
 * Copies each root's leader lines into new polylines in one pass and adds the doglegs in a second,
 * so the leading parts are the same with or without doglegs.
 */
#include "formats/vector/cad_multileader.h"

#include <cmath>

namespace cad {

std::vector<std::vector<TGIS_Point3D>> MultileaderParts(const std::vector<MultileaderRoot>& _roots,
                                                        bool _doglegs) {
  std::vector<std::vector<TGIS_Point3D>> parts;
  for (const MultileaderRoot& root : _roots)
    for (const std::vector<TGIS_Point3D>& line : root.Lines) {
      if (line.empty()) continue;
      parts.push_back(line);
      parts.back().push_back(root.Connection);
    }
  if (!_doglegs) return parts;
  for (const MultileaderRoot& root : _roots) {
    const TGIS_Point3D& d = root.DoglegDirection;
    const double length = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
    if (length == 0 || root.DoglegLength == 0 || !std::isfinite(length)) continue;
    // Dividing by the length here saves normalising the direction: direction (0, 2, 0) with
    // DoglegLength 5 gives k = 2.5 and an end 5 along Y.
    const double k = root.DoglegLength / length;
    const TGIS_Point3D& c = root.Connection;
    parts.push_back({c, {c.X + d.X * k, c.Y + d.Y * k, c.Z + d.Z * k, 0}});
  }
  return parts;
}

}  // namespace cad
