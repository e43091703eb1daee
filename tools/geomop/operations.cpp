/*
 * Answers one geomop request by looking its operation up in a table, checking the field count,
 * reading the shapes from WKT and running the table's function on them. The functions check the
 * kinds of shape they depend on, call the engine and turn the result into text. A null shape from
 * the engine is written as an empty collection, so aborted runs and overlays that are not built
 * must be told apart from it first. What cannot be answered leaves as a Refusal, or as whatever
 * exception the engine raises.
 */
#include "tools/geomop/operations.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/exception.h"
#include "geometry/finite_coordinates.h"
#include "geometry/topology.h"
#include "geometry/union_on_list.h"
#include "geometry/wkt_reader.h"
#include "shapes/shape.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_polygon.h"
#include "tools/geomop/relate_matrix.h"
#include "tools/geomop/validity.h"

namespace geomop {
namespace {

// What a request hands to an operation: the shapes read from its WKT fields and the text of
// its last field when the operation takes a number or a pattern there.
struct Operands {
  // Both shapes are borrowed from Answer, which owns them until the operation returns; b stays
  // null for operations on one shape.
  TGIS_Shape* a = nullptr;
  TGIS_Shape* b = nullptr;
  // Without such a field the view has a null data(); a field that is present but empty has a
  // non-null one, and Relate depends on the difference.
  std::string_view extra;
};

// How many fields follow the operation's name, beyond the shapes: none, one, or one or none.
enum class Extra { None, Required, Optional };

// One row of the table: `shapes` counts the leading WKT fields (1 or 2), and `run` is called only
// once the field count fits and the shapes have been read.
struct Operation {
  const char* name;
  int shapes;
  Extra extra;
  std::string (*run)(const Operands& _o);
};

// Stands for an engine result that is null or has no pieces, so an empty answer is still readable
// WKT.
constexpr const char* kEmpty = "GEOMETRYCOLLECTION EMPTY";

std::string Wkt(const std::unique_ptr<TGIS_Shape>& _shape) {
  return _shape ? _shape->ExportToWKT() : kEmpty;
}

std::string Bool(bool _value) { return _value ? "true" : "false"; }

// The kinds the overlays, relations, buffer and hull take.
void RequireSimple(const TGIS_Shape* _shape) {
  // Null passes: this checks the kind only, not that a shape is there.
  if (!_shape) return;
  switch (_shape->ShapeType()) {
    case gisShapeTypePoint:
    case gisShapeTypeMultiPoint:
    case gisShapeTypeArc:
    case gisShapeTypePolygon:
      return;
    default:
      throw Refusal("not a point, multipoint, line or polygon");
  }
}

// An operation cut short gave no answer, which is not an empty one.
void RequireFinished(const TGIS_Topology& _engine) {
  if (_engine.AbortReason() == gisTopologyAbortBudget)
    throw Refusal("the operation reached the bound of its passes");
  if (_engine.AbortReason() == gisTopologyAbortUser) throw Refusal("the operation was aborted");
}

int Dimension(const TGIS_Shape& _shape) {
  switch (_shape.ShapeType()) {
    case gisShapeTypePolygon:
      return 2;
    case gisShapeTypeArc:
      return 1;
    default:
      return 0;
  }
}

// The overlays of shapes of different dimensions that the engine does not build, giving
// nothing: unions and symmetrical differences. Nothing from them is no answer.
bool Built(const TGIS_Shape& _a, const TGIS_Shape& _b, TGIS_TopologyCombineType _type) {
  // For a polygon (2) and a line (1), a null intersection is a true empty answer, but a null union
  // means nothing was built. For two polygons a null result counts as empty whatever the overlay.
  return Dimension(_a) == Dimension(_b) || _type == gisTopologyCombineTypeIntersection ||
         _type == gisTopologyCombineTypeDifference;
}

std::string Overlay(const Operands& _o, TGIS_TopologyCombineType _type) {
  RequireSimple(_o.a);
  RequireSimple(_o.b);
  TGIS_Topology engine;
  std::unique_ptr<TGIS_Shape> result = engine.Combine(_o.a, _o.b, _type);
  // Must come before the result is looked at: an aborted run that left null would otherwise be
  // reported as an empty geometry or as a mismatch of dimensions.
  RequireFinished(engine);
  if (!result && !Built(*_o.a, *_o.b, _type))
    throw Refusal("the engine builds no such overlay of shapes of different dimensions");
  return Wkt(result);
}

std::string UnionList(const Operands& _o) {
  if (_o.a->ShapeType() != gisShapeTypeComplex)
    throw Refusal("unionlist takes a GEOMETRYCOLLECTION");
  // The pointers are borrowed from the collection, which stays alive in Answer throughout the
  // union.
  std::vector<TGIS_Shape*> members;
  for (const auto& member : static_cast<const TGIS_ShapeComplex&>(*_o.a).ComplexList()) {
    RequireSimple(member.get());
    members.push_back(member.get());
  }
  return Wkt(geometry::UnionOnList(members));
}

std::string Relate(const Operands& _o) {
  RequireSimple(_o.a);
  RequireSimple(_o.b);
  // Tests data() rather than empty(), so a line ending in a tab after the second shape is refused
  // as a bad pattern instead of being answered with the matrix.
  if (_o.extra.data()) {
    // Relate skips cells it does not know and ignores what follows the ninth: a typing error
    // would pass as a pattern that holds.
    const bool pattern = !_o.extra.empty() && _o.extra.size() <= 9 &&
                         _o.extra.find_first_not_of("TFtf*012") == std::string_view::npos;
    if (!pattern) throw Refusal("not a DE-9IM pattern: " + std::string(_o.extra.substr(0, 40)));
    return Bool(_o.a->Relate(_o.b, std::string(_o.extra)));
  }
  return RelateMatrix(*_o.a, *_o.b);
}

// The predicate is a template argument, so each instance is a plain function that fits the `run`
// pointer of the table without a wrapper for each relation.
template <bool (TGIS_Shape::*Predicate)(const TGIS_Shape*) const>
std::string Named(const Operands& _o) {
  RequireSimple(_o.a);
  RequireSimple(_o.b);
  return Bool((_o.a->*Predicate)(_o.b));
}

std::string Buffer(const Operands& _o) {
  RequireSimple(_o.a);
  const double distance = ReadNumber(_o.extra);
  // Only the magnitude is bounded, so negative distances go through to the engine; ReadNumber has
  // already refused infinities and NaN.
  if (std::fabs(distance) > geometry::kLargestCoordinate)
    throw Refusal("distance beyond the range the engine computes in");
  TGIS_Topology engine;
  std::unique_ptr<TGIS_Shape> result = engine.MakeBuffer(_o.a, distance);
  RequireFinished(engine);
  return Wkt(result);
}

std::string ConvexHull(const Operands& _o) {
  RequireSimple(_o.a);
  TGIS_Topology engine;
  std::unique_ptr<TGIS_Shape> hull = engine.ConvexHull(_o.a);
  return Wkt(hull);
}

std::string IsValid(const Operands& _o) { return ValidityAnswer(*_o.a); }

// There is no check of the kind here, unlike in the overlays, so a GEOMETRYCOLLECTION reaches the
// engine as well.
std::string MakeValid(const Operands& _o) {
  TGIS_Topology engine;
  std::unique_ptr<TGIS_Shape> fixed = engine.FixShapeCopy(_o.a);
  RequireFinished(engine);
  return Wkt(fixed);
}

std::string Split(const Operands& _o) {
  // The static_cast below relies on this check, since b is read from the request and may be of
  // another kind.
  if (_o.b->ShapeType() != gisShapeTypeArc) throw Refusal("split takes a line to cut along");
  TGIS_Topology engine;
  const std::unique_ptr<TGIS_Topology::ShapeList> pieces =
      engine.SplitByArc(_o.a, static_cast<TGIS_ShapeArc*>(_o.b));
  RequireFinished(engine);
  if (!pieces || pieces->empty()) return kEmpty;
  std::string text = "GEOMETRYCOLLECTION(";
  for (const auto& piece : *pieces) {
    // Compares addresses to find the first piece, so commas fall only between pieces: two pieces P
    // and Q give GEOMETRYCOLLECTION(P,Q).
    if (&piece != &pieces->front()) text += ',';
    text += piece->ExportToWKT();
  }
  return text + ')';
}

std::string Area(const Operands& _o) { return Number(_o.a->Area()); }
std::string Length(const Operands& _o) { return Number(_o.a->Length()); }

// The size must equal the number of rows. A spare element would hold a null name, which the search
// in Answer would compare with a string. Names are distinct, so the order of rows does not affect
// the answers.
constexpr std::array<Operation, 21> kOperations = {{
    {"union", 2, Extra::None,
     [](const Operands& o) { return Overlay(o, gisTopologyCombineTypeUnion); }},
    {"intersection", 2, Extra::None,
     [](const Operands& o) { return Overlay(o, gisTopologyCombineTypeIntersection); }},
    {"difference", 2, Extra::None,
     [](const Operands& o) { return Overlay(o, gisTopologyCombineTypeDifference); }},
    {"symdifference", 2, Extra::None,
     [](const Operands& o) { return Overlay(o, gisTopologyCombineTypeSymmetricalDifference); }},
    {"unionlist", 1, Extra::None, UnionList},
    {"relate", 2, Extra::Optional, Relate},
    {"equals", 2, Extra::None, Named<&TGIS_Shape::Equality>},
    {"disjoint", 2, Extra::None, Named<&TGIS_Shape::Disjoint>},
    {"intersects", 2, Extra::None, Named<&TGIS_Shape::Intersect>},
    {"touches", 2, Extra::None, Named<&TGIS_Shape::Touch>},
    {"crosses", 2, Extra::None, Named<&TGIS_Shape::Cross>},
    {"within", 2, Extra::None, Named<&TGIS_Shape::Within>},
    {"contains", 2, Extra::None, Named<&TGIS_Shape::Contains>},
    {"overlaps", 2, Extra::None, Named<&TGIS_Shape::Overlap>},
    {"buffer", 1, Extra::Required, Buffer},
    {"convexhull", 1, Extra::None, ConvexHull},
    {"isvalid", 1, Extra::None, IsValid},
    {"makevalid", 1, Extra::None, MakeValid},
    {"split", 2, Extra::None, Split},
    {"area", 1, Extra::None, Area},
    {"length", 1, Extra::None, Length},
}};

std::unique_ptr<TGIS_Shape> ReadShape(std::string_view _wkt) {
  // The reader's fault names where the text stops holding together.
  std::unique_ptr<TGIS_Shape> shape;
  // Stays empty when the reader returns null without raising, and the refusal then carries just
  // the start of the text.
  std::string fault;
  try {
    shape = GisCreateShapeFromWKT(_wkt, nullptr, {}, false, -1, nullptr);
  } catch (const EGIS_Exception& e) {
    fault = " (" + e.Message() + ")";
  }
  if (!shape) throw Refusal("not well-known text" + fault + ": " + std::string(_wkt.substr(0, 40)));
  // Checked on reading, so no operation starts on coordinates outside the engine's range,
  // whichever operand they come from.
  if (!geometry::HasComputableCoordinates(*shape))
    throw Refusal("coordinates beyond the range the engine computes in");
  return shape;
}

}  // namespace

std::string Answer(const Request& _request) {
  for (const Operation& op : kOperations) {
    if (_request.operation != op.name) continue;
    const std::size_t shapes = static_cast<std::size_t>(op.shapes);
    const std::size_t fields = _request.fields.size();
    // With Required, buffer (1 shape) needs exactly 2 fields; with Optional, relate (2 shapes)
    // takes 2 or 3; with None, area takes exactly 1. The indexing of the fields below relies on
    // this having passed.
    const bool fits = op.extra == Extra::None       ? fields == shapes
                      : op.extra == Extra::Required ? fields == shapes + 1
                                                    : fields == shapes || fields == shapes + 1;
    if (!fits) throw Refusal(std::string(op.name) + ": wrong number of fields");
    std::unique_ptr<TGIS_Shape> a = ReadShape(_request.fields[0]);
    std::unique_ptr<TGIS_Shape> b = shapes > 1 ? ReadShape(_request.fields[1]) : nullptr;
    Operands operands{a.get(), b.get(), {}};
    // The extra field follows the shapes: index 1 for buffer, index 2 for relate.
    if (fields > shapes) operands.extra = _request.fields[shapes];
    return op.run(operands);
  }
  throw Refusal("unknown operation: " + _request.operation.substr(0, 40));
}

std::string Usage() {
  return "usage: geomop < LINES\n"
         "  each line: OPERATION<TAB>WKT_A[<TAB>WKT_B][<TAB>NUMBER or PATTERN]; one answer line\n"
         "  for each (\"* * *\" when it cannot be answered, the reason on standard error)\n"
         "  union, intersection, difference, symdifference  A B  the result as WKT\n"
         "  unionlist         A     the union of the members of a GEOMETRYCOLLECTION\n"
         "  relate            A B   the DE-9IM matrix; with PATTERN: true or false\n"
         "  equals, disjoint, intersects, touches, crosses, within, contains, overlaps  A B\n"
         "  buffer            A DISTANCE\n"
         "  convexhull, makevalid   A   WKT\n"
         "  isvalid           A     true, or false and the first change a repair makes\n"
         "  split             A LINE  the parts as a GEOMETRYCOLLECTION\n"
         "  area, length      A     the number\n"
         "  exit status: 0 all lines answered, 1 some refused, 2 usage error\n";
}

}  // namespace geomop
