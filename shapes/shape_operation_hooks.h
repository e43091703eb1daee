#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/shared_types.h"

class TGIS_Shape;
class TGIS_PointList;

namespace shapes {

class ShapeLayer;

// The named spatial relations of the shapes.
enum class ShapeRelation { Equality, Disjoint, Intersect, Touch, Cross, Within, Contains, Overlap };

// The operations of the shapes that the geometry engine carries out. The engine sits above the
// shapes, so it fills this table once at start-up (geometry::InstallShapeOperations); an
// operation whose entry is empty raises "0001" instead of answering as if it had worked.
struct ShapeOperationHooks {
  // The shape as well-known text; the extended text of this system is the same text.
  std::string (*ExportToWKT)(const TGIS_Shape& _shape) = nullptr;
  // The shape as well-known binary (ISO, little-endian); the extended form is the same bytes.
  std::vector<std::uint8_t> (*ExportToWKB)(const TGIS_Shape& _shape) = nullptr;
  // The shape as a GeoJSON geometry object, and as a GML 3 fragment.
  std::string (*ExportToJSON)(const TGIS_Shape& _shape) = nullptr;
  std::string (*ExportToGML)(const TGIS_Shape& _shape) = nullptr;
  // The shape as a GeoMedia geometry blob, and its stored geometry as a byte array; each leaves
  // the array as it was for an empty shape (and the byte array for a complex shape).
  void (*ExportToGDO)(const TGIS_Shape& _shape, std::vector<std::uint8_t>& _gdo) = nullptr;
  void (*ExportToVAR)(const TGIS_Shape& _shape, std::vector<std::uint8_t>& _var) = nullptr;

  // The readers of the same forms: a new shape of the class that the input describes (a complex
  // shape for a collection) with uid -1 and the given layer, or null when the input holds no
  // geometry; malformed input raises the reader's error. The extended forms go to the same
  // readers.
  std::unique_ptr<TGIS_Shape> (*CreateFromWKT)(std::string_view _wkt, ShapeLayer* _layer) = nullptr;
  std::unique_ptr<TGIS_Shape> (*CreateFromWKB)(std::span<const std::uint8_t> _wkb,
                                               ShapeLayer* _layer) = nullptr;
  std::unique_ptr<TGIS_Shape> (*CreateFromJSON)(std::string_view _json,
                                                ShapeLayer* _layer) = nullptr;
  std::unique_ptr<TGIS_Shape> (*CreateFromGML)(std::string_view _gml, ShapeLayer* _layer) = nullptr;
  std::unique_ptr<TGIS_Shape> (*CreateFromGDO)(std::span<const std::uint8_t> _gdo,
                                               ShapeLayer* _layer) = nullptr;

  // Spatial relations: a DE-9IM pattern, a named relation (the engine's rules for a null
  // operand), and the points where two shapes cross or touch (null when none).
  bool (*Relate)(const TGIS_Shape* _shape, const TGIS_Shape* _other,
                 const std::string& _de9im) = nullptr;
  bool (*NamedRelation)(ShapeRelation _relation, const TGIS_Shape* _shape,
                        const TGIS_Shape* _other) = nullptr;
  std::unique_ptr<TGIS_PointList> (*GetCrossings)(const TGIS_Shape* _shape,
                                                  const TGIS_Shape* _other) = nullptr;

  // Overlays: the union, intersection, difference or symmetrical difference of two shapes as a
  // new shape, or null when nothing results.
  std::unique_ptr<TGIS_Shape> (*Combine)(const TGIS_Shape* _shape, const TGIS_Shape* _other,
                                         TGIS_TopologyCombineType _operation) = nullptr;

  // How the even-odd rule groups a polygon's rings, whatever their order and turn: for each
  // part the part number of the outer ring of its group (its own for an outer ring), -1 for a
  // part without points.
  std::vector<int> (*OuterRings)(const TGIS_Shape& _polygon) = nullptr;

  // The area of the region rings bound by the even-odd rule, whichever way and from whichever
  // vertex each runs, rings that cross themselves or each other too; every point finite.
  double (*EvenOddArea)(const std::vector<std::vector<TGIS_Point>>& _rings) = nullptr;

  // Loose edges chained end to end (ends within `_tolerance` meet) into the rings of a new,
  // repaired polygon of `_layer`; null when there are no edges.
  std::unique_ptr<TGIS_Shape> (*BuildPolygonFromEdges)(const std::vector<TGIS_Shape*>& _edges,
                                                       double _tolerance,
                                                       ShapeLayer* _layer) = nullptr;
};

// Replaces the whole table (an empty table removes every operation). Safe from any thread.
void SetShapeOperationHooks(const ShapeOperationHooks& _hooks);
// A copy of the installed table.
ShapeOperationHooks InstalledShapeOperationHooks();
// The outer ring of each part's group (the OuterRings entry). A polygon of one ring needs no
// engine; one of more raises "0001" while the engine is not installed.
std::vector<int> PolygonOuterRings(const TGIS_Shape& _polygon);
// The area of the region the rings bound by the even-odd rule (the EvenOddArea entry): 0 for
// rings without points, else "0001" while the engine is not installed (only it tells whether
// rings cross).
double EvenOddArea(const std::vector<std::vector<TGIS_Point>>& _rings);
// Raises "0001 Unimplemented feature" naming the operation whose hook is missing.
[[noreturn]] void RaiseShapeOperationMissing(const char* _operation);

}  // namespace shapes
