#pragma once

#include <memory>

class TGIS_Shape;
class TGIS_CSCoordinateSystem;

namespace geometry {

// A copy of a point, multipoint, line, polygon or complex shape (member by member) with every
// point converted from `_source` into `_target`, after the active rectification of the shape's
// layer: TGIS_Shape::CreateCopyCS into no layer. The copy keeps the uid and dimension. A copy into
// the same system does not convert. Null for a null argument or another kind; "0207" when a
// point does not convert. The shape's lock level is the same afterwards on every path.
std::unique_ptr<TGIS_Shape> GisCreateShapeCopyCS(const TGIS_Shape* _shape,
                                                 TGIS_CSCoordinateSystem* _source,
                                                 TGIS_CSCoordinateSystem* _target);

}  // namespace geometry
