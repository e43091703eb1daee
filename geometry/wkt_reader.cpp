#include "geometry/wkt_reader.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "geometry/curve_pieces.h"
#include "geometry/geometry_parse_error.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

// Collections, compound curves and curve bodies nest at most this deep: a hostile text cannot
// exhaust the stack.
constexpr int kMaxNesting = 64;

// A fault at a 0-based byte offset; turned into "0139" once, at the entry.
struct ParseFault {
  std::size_t Offset;
};

enum class ShapeKind { Point, MultiPoint, Arc, Polygon, Complex };
enum class Body { PointList, ListOfPointLists, ListOfListsOfPointLists, Collection,
                  CircularString, CompoundCurve, CurveBody };

struct Keyword {
  const char* Name;
  ShapeKind Kind;
  Body Read;
};

constexpr Keyword kKeywords[] = {
    {"POINT", ShapeKind::Point, Body::PointList},
    {"MULTIPOINT", ShapeKind::MultiPoint, Body::PointList},
    {"LINESTRING", ShapeKind::Arc, Body::PointList},
    {"MULTILINESTRING", ShapeKind::Arc, Body::ListOfPointLists},
    {"POLYGON", ShapeKind::Polygon, Body::ListOfPointLists},
    {"MULTIPOLYGON", ShapeKind::Polygon, Body::ListOfListsOfPointLists},
    {"GEOMETRYCOLLECTION", ShapeKind::Complex, Body::Collection},
    {"CIRCULARSTRING", ShapeKind::Arc, Body::CircularString},
    {"COMPOUNDCURVE", ShapeKind::Arc, Body::CompoundCurve},
    {"CURVEPOLYGON", ShapeKind::Polygon, Body::CurveBody},
    {"MULTISURFACE", ShapeKind::Polygon, Body::CurveBody},
    {"MULTICURVE", ShapeKind::Arc, Body::CurveBody},
};

struct DimensionTag {
  const char* Suffix;
  TGIS_DimensionType Dimension;
};

constexpr DimensionTag kTags[] = {{"", gisDimensionUnknown},
                                  {"Z", gisDimensionXYZ},
                                  {"M", gisDimensionXYM},
                                  {"ZM", gisDimensionXYZM}};

bool IsBlank(char _c) { return _c == '\t' || _c == '\n' || _c == '\r' || _c == ' ' || _c == ';'; }
bool EndsWord(char _c) {
  // A ")" ends a word too, so that an EMPTY member closes its collection.
  return _c == '\t' || _c == '\n' || _c == '\r' || _c == ' ' || _c == '(' || _c == ',' ||
         _c == '=' || _c == ')';
}
bool EndsNumber(char _c) {
  return _c == '\t' || _c == '\n' || _c == '\r' || _c == ' ' || _c == ')' || _c == ',' || _c == ';';
}
bool EndsValues(char _c) { return _c == ')' || _c == ','; }

TGIS_DimensionType DimensionOfCount(int _count) {
  return _count == 2 ? gisDimensionXY : _count == 3 ? gisDimensionXYZ : gisDimensionXYZM;
}

class WktReader {
 public:
  WktReader(std::string_view _text, const TGIS_Shape* _source, const shapes::RecordBlocks& _ptr,
            bool _mapped, int _uid, shapes::ShapeLayer* _layer)
      : text(_text), source(_source), blocks(_ptr), mapped(_mapped), uid(_uid), layer(_layer) {}

  std::size_t Offset() const { return pos; }

  // Only blanks may follow the geometry: text after it is a fault where it starts, never ignored.
  void ExpectEnd() {
    while (!AtEnd() && IsBlank(text[pos])) ++pos;
    if (!AtEnd()) Fail();
  }

  std::unique_ptr<TGIS_Shape> ReadGeometry(int _depth) {
    if (_depth > kMaxNesting) Fail();
    ReadHeader();
    if (keyword == "SRID") {
      SkipBlanks();
      ReadNumber();
      SkipBlanks();
      ReadHeader();
    }
    const Keyword* entry = nullptr;
    TGIS_DimensionType tagged = gisDimensionUnknown;
    for (const Keyword& k : kKeywords) {
      for (const DimensionTag& t : kTags) {
        if (keyword == std::string(k.Name) + t.Suffix) {
          entry = &k;
          tagged = t.Dimension;
        }
      }
    }
    if (!entry) Fail();
    std::unique_ptr<TGIS_Shape> shape = NewShape(entry->Kind, tagged);
    shape->Lock(gisLockInternal);
    if (!empty) ReadBody(*shape, entry->Read, entry->Kind == ShapeKind::MultiPoint, _depth);
    shape->Unlock();
    return shape;
  }

 private:
  // Characters.

  char At(std::size_t _offset) const { return _offset < text.size() ? text[_offset] : '\0'; }
  char Peek() const { return At(pos); }
  bool AtEnd() const { return pos >= text.size(); }
  [[noreturn]] void Fail() const { throw ParseFault{pos}; }
  [[noreturn]] void FailAt(std::size_t _offset) const { throw ParseFault{_offset}; }

  // The last character is never skipped, so a text ending in blanks still ends on one.
  void SkipBlanks() {
    while (pos + 1 < text.size() && IsBlank(text[pos])) ++pos;
  }

  std::string ReadWord() {
    SkipBlanks();
    std::string word;
    while (!AtEnd() && !EndsWord(text[pos])) {
      const char c = text[pos++];
      word += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    SkipBlanks();
    return word;
  }

  // A number ends before a separator, and never takes the text's last character (which closes
  // the geometry). A text that is no number, or a value beyond the double range, is a fault at
  // the number's start.
  double ReadNumber() {
    const std::size_t start = pos;
    while (pos + 1 < text.size() && !EndsNumber(text[pos])) ++pos;
    const std::optional<double> value =
        foundation::TryTextToFloat(text.substr(start, pos - start), '.');
    if (!value) FailAt(start);
    SkipBlanks();
    return *value;
  }

  // X, Y and Z must be finite: the geometry engine and the extents cannot work with others. A
  // measure may be NaN, the usual mark of a missing one.
  double ReadCoordinate() {
    const std::size_t start = pos;
    const double value = ReadNumber();
    if (!std::isfinite(value)) FailAt(start);
    return value;
  }
  double ReadMeasure() {
    const std::size_t start = pos;
    const double value = ReadNumber();
    if (std::isinf(value)) FailAt(start);
    return value;
  }

  void Expect(char _c) {
    if (Peek() != _c) Fail();
    ++pos;
    SkipBlanks();
  }

  // After an element: ")" closes the list (true), "," leads to the next element.
  bool CloseOrNext() {
    if (Peek() == ')') {
      ++pos;
      SkipBlanks();
      return true;
    }
    if (Peek() != ',') Fail();
    ++pos;
    SkipBlanks();
    return false;
  }

  void ReadHeader() {
    empty = false;
    keyword = ReadWord();
    if (AtEnd()) Fail();
    if (Peek() == '=') {
      ++pos;
      return;
    }
    if (Peek() == '(') return;
    const std::string second = ReadWord();
    if (second == "EMPTY") {
      empty = true;
    } else if (second == "Z" || second == "M" || second == "ZM") {
      keyword += second;
      if (ReadWord() == "EMPTY") empty = true;
    }
  }

  // Shapes.

  std::unique_ptr<TGIS_Shape> NewShape(ShapeKind _kind, TGIS_DimensionType _dim) const {
    switch (_kind) {
      case ShapeKind::Point:
        return std::make_unique<TGIS_ShapePoint>(source, blocks, mapped, uid, layer, _dim);
      case ShapeKind::MultiPoint:
        return std::make_unique<TGIS_ShapeMultiPoint>(source, blocks, mapped, uid, layer, _dim);
      case ShapeKind::Arc:
        return std::make_unique<TGIS_ShapeArc>(source, blocks, mapped, uid, layer, _dim);
      case ShapeKind::Polygon:
        return std::make_unique<TGIS_ShapePolygon>(source, blocks, mapped, uid, layer, _dim);
      case ShapeKind::Complex:
        return std::make_unique<TGIS_ShapeComplex>(source, blocks, mapped, uid, layer, _dim);
    }
    return nullptr;
  }

  void ReadBody(TGIS_Shape& _shape, Body _body, bool _wrappedPoints, int _depth) {
    switch (_body) {
      case Body::PointList:
        ReadPointList(_shape, _wrappedPoints);
        return;
      case Body::ListOfPointLists:
        Expect('(');
        do ReadPointList(_shape, false);
        while (!CloseOrNext());
        return;
      case Body::ListOfListsOfPointLists:
        Expect('(');
        do {
          Expect('(');
          do ReadPointList(_shape, false);
          while (!CloseOrNext());
        } while (!CloseOrNext());
        return;
      case Body::Collection:
        ReadCollection(static_cast<TGIS_ShapeComplex&>(_shape), _depth);
        return;
      case Body::CircularString:
        curveDim = _shape.Dimension();
        AddCurvePart(_shape, ReadCircularString());
        return;
      case Body::CompoundCurve:
        curveDim = _shape.Dimension();
        AddCurvePart(_shape, ReadCompoundCurve(_depth + 1));
        return;
      case Body::CurveBody:
        curveDim = _shape.Dimension();
        ReadCurveBody(_shape, _depth + 1);
        return;
    }
  }

  // One part. A multipoint also takes its points wrapped in parentheses, the OGC form.
  void ReadPointList(TGIS_Shape& _shape, bool _wrappedPoints) {
    Expect('(');
    _shape.AddPart();
    do {
      const bool wrapped = _wrappedPoints && Peek() == '(';
      if (wrapped) Expect('(');
      ReadPoint(_shape);
      if (wrapped) Expect(')');
    } while (!CloseOrNext());
  }

  void ReadPoint(TGIS_Shape& _shape) {
    const double x = ReadCoordinate();
    const double y = ReadCoordinate();
    double z = 0;
    double m = 0;
    TGIS_DimensionType dim = _shape.Dimension();
    if (dim == gisDimensionUnknown) {
      // The first point of a geometry without a tag settles its dimension.
      int count = 2;
      if (!EndsValues(Peek())) {
        z = ReadCoordinate();
        ++count;
        if (!EndsValues(Peek())) {
          m = ReadMeasure();
          ++count;
        }
      }
      dim = DimensionOfCount(count);
      _shape.Recreate(nullptr, {}, false, uid, layer, dim);
      if (_shape.GetNumParts() == 0) _shape.AddPart();
    } else {
      if (dim == gisDimensionXYZ || dim == gisDimensionXYZM) z = ReadCoordinate();
      if (dim == gisDimensionXYM || dim == gisDimensionXYZM) m = ReadMeasure();
    }
    if (!EndsValues(Peek())) Fail();
    if (dim == gisDimensionXY) _shape.AddPointUnconditional({x, y});
    else _shape.AddPointUnconditional3D({x, y, z, m});
  }

  void ReadCollection(TGIS_ShapeComplex& _complex, int _depth) {
    TGIS_DimensionType dimension = _complex.Dimension();
    std::vector<std::unique_ptr<TGIS_Shape>> members;
    Expect('(');
    do {
      members.push_back(ReadGeometry(_depth + 1));
      const TGIS_Shape& member = *members.back();
      // An empty member without a tag has no dimension to agree with the others, nor has a
      // collection of such members only ("GEOMETRYCOLLECTION (LINESTRING EMPTY)").
      if (member.Dimension() == gisDimensionUnknown) continue;
      if (dimension == gisDimensionUnknown) dimension = member.Dimension();
      // Members of different dimensions ("0149") are reported as the parse error they end.
      if (member.Dimension() != dimension) Fail();
    } while (!CloseOrNext());
    // Made again in the members' dimension before they are added: a remake clears the members.
    if (dimension != _complex.Dimension())
      _complex.Recreate(nullptr, {}, false, uid, layer, dimension);
    for (auto& member : members) _complex.AddShape(std::move(member));
  }

  // Curves.

  // The points of a curve: the values its tag names, or without a tag as many as its first
  // point has (Z, then M), which settle the curve's dimension.
  std::vector<TGIS_Point3D> ReadCurvePoints() {
    std::vector<TGIS_Point3D> points;
    Expect('(');
    do {
      TGIS_Point3D p{ReadCoordinate(), ReadCoordinate(), 0, 0};
      if (curveDim == gisDimensionUnknown) {
        int count = 2;
        if (!EndsValues(Peek())) {
          p.Z = ReadCoordinate();
          ++count;
          if (!EndsValues(Peek())) {
            p.M = ReadMeasure();
            ++count;
          }
        }
        curveDim = DimensionOfCount(count);
      } else {
        if (curveDim == gisDimensionXYZ || curveDim == gisDimensionXYZM) p.Z = ReadCoordinate();
        if (curveDim == gisDimensionXYM || curveDim == gisDimensionXYZM) p.M = ReadMeasure();
      }
      if (!EndsValues(Peek())) Fail();
      points.push_back(p);
    } while (!CloseOrNext());
    return points;
  }

  // The header of an element inside a curve: its word without the dimension tag it may carry,
  // as OGR writes every element tagged ("CURVEPOLYGON Z (CIRCULARSTRING Z (...))"). A tag must
  // agree with the curve's dimension, or settles it when none is known yet; elements of another
  // dimension are a fault where the tag stands, as members of a collection are.
  std::string ReadCurveElementHeader() {
    ReadHeader();
    for (const DimensionTag& t : kTags) {
      const std::size_t length = std::char_traits<char>::length(t.Suffix);
      if (length == 0 || keyword.size() <= length ||
          keyword.compare(keyword.size() - length, length, t.Suffix) != 0)
        continue;
      const std::string name = keyword.substr(0, keyword.size() - length);
      if (name != "CIRCULARSTRING" && name != "COMPOUNDCURVE" && name != "CURVEPOLYGON") continue;
      if (curveDim == gisDimensionUnknown) curveDim = t.Dimension;
      if (t.Dimension != curveDim) Fail();
      return name;
    }
    return keyword;
  }

  // Arcs of three points sharing their ends: an odd count of three or more, else a fault at the
  // list, as the interchange peers refuse the string (a count left over would be dropped).
  std::vector<TGIS_Point3D> ReadCircularString() {
    const std::size_t start = pos;
    const std::vector<TGIS_Point3D> controls = ReadCurvePoints();
    if (!geometry::IsCircularStringCount(controls.size())) FailAt(start);
    return geometry::StrokeCircularString(controls);
  }

  // Line pieces "(...)" of two points or more and CIRCULARSTRING elements, joined in order
  // (geometry/curve_pieces.h), and an empty piece stands alone: a piece that does not join is a
  // fault where it starts.
  std::vector<TGIS_Point3D> ReadCompoundCurve(int _depth) {
    if (_depth > kMaxNesting) Fail();
    std::vector<TGIS_Point3D> points;
    bool emptyPiece = false;
    int pieces = 0;
    Expect('(');
    do {
      const std::size_t start = pos;
      std::vector<TGIS_Point3D> piece;
      if (Peek() == '(') {
        piece = ReadCurvePoints();
        if (piece.size() < 2) FailAt(start);
      } else {
        if (ReadCurveElementHeader() != "CIRCULARSTRING") Fail();
        if (!empty) piece = ReadCircularString();
      }
      ++pieces;
      emptyPiece = emptyPiece || piece.empty();
      if (emptyPiece && pieces > 1) FailAt(start);
      if (!geometry::AppendCurvePiece(points, std::move(piece))) FailAt(start);
    } while (!CloseOrNext());
    return points;
  }

  // The elements of CURVEPOLYGON, MULTISURFACE and MULTICURVE, each adding parts to the shape:
  // a plain ring or line "(...)", a plain polygon "((...),...)", CIRCULARSTRING, COMPOUNDCURVE,
  // or a CURVEPOLYGON whose elements are read into the same shape.
  void ReadCurveBody(TGIS_Shape& _shape, int _depth) {
    if (_depth > kMaxNesting) Fail();
    Expect('(');
    do {
      if (Peek() == '(') {
        if (StartsNestedList()) ReadCurveBody(_shape, _depth + 1);
        else AddCurvePart(_shape, ReadCurvePoints());
        continue;
      }
      const std::string element = ReadCurveElementHeader();
      if (element == "CIRCULARSTRING") {
        if (!empty) AddCurvePart(_shape, ReadCircularString());
      } else if (element == "COMPOUNDCURVE") {
        if (!empty) AddCurvePart(_shape, ReadCompoundCurve(_depth + 1));
      } else if (element == "CURVEPOLYGON") {
        if (!empty) ReadCurveBody(_shape, _depth + 1);
      } else {
        Fail();
      }
    } while (!CloseOrNext());
  }

  // Whether the "(" at the position opens another "(".
  bool StartsNestedList() const {
    std::size_t at = pos + 1;
    while (at + 1 < text.size() && IsBlank(text[at])) ++at;
    return At(at) == '(';
  }

  // A curve's part; the first of a shape without a tag takes the dimension its points settled.
  void AddCurvePart(TGIS_Shape& _shape, const std::vector<TGIS_Point3D>& _points) {
    if (_shape.Dimension() == gisDimensionUnknown && curveDim != gisDimensionUnknown &&
        _shape.GetNumParts() == 0)
      _shape.Recreate(nullptr, {}, false, uid, layer, curveDim);
    _shape.AddPart();
    for (const TGIS_Point3D& p : _points) _shape.AddPoint3D(p);
  }

  std::string_view text;
  std::size_t pos = 0;
  // The dimension of the curve being read: its shape's, or what its first point settles.
  TGIS_DimensionType curveDim = gisDimensionUnknown;
  std::string keyword;
  bool empty = false;
  const TGIS_Shape* source;
  const shapes::RecordBlocks& blocks;
  bool mapped;
  int uid;
  shapes::ShapeLayer* layer;
};

}  // namespace

std::unique_ptr<TGIS_Shape> GisCreateShapeFromEWKT(std::string_view _ewkt,
                                                   const TGIS_Shape* _source,
                                                   const shapes::RecordBlocks& _ptr, bool _mapped,
                                                   int _uid, shapes::ShapeLayer* _layer) {
  if (_ewkt.empty()) return nullptr;
  WktReader reader(_ewkt, _source, _ptr, _mapped, _uid, _layer);
  std::size_t offset = 0;
  try {
    std::unique_ptr<TGIS_Shape> shape = reader.ReadGeometry(0);
    reader.ExpectEnd();
    return shape;
  } catch (const ParseFault& fault) {
    offset = fault.Offset;
  } catch (const EGIS_Exception&) {
    // A shape method refused: reported as a fault where reading stood.
    offset = reader.Offset();
  }
  geometry::RaiseGeometryParseError(geometry::TextPosition(_ewkt, offset));
}

std::unique_ptr<TGIS_Shape> GisCreateShapeFromWKT(std::string_view _wkt,
                                                  const TGIS_Shape* _source,
                                                  const shapes::RecordBlocks& _ptr, bool _mapped,
                                                  int _uid, shapes::ShapeLayer* _layer) {
  return GisCreateShapeFromEWKT(_wkt, _source, _ptr, _mapped, _uid, _layer);
}

std::unique_ptr<TGIS_Shape> GisTryCreateShapeFromWKT(std::string_view _wkt) {
  try {
    return GisCreateShapeFromWKT(_wkt, nullptr, {}, false, -1, nullptr);
  } catch (const EGIS_Exception&) {
    return nullptr;
  }
}
