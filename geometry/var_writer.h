#pragma once

#include <cstdint>
#include <vector>

class TGIS_Shape;
class TGIS_ShapeArc;
class TGIS_ShapeComplex;
class TGIS_ShapeMultiPatch;
class TGIS_ShapeMultiPoint;
class TGIS_ShapePoint;
class TGIS_ShapePolygon;

// The stored geometry of a shape as a byte array, laid out as the content of a shapefile record
// after its shape-type word: the parts block (box, counts, part starts), the multipatch part
// types, the X, Y pairs, then the Z block (Z range and values) and the M block (M range and
// values) by the dimension; an XYZ shape follows its Z block with an M block of zeros. A point is
// X, Y and its stored Z and M by the dimension (an XYZ point ends with a zero in the place of M).
// The array carries neither class nor dimension: only a shape of the same class and dimension
// reads it back. Each writer replaces `_var` unless the shape is empty; a complex shape has no
// array form and never touches it.
void GisExportPointToVAR(const TGIS_ShapePoint& _shape, std::vector<std::uint8_t>& _var);
void GisExportMultiPointToVAR(const TGIS_ShapeMultiPoint& _shape, std::vector<std::uint8_t>& _var);
void GisExportArcToVAR(const TGIS_ShapeArc& _shape, std::vector<std::uint8_t>& _var);
void GisExportPolygonToVAR(const TGIS_ShapePolygon& _shape, std::vector<std::uint8_t>& _var);
void GisExportMultiPatchToVAR(const TGIS_ShapeMultiPatch& _shape, std::vector<std::uint8_t>& _var);
void GisExportComplexToVAR(const TGIS_ShapeComplex& _shape, std::vector<std::uint8_t>& _var);

namespace geometry {

// The routine of the shape's class; "0010" for a shape of no class above.
void ExportShapeToVAR(const TGIS_Shape& _shape, std::vector<std::uint8_t>& _var);

}  // namespace geometry
