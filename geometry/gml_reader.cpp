/*
 * Turns a GML fragment into one new shape by walking its element tree. GisCreateShapeFromGML wraps
 * the text in a root element and gives the first node to a GmlReader. ReadGeometry finds the
 * handler for the element's name, lets it fill a temporary shape, then copies that into a shape of
 * the dimension read. Handlers of composite elements call ReadGeometry again one level deeper,
 * which bounds the recursion. The reader carries two values across these calls, the last
 * srsDimension met and the last ordinate count read, so the order of reading matters. Standard
 * exceptions leave as EGIS_Exception.
 */
#include "geometry/gml_reader.h"

#include <algorithm>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/point.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/tokenizer.h"
#include "geometry/arc_three_points.h"
#include "geometry/curve_pieces.h"
#include "platform/xml/document/xml_document.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

using platform::XmlNode;

// Geometry elements nest at most this deep: a hostile fragment cannot exhaust the stack.
constexpr int kMaxNesting = 64;
// Used for arcs and circles, which go through StrokeArc; arc strings are stroked by
// StrokeCircularString, which is not given this number.
constexpr int kSegmentsPerTurn = 45;
constexpr double kTwoPi = 2 * std::numbers::pi;
// Bound to the "gml" prefix by the wrapper element. Handlers are looked up by local name, so the
// namespace has no part in choosing one.
constexpr const char* kGmlNamespace = "http://www.opengis.net/gml";

// The shape class an element is read into. A value added here needs a case in Make, or
// ReadGeometry would use a null shape.
enum class Kind { Point, MultiPoint, Arc, Polygon, Complex };

bool IsBlank(char _c) { return _c == ' ' || _c == '\t' || _c == '\n' || _c == '\r'; }

// Empty tokens are dropped, so a run of delimiters counts as one: "1, 2" split at comma and blank
// gives "1" and "2". A missing number therefore leaves no gap: "1,,2" also gives two tokens, and
// the later numbers move up.
std::vector<std::string> Split(std::string_view _text, std::string_view _delims) {
  TGIS_Tokenizer tokenizer;
  tokenizer.Execute(_text, _delims);
  std::vector<std::string> tokens;
  for (const std::string& token : tokenizer.Result())
    if (!token.empty()) tokens.push_back(token);
  return tokens;
}

// The bounds keep the cast to int within range. Text that is no integer, or one outside them,
// raises, which ends the whole read.
int IntegerAttribute(const std::string& _value) {
  const auto value = foundation::TryTextToInt64(_value);
  if (!value || *value < -1000000 || *value > 1000000)
    throw std::runtime_error("'" + _value + "' is not a valid integer value");
  return static_cast<int>(*value);
}

// Counts other than 3 and 4 give XY, among them 0, the count when no coordinates were found.
TGIS_DimensionType DimensionOfCount(int _count) {
  return _count == 3 ? gisDimensionXYZ : _count == 4 ? gisDimensionXYZM : gisDimensionXY;
}

// Copies every part and point as stored, with no projection on either side.
void AppendStored(const TGIS_Shape& _from, TGIS_Shape& _to) {
  // Only the source is switched here. The target must be locked already, as ReadGeometry does for
  // the temporary shape a handler fills and for the result.
  const TGIS_Shape::LockSwitch stored(_from, gisLockInternal);
  for (int part = 0; part < _from.GetNumParts(); ++part) {
    _to.AddPart();
    for (int pos = 0; pos < _from.GetPartSize(part); ++pos)
      _to.AddPointUnconditional3D(_from.GetPoint3D(part, pos));
  }
}

// The points of every part as stored, one list a part.
std::vector<std::vector<TGIS_Point3D>> StoredPieces(const TGIS_Shape& _shape) {
  const TGIS_Shape::LockSwitch stored(_shape, gisLockInternal);
  // Sized by the parts, so a part without points still has its own empty list. Callers that take
  // front() need at least one part in the shape.
  std::vector<std::vector<TGIS_Point3D>> pieces(static_cast<std::size_t>(_shape.GetNumParts()));
  for (int part = 0; part < _shape.GetNumParts(); ++part)
    for (int pos = 0; pos < _shape.GetPartSize(part); ++pos)
      pieces[static_cast<std::size_t>(part)].push_back(_shape.GetPoint3D(part, pos));
  return pieces;
}

// One reader serves one GML text, because its counters carry over from element to element. The
// construction arguments go unchanged to each shape it makes, the temporary ones included.
class GmlReader {
 public:
  GmlReader(const TGIS_Shape* _source, const shapes::RecordBlocks& _ptr, bool _mapped, int _uid,
            shapes::ShapeLayer* _layer)
      : source(_source), blocks(_ptr), mapped(_mapped), uid(_uid), layer(_layer) {}

  // Null means "no geometry here" and is not an error: Append and the collection skip such a node,
  // while FillMultiSurface goes down into its children. Faults in a geometry that is known are
  // raised instead.
  std::unique_ptr<TGIS_Shape> ReadGeometry(const XmlNode& _node, int _depth) {
    if (_node.IsNull() || !_node.IsElement()) return nullptr;
    // The outermost geometry has depth 0, so depth 64 is still read and 65 raises.
    if (_depth > kMaxNesting)
      throw std::runtime_error("geometry elements nested deeper than " +
                               std::to_string(kMaxNesting) + " levels");
    // Stored before the name is looked up, so an element without a handler also sets the dimension
    // for the position lists read after it.
    if (const auto dimension = _node.Attribute("srsDimension"))
      srsDimension = IntegerAttribute(*dimension);
    const std::string_view name = _node.LocalName();
    const auto handler = Handler(name);
    if (!handler.second) return nullptr;

    // The dimension is known only once the coordinates have been read, so the temporary shape is
    // XYZM and can hold Z and M until then.
    std::unique_ptr<TGIS_Shape> temporary = Make(handler.first, gisDimensionXYZM);
    temporary->Lock(gisLockInternal);
    handler.second(*this, _node, *temporary, _depth);
    temporary->Unlock();

    // The count comes from the last coordinates read anywhere below this element: 3 makes the
    // result XYZ, 4 XYZM, and 0 or 2 XY.
    std::unique_ptr<TGIS_Shape> result = Make(handler.first, DimensionOfCount(ordinateCount));
    // A collection holds shapes rather than points of its own, so the point by point copy below
    // would not carry its members over.
    if (handler.first == Kind::Complex) {
      result->CopyGeometry(temporary.get());
      return result;
    }
    result->Lock(gisLockInternal);
    AppendStored(*temporary, *result);
    result->Unlock();
    return result;
  }

 private:
  using Fill = void (*)(GmlReader&, const XmlNode&, TGIS_Shape&, int);

  std::unique_ptr<TGIS_Shape> Make(Kind _kind, TGIS_DimensionType _dim) const {
    switch (_kind) {
      case Kind::Point:
        return std::make_unique<TGIS_ShapePoint>(source, blocks, mapped, uid, layer, _dim);
      case Kind::MultiPoint:
        return std::make_unique<TGIS_ShapeMultiPoint>(source, blocks, mapped, uid, layer, _dim);
      case Kind::Arc:
        return std::make_unique<TGIS_ShapeArc>(source, blocks, mapped, uid, layer, _dim);
      case Kind::Polygon:
        return std::make_unique<TGIS_ShapePolygon>(source, blocks, mapped, uid, layer, _dim);
      case Kind::Complex:
        return std::make_unique<TGIS_ShapeComplex>(source, blocks, mapped, uid, layer, _dim);
    }
    return nullptr;
  }

  // The comparison is exact and depends on case. For an unknown name the null filler is the signal
  // to the caller, and the Kind beside it means nothing.
  static std::pair<Kind, Fill> Handler(std::string_view _name) {
    struct Entry {
      const char* Name;
      Kind Made;
      Fill Filler;
    };
    // Each row ties a name to the class of the temporary shape and to its filler, and the two must
    // fit: FillCollection casts its shape to TGIS_ShapeComplex, so it may stand only beside
    // Kind::Complex. "LinearRing" has no row, since it is read only as a polygon's boundary, by
    // ReadRing.
    static const Entry kTable[] = {
        {"Polygon", Kind::Polygon, &GmlReader::FillPolygon},
        {"PolygonPatch", Kind::Polygon, &GmlReader::FillPolygon},
        {"Triangle", Kind::Polygon, &GmlReader::FillPolygon},
        {"Rectangle", Kind::Polygon, &GmlReader::FillPolygon},
        {"LineString", Kind::Arc, &GmlReader::FillCoordinates},
        {"LineStringSegment", Kind::Arc, &GmlReader::FillCoordinates},
        {"Arc", Kind::Arc, &GmlReader::FillArc},
        {"ArcString", Kind::Arc, &GmlReader::FillArcString},
        {"Circle", Kind::Arc, &GmlReader::FillCircle},
        {"PointType", Kind::Point, &GmlReader::FillPoint},
        {"Point", Kind::Point, &GmlReader::FillPoint},
        {"ConnectionPoint", Kind::Point, &GmlReader::FillPoint},
        {"BoxType", Kind::Polygon, &GmlReader::FillBox},
        {"Box", Kind::Polygon, &GmlReader::FillBox},
        {"MultiPolygon", Kind::Polygon, &GmlReader::FillMultiSurface},
        {"MultiSurface", Kind::Polygon, &GmlReader::FillMultiSurface},
        {"CompositeSurface", Kind::Polygon, &GmlReader::FillMultiSurface},
        {"MultiPoint", Kind::MultiPoint, &GmlReader::FillMultiPoint},
        {"MultiLineString", Kind::Arc, &GmlReader::FillMultiLineString},
        {"MultiCurve", Kind::Arc, &GmlReader::FillMultiCurve},
        {"Curve", Kind::Arc, &GmlReader::FillCurve},
        {"CompositeCurve", Kind::Arc, &GmlReader::FillCompositeCurve},
        {"MultiGeometry", Kind::Complex, &GmlReader::FillCollection},
        {"GeometryCollection", Kind::Complex, &GmlReader::FillCollection},
        {"Ring", Kind::Arc, &GmlReader::FillRing},
        {"directedEdge", Kind::Arc, &GmlReader::FillDirectedEdge},
        {"TopoCurve", Kind::Arc, &GmlReader::FillTopoCurve},
        {"Surface", Kind::Polygon, &GmlReader::FillSurface},
        {"TriangulatedSurface", Kind::Polygon, &GmlReader::FillTin},
        {"Tin", Kind::Polygon, &GmlReader::FillTin},
        {"Solid", Kind::Polygon, &GmlReader::FillSolid},
        {"OrientableSurface", Kind::Polygon, &GmlReader::FillOrientableSurface},
        {"SimplePolygon", Kind::Polygon, &GmlReader::FillCoordinates},
        {"SimpleRectangle", Kind::Polygon, &GmlReader::FillCoordinates},
        {"SimpleTriangle", Kind::Polygon, &GmlReader::FillCoordinates},
        {"SimpleMultiPoint", Kind::MultiPoint, &GmlReader::FillCoordinates},
    };
    for (const Entry& entry : kTable)
      if (_name == entry.Name) return {entry.Made, entry.Filler};
    return {Kind::Point, nullptr};
  }

  // Reading coordinates.

  static double Number(const std::string& _text) { return GisStrToFloatTolerant(_text); }

  // Adds the numbers in groups of the ordinate count (2 to 4 read; a count above 4 reads four).
  static void AddGroups(const std::vector<std::string>& _tokens, int _count, TGIS_Shape& _shape) {
    // The clamp covers counts that come straight from an srsDimension attribute: 1 reads pairs, 3
    // reads triples.
    const std::size_t group = static_cast<std::size_t>(std::clamp(_count, 2, 4));
    std::size_t i = 0;
    // With a count of 3, "1 2 3 4 5" gives one point, then raises for the two numbers left. A
    // single number left over ends the loop without an error.
    while (_tokens.size() - i >= 2) {
      // This check also keeps the reads at i + 2 and i + 3 below inside the list.
      if (_tokens.size() - i < group)
        throw std::runtime_error("the last coordinate group is incomplete");
      const double x = Number(_tokens[i]), y = Number(_tokens[i + 1]);
      if (_count < 3) {
        _shape.AddPoint({x, y});
      } else {
        const double z = Number(_tokens[i + 2]);
        const double m = group >= 4 ? Number(_tokens[i + 3]) : 0;
        _shape.AddPoint3D({x, y, z, m});
      }
      i += group;
    }
  }

  // Reads the element's coordinates into the shape's current part; the ordinate count.
  int ReadCoordinates(const XmlNode& _element, TGIS_Shape& _shape) {
    // Four notations are tried in the order coordinates, posList, pos, coord. The first one
    // present is used, even if its text is empty, and the others are then not looked at. Points go
    // into the shape's current part, so opening a part is left to the caller. A null element reads
    // as no coordinates, which lets callers pass the result of FindChild unchecked.
    if (_element.IsNull()) return 0;
    if (const XmlNode coordinates = _element.FindChild("coordinates"); !coordinates.IsNull()) {
      std::string text = coordinates.Text();
      // Leading blanks must go first, or the first blank found below would end an empty tuple.
      text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), IsBlank));
      int count = 2;
      // The ordinate count is taken from the first tuple. In "1,2,3 4,5,6" the text before the
      // first blank is "1,2,3", which gives 3. In "1 2 3, 4 5 6" that text is only "1", so the
      // part before the first comma is split at blanks instead and gives 3 as well.
      const std::size_t blank = std::find_if(text.begin(), text.end(), IsBlank) - text.begin();
      std::vector<std::string> first = Split(std::string_view(text).substr(0, blank), ",");
      if (first.size() < 2)
        first = Split(std::string_view(text).substr(0, std::min(text.find(','), text.size())),
                      " \t\r\n");
      if (first.size() > 2) count = static_cast<int>(std::min<std::size_t>(first.size(), 4));
      // Once the count is known, commas and blanks are equal separators: "1,2,3 4,5,6" becomes six
      // numbers and, with a count of 3, two points.
      AddGroups(Split(text, " ,\t\r\n"), count, _shape);
      return count;
    }
    if (const XmlNode posList = _element.FindChild("posList"); !posList.IsNull()) {
      // The list's own srsDimension comes first, then the last one met on a geometry element, then
      // 2.
      int count = 2;
      if (const auto own = posList.Attribute("srsDimension")) count = IntegerAttribute(*own);
      else if (srsDimension > 0) count = srsDimension;
      AddGroups(Split(posList.Text(), " ,\t\r\n"), count, _shape);
      return count;
    }
    const std::vector<XmlNode> positions = _element.ChildrenNamed("pos");
    if (!positions.empty()) {
      // Each "pos" is measured by itself, so 2 and 3 ordinates may be mixed. The last one that
      // gave a point sets the count, and a "pos" with fewer than two numbers adds nothing.
      int count = 0;
      for (const XmlNode& pos : positions) {
        const std::vector<std::string> t = Split(pos.Text(), " ,\t\r\n");
        if (t.size() == 2) {
          _shape.AddPoint({Number(t[0]), Number(t[1])});
          count = 2;
        } else if (t.size() >= 3) {
          _shape.AddPoint3D(
              {Number(t[0]), Number(t[1]), Number(t[2]), t.size() >= 4 ? Number(t[3]) : 0});
          count = static_cast<int>(std::min<std::size_t>(t.size(), 4));
        }
      }
      return count;
    }
    int count = 0;
    for (const XmlNode& coord : _element.ChildrenNamed("coord")) {
      const XmlNode x = coord.FindChild("X"), y = coord.FindChild("Y"), z = coord.FindChild("Z");
      // X and Y are both required; a "coord" lacking either adds no point and leaves the count as
      // it was.
      if (x.IsNull() || y.IsNull()) continue;
      if (z.IsNull()) {
        _shape.AddPoint({Number(x.Text()), Number(y.Text())});
        count = 2;
      } else {
        _shape.AddPoint3D({Number(x.Text()), Number(y.Text()), Number(z.Text()), 0});
        count = 3;
      }
    }
    return count;
  }

  // A new part holding the element's coordinates.
  void Coordinates(const XmlNode& _element, TGIS_Shape& _shape) {
    // The part is added even if the element is null or has no coordinates. FillArcString depends
    // on it when it takes the first piece.
    _shape.AddPart();
    ordinateCount = ReadCoordinates(_element, _shape);
  }

  // Reads the node as a geometry and appends its parts.
  void Append(const XmlNode& _node, TGIS_Shape& _shape, int _depth) {
    // Each part read becomes a part of the target. A node that is no geometry adds nothing.
    if (const auto shape = ReadGeometry(_node, _depth + 1)) AppendStored(*shape, _shape);
  }

  void AppendChildrenNamed(const XmlNode& _parent, std::initializer_list<const char*> _names,
                           TGIS_Shape& _shape, int _depth) {
    // A null parent is accepted, so callers can pass on what FindFirstOf returns without a test.
    if (_parent.IsNull()) return;
    for (const XmlNode& child : _parent.ChildElements()) {
      if (std::any_of(_names.begin(), _names.end(),
                      [&](const char* _name) { return child.IsNamed(_name); }))
        Append(child, _shape, _depth);
    }
  }

  void AppendAllChildren(const XmlNode& _parent, TGIS_Shape& _shape, int _depth) {
    if (_parent.IsNull()) return;
    for (const XmlNode& child : _parent.ChildElements()) Append(child, _shape, _depth);
  }

  // The order of the names decides, not the order in the document: with "patches" named first, it
  // is taken even if "trianglePatches" stands before it. The result is a null node when none is
  // found.
  static XmlNode FindFirstOf(const XmlNode& _parent, std::initializer_list<const char*> _names) {
    for (const char* name : _names)
      if (const XmlNode found = _parent.FindChild(name); !found.IsNull()) return found;
    return {};
  }

  // Handlers: each fills the temporary shape of its element.

  static void FillCoordinates(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int) {
    _r.Coordinates(_e, _s);
  }

  // A point's part holds its one point from the start, at 0, 0 until one is read: the point is
  // made by the coordinates alone, so that an element without them (<gml:pos></gml:pos>, as OGR
  // writes an empty point in a collection) is an empty point.
  static void FillPoint(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int) {
    _r.ordinateCount = _r.ReadCoordinates(_e, _s);
  }

  // A ring of the polygon: the coordinates of its "LinearRing", or else its first child node
  // read as a geometry.
  void ReadRing(const XmlNode& _boundary, TGIS_Shape& _s, int _depth) {
    // The numbers of a "LinearRing" go into the part FillPolygon has just opened, whereas Append
    // starts a part for each part it copies.
    if (const XmlNode ring = _boundary.FindChild("LinearRing"); !ring.IsNull())
      ordinateCount = ReadCoordinates(ring, _s);
    else
      Append(_boundary.FirstChild(), _s, _depth);
  }

  // The outer ring is read first wherever it stands among the children, so that it comes before
  // the holes. Both pairs of names are accepted: outerBoundaryIs and innerBoundaryIs of GML 2,
  // exterior and interior of GML 3.
  static void FillPolygon(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int _depth) {
    _s.AddPart();
    if (const XmlNode exterior = FindFirstOf(_e, {"outerBoundaryIs", "exterior"});
        !exterior.IsNull())
      _r.ReadRing(exterior, _s, _depth);
    for (const XmlNode& child : _e.ChildElements()) {
      if (!child.IsNamed("innerBoundaryIs") && !child.IsNamed("interior")) continue;
      _s.AddPart();
      _r.ReadRing(child, _s, _depth);
    }
  }

  // The first three points as read, as X and Y; false when there are fewer.
  static bool ThreePoints(const TGIS_Shape& _s, TGIS_Point (&_p)[3]) {
    if (_s.GetNumParts() == 0 || _s.GetPartSize(0) < 3) return false;
    for (int i = 0; i < 3; ++i) _p[i] = _s.GetPoint(0, i);
    return true;
  }

  // A stroked arc starts and ends where its text does: the ends computed from the centre lie a
  // few units in the last place off, and the next piece of a curve must start where it ends.
  static void PinEnds(TGIS_Shape& _s, const TGIS_Point& _first, const TGIS_Point& _last) {
    // The points are taken out, changed and added again to the emptied shape. Only X and Y of the
    // two ends change; Z and M stay as stroked. The shape must have a first part with points in
    // it.
    std::vector<TGIS_Point3D> points = StoredPieces(_s).front();
    points.front().X = _first.X;
    points.front().Y = _first.Y;
    points.back().X = _last.X;
    points.back().Y = _last.Y;
    _s.Reset();
    _s.AddPart();
    for (const TGIS_Point3D& p : points) _s.AddPointUnconditional3D(p);
  }

  static void FillArc(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int) {
    _r.Coordinates(_e, _s);
    TGIS_Point p[3];
    TGIS_Point centre{};
    double radius = 0, start = 0, stop = 0;
    // With fewer than three points, or three that give no arc, the points stay as read and the
    // result is a plain line through them.
    if (!ThreePoints(_s, p) || !GisArcFromThreePoints(p[0], p[1], p[2], centre, radius, start, stop))
      return;
    _s.Reset();
    // For the points 0,0 1,1 2,0 the centre is 1,0 and the radius 1. The control points were
    // copied to p before the reset, so PinEnds can still set the ends to exactly 0,0 and 2,0. The
    // centre is given Z and M of 0.
    _s.StrokeArc({centre.X, centre.Y, 0, 0}, radius, radius, start, stop, 0, kSegmentsPerTurn);
    PinEnds(_s, p[0], p[2]);
  }

  // Arcs of three points sharing their ends, as the well-known text reader strokes the same
  // circular string; a count of points no such string has is refused, as OGR refuses it.
  static void FillArcString(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int) {
    _r.Coordinates(_e, _s);
    const std::vector<TGIS_Point3D> controls = StoredPieces(_s).front();
    // An arc string without points is an empty line, so it leaves before the count is checked and
    // is not refused.
    if (controls.empty()) return;
    if (!geometry::IsCircularStringCount(controls.size()))
      throw std::runtime_error("an arc string of " + std::to_string(controls.size()) + " points");
    _s.Reset();
    _s.AddPart();
    for (const TGIS_Point3D& p : geometry::StrokeCircularString(controls))
      _s.AddPointUnconditional3D(p);
  }

  // The whole circle through the three points, from the first point onwards in the sense that
  // runs through the second.
  static void FillCircle(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int) {
    _r.Coordinates(_e, _s);
    TGIS_Point p[3];
    TGIS_Point centre{};
    double radius = 0, start = 0, stop = 0;
    if (!ThreePoints(_s, p) || !GisArcFromThreePoints(p[0], p[1], p[2], centre, radius, start, stop))
      return;
    _s.Reset();
    // The sign of the sweep is kept and its length made a full turn: a start of pi and a stop of 0
    // run down to pi - 2 pi = -pi.
    _s.StrokeArc({centre.X, centre.Y, 0, 0}, radius, radius, start,
                 stop >= start ? start + kTwoPi : start - kTwoPi, 0, kSegmentsPerTurn);
    // Both ends are set to the first point, so the circle closes exactly.
    PinEnds(_s, p[0], p[0]);
  }

  // The two points read are opposite corners: 0,0 and 2,1 become the closed ring 0,0 2,0 2,1 0,1
  // 0,0. Only the second corner keeps its own Z, the others take the first one's, and M is 0. With
  // fewer than two points the shape stays as read.
  static void FillBox(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int) {
    _r.Coordinates(_e, _s);
    if (_s.GetNumParts() == 0 || _s.GetPartSize(0) < 2) return;
    const TGIS_Point3D p = _s.GetPoint3D(0, 0), q = _s.GetPoint3D(0, 1);
    _s.Reset();
    _s.AddPart();
    for (const TGIS_Point3D& corner :
         {TGIS_Point3D{p.X, p.Y, p.Z, 0}, TGIS_Point3D{q.X, p.Y, p.Z, 0},
          TGIS_Point3D{q.X, q.Y, q.Z, 0}, TGIS_Point3D{p.X, q.Y, p.Z, 0},
          TGIS_Point3D{p.X, p.Y, p.Z, 0}})
      _s.AddPointUnconditional3D(corner);
  }

  // Members: each child that is a geometry is appended; at the first child that is none, the
  // walk goes on with that child's own children instead of its siblings.
  static void FillMultiSurface(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int _depth) {
    for (const XmlNode& member : _e.ChildElements()) {
      if (!member.IsNamed("polygonMember") && !member.IsNamed("surfaceMember") &&
          !member.IsNamed("surfaceMembers"))
        continue;
      std::vector<XmlNode> list = member.ChildElements();
      int level = 0;
      // The index moves on only after a geometry; going down a level replaces the list and starts
      // again at 0.
      for (std::size_t i = 0; i < list.size();) {
        if (auto shape = _r.ReadGeometry(list[i], _depth + 1 + level)) {
          AppendStored(*shape, _s);
          ++i;
          continue;
        }
        // A childless element that is no geometry gives an empty list here, which ends the walk
        // for this member.
        list = list[i].ChildElements();
        i = 0;
        // Levels gone down inside a member count as nesting, so wrapper elements use up the depth
        // limit too.
        ++level;
      }
    }
  }

  // Points are read directly from the "Point" elements and not through ReadGeometry, so the depth
  // is not needed and an srsDimension on such an element is not picked up.
  static void FillMultiPoint(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int) {
    for (const XmlNode& child : _e.ChildElements()) {
      if (child.IsNamed("pointMember")) {
        _r.Coordinates(child.FindChild("Point"), _s);
      } else if (child.IsNamed("pointMembers")) {
        for (const XmlNode& point : child.ChildElements()) {
          _s.AddPart();
          if (point.IsNamed("Point")) _r.ordinateCount = _r.ReadCoordinates(point, _s);
        }
      }
    }
  }

  // Only "LineString" children give coordinates; each one goes into a part of its own.
  static void FillMultiLineString(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int) {
    for (const XmlNode& member : _e.ChildrenNamed("lineStringMember")) {
      for (const XmlNode& line : member.ChildElements()) {
        _s.AddPart();
        if (line.IsNamed("LineString")) _r.ordinateCount = _r.ReadCoordinates(line, _s);
      }
    }
  }

  // The members stay separate parts and may lie apart, unlike the pieces of a composite curve,
  // which JoinPieces must be able to connect.
  static void FillMultiCurve(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int _depth) {
    _s.AddPart();
    for (const XmlNode& member : _e.ChildElements())
      if (member.IsNamed("curveMember") || member.IsNamed("curveMembers"))
        _r.AppendAllChildren(member, _s, _depth);
  }

  // A curve's pieces in order, joined into one part as the well-known text reader joins a
  // compound curve's (geometry/curve_pieces.h): a piece that does not start where the curve
  // ends is refused, as OGR refuses it, rather than bridged or made a part of its own.
  void JoinPieces(const std::vector<XmlNode>& _pieces, TGIS_Shape& _s, int _depth) {
    // The line is gathered here first and added as one part at the end. Nodes that are no geometry
    // are passed over, and without any piece the part stays empty. A gap raises and so ends the
    // whole read, not just this curve.
    std::vector<TGIS_Point3D> curve;
    for (const XmlNode& node : _pieces)
      if (const auto piece = ReadGeometry(node, _depth + 1))
        for (std::vector<TGIS_Point3D>& points : StoredPieces(*piece))
          if (!geometry::AppendCurvePiece(curve, std::move(points)))
            throw std::runtime_error("the pieces of a curve do not join");
    _s.AddPart();
    for (const TGIS_Point3D& p : curve) _s.AddPointUnconditional3D(p);
  }

  // The children of the named children of an element, in order.
  static std::vector<XmlNode> ChildrenOf(const XmlNode& _parent,
                                         std::initializer_list<const char*> _names) {
    // Grandchildren are taken whatever their name; JoinPieces drops those that ReadGeometry does
    // not know.
    std::vector<XmlNode> found;
    if (_parent.IsNull()) return found;
    for (const XmlNode& child : _parent.ChildElements())
      if (std::any_of(_names.begin(), _names.end(),
                      [&](const char* _name) { return child.IsNamed(_name); }))
        for (const XmlNode& grandchild : child.ChildElements()) found.push_back(grandchild);
    return found;
  }

  // Segments of other kinds are passed over. If the pieces before and after such a segment do not
  // meet, JoinPieces raises instead of returning a curve with a gap.
  static void FillCurve(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int _depth) {
    std::vector<XmlNode> segments;
    if (const XmlNode list = _e.FindChild("segments"); !list.IsNull())
      for (const XmlNode& segment : list.ChildElements())
        if (segment.IsNamed("LineStringSegment") || segment.IsNamed("Arc") ||
            segment.IsNamed("Circle") || segment.IsNamed("ArcString"))
          segments.push_back(segment);
    _r.JoinPieces(segments, _s, _depth);
  }

  static void FillCompositeCurve(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int _depth) {
    _r.JoinPieces(ChildrenOf(_e, {"curveMember"}), _s, _depth);
  }

  static void FillCollection(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int _depth) {
    auto& complex = static_cast<TGIS_ShapeComplex&>(_s);
    // A member keeps its own class and dimension, because each child is read into a shape of its
    // own; children that are no geometry are left out.
    for (const XmlNode& member : _e.ChildrenNamed("geometryMember"))
      for (const XmlNode& child : member.ChildElements())
        if (auto shape = _r.ReadGeometry(child, _depth + 1)) complex.AddShape(std::move(shape));
  }

  // The members of a ring are stretches of one closed line, each starting where the one before
  // it ends: all are read, into one part. As parts of their own each stretch would close into a
  // ring, and past the first they were lost.
  static void FillRing(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int _depth) {
    _r.JoinPieces(ChildrenOf(_e, {"curveMember"}), _s, _depth);
  }

  // A missing "Edge", "curveProperty" or curve is no error and leaves the shape without points. If
  // both kinds of curve are present, "LineString" is taken.
  static void FillDirectedEdge(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int _depth) {
    _s.AddPart();
    const XmlNode edge = _e.FindChild("Edge");
    if (edge.IsNull()) return;
    const XmlNode property = edge.FindChild("curveProperty");
    if (property.IsNull()) return;
    const XmlNode curve = FindFirstOf(property, {"LineString", "Curve"});
    if (!curve.IsNull()) _r.Append(curve, _s, _depth);
  }

  static void FillTopoCurve(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int _depth) {
    _r.AppendChildrenNamed(_e, {"directedEdge"}, _s, _depth);
  }

  // The rings of all patches found become parts of one polygon, in document order. Only the first
  // patch list found is read; without one, nothing is added.
  static void FillSurface(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int _depth) {
    _r.AppendChildrenNamed(FindFirstOf(_e, {"patches", "polygonPatches", "trianglePatches"}),
                           {"PolygonPatch", "Triangle", "Rectangle"}, _s, _depth);
  }

  // Here "trianglePatches" goes before "patches", and only triangles are taken from the list.
  static void FillTin(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int _depth) {
    _r.AppendChildrenNamed(FindFirstOf(_e, {"trianglePatches", "patches"}), {"Triangle"}, _s,
                           _depth);
  }

  // Only the outer shell is read; its surfaces are appended as parts of one polygon.
  static void FillSolid(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s, int _depth) {
    _r.AppendAllChildren(_e.FindChild("exterior"), _s, _depth);
  }

  static void FillOrientableSurface(GmlReader& _r, const XmlNode& _e, TGIS_Shape& _s,
                                    int _depth) {
    _r.AppendAllChildren(_e.FindChild("baseSurface"), _s, _depth);
  }

  const TGIS_Shape* source;
  // Held by reference, so the blocks passed to the constructor must outlive the reader.
  const shapes::RecordBlocks& blocks;
  bool mapped;
  int uid;
  shapes::ShapeLayer* layer;
  // The last "srsDimension" met on a geometry element; never reset within one read.
  int srsDimension = 0;
  // The count of ordinates of the last coordinates read.
  int ordinateCount = 0;
};

}  // namespace

std::unique_ptr<TGIS_Shape> GisCreateShapeFromGML(std::string_view _gml,
                                                  const TGIS_Shape* _source,
                                                  const shapes::RecordBlocks& _ptr, bool _mapped,
                                                  int _uid, shapes::ShapeLayer* _layer) {
  try {
    platform::XmlDocument document;
    // The wrapper declares the "gml" prefix, so a fragment that uses it without a declaration of
    // its own still parses. The text must not bring an XML declaration, which XML allows only at
    // the very start of a document.
    std::string wrapped = std::string("<qzrGML xmlns:gml=\"") + kGmlNamespace + "\">";
    wrapped += _gml;
    wrapped += "</qzrGML>";
    document.LoadFromXML(wrapped);
    GmlReader reader(_source, _ptr, _mapped, _uid, _layer);
    // Only the first node under the wrapper is read. An empty fragment gives a null shape, as does
    // a first node that is no known geometry, and whatever follows the first geometry is ignored.
    return reader.ReadGeometry(document.DocumentElement().FirstChild(), 0);
  } catch (const std::exception& e) {
    // Parser faults and the runtime errors raised by the reader end here under one message, with
    // the caught exception passed along.
    throw EGIS_Exception(GisResourceText(gisRsErrUnsupportedGml), "", 0, e);
  }
}
