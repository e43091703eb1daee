/*
 * Builds the point list; without vertices it is the start point alone, or twice when closed.
 */
#include "formats/vector/cad_multiline.h"

namespace cad {

std::vector<TGIS_Point3D> MultilinePath(const TGIS_Point3D& _start,
                                        std::span<const TGIS_Point3D> _vertices, bool _closed) {
  std::vector<TGIS_Point3D> path;
  // Room for the start point and its closing repeat.
  path.reserve(_vertices.size() + 2);
  path.push_back(_start);
  path.insert(path.end(), _vertices.begin(), _vertices.end());
  if (_closed) path.push_back(_start);
  return path;
}

}  // namespace cad
