#include "geometry/gdo_reader.h"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "geometry/arc_three_points.h"
#include "geometry/gdo_kinds.h"
#include "geometry/gdo_text.h"
#include "geometry/shape_arguments.h"
#include "geometry/checked_byte_reader.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_layer.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "styling/params_label.h"
#include "styling/params_section_vector.h"

namespace {

namespace gdo = geometry::gdo;

// Collections nest at most this deep: a hostile blob cannot exhaust the stack.
constexpr int kMaxNesting = 64;
constexpr std::size_t kTriple = 24;
// The bytes of a text point between its angle and its format byte that carry nothing read here.
constexpr std::size_t kTextPointSkipped = 26;

enum class ShapeClass { kNone, kPoint, kMultiPoint, kArc, kPolygon };

bool Supported(std::uint16_t _kind) {
  return _kind >= gdo::kPoint && _kind <= gdo::kCompositePolygon && _kind != 0xFFC4;
}

// The class a kind makes at the top of a blob, and as the first known member of a collection.
ShapeClass TopLevelClass(std::uint16_t _kind) {
  switch (_kind) {
    case gdo::kPoint:
    case gdo::kOrientedPoint:
    case gdo::kTextPoint:
      return ShapeClass::kPoint;
    case gdo::kLine:
    case gdo::kPolyline:
    case gdo::kArc:
    case gdo::kCompositePolyline:
      return ShapeClass::kArc;
    case gdo::kPolygon:
    case gdo::kBoundary:
    case gdo::kRectangle:
    case gdo::kCompositePolygon:
      return ShapeClass::kPolygon;
    default:
      return ShapeClass::kNone;
  }
}

ShapeClass MemberClass(std::uint16_t _kind) {
  const ShapeClass top = TopLevelClass(_kind);
  return top == ShapeClass::kPoint ? ShapeClass::kMultiPoint : top;
}

// The label position of a text point's alignment byte; false for a byte of no position.
bool AlignmentPosition(std::uint8_t _alignment, TGIS_LabelPosition& _position) {
  switch (_alignment) {
    case 0:
      _position = gisLabelPositionMiddleCenter;
      return true;
    case 1:
      _position = gisLabelPositionMiddleLeft;
      return true;
    case 2:
      _position = gisLabelPositionMiddleRight;
      return true;
    case 4:
      _position = gisLabelPositionUpCenter;
      return true;
    case 5:
      _position = gisLabelPositionUpLeft;
      return true;
    case 6:
      _position = gisLabelPositionUpRight;
      return true;
    case 8:
      _position = gisLabelPositionDownCenter;
      return true;
    case 9:
      _position = gisLabelPositionDownLeft;
      return true;
    case 10:
      _position = gisLabelPositionDownRight;
      return true;
    default:
      return false;
  }
}

class GdoReader {
 public:
  GdoReader(std::span<const std::uint8_t> _data, const geometry::ShapeArguments& _arguments)
      : in(_data), arguments(_arguments) {}

  std::unique_ptr<TGIS_Shape> Read() {
    const std::uint16_t kind = in.PeekWord();
    if (!Supported(kind))
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNSUPPORTEDGDO), "", kind);
    if (kind == gdo::kCollection) noShapeYet = true;
    // An arc's points pass through the layer's transformation, as an edit's would.
    else
      Create(TopLevelClass(kind), kind == gdo::kArc ? gisLockExtent : gisLockInternal);
    ReadKind(0);
    if (!shape) return nullptr;
    shape->Unlock();
    if (shape->IsEmpty()) return nullptr;
    return std::move(shape);
  }

 private:
  std::uint16_t ReadHeader() {
    in.Need(gdo::kHeaderSize);
    const std::uint16_t kind = in.PeekWord();
    in.SetOffset(in.Offset() + gdo::kHeaderSize);
    return kind;
  }
  // Every number of a blob is a coordinate or a measure: an infinite or NaN one is refused.
  double ReadDouble() { return in.ReadFiniteDouble(); }
  TGIS_Point3D ReadTriple() {
    in.Need(kTriple);
    TGIS_Point3D p;
    p.X = ReadDouble();
    p.Y = ReadDouble();
    p.Z = ReadDouble();
    return p;
  }

  void Create(ShapeClass _class, TGIS_Lock _lock) {
    switch (_class) {
      case ShapeClass::kPoint:
        shape = arguments.Make<TGIS_ShapePoint>(gisDimensionXYZ);
        break;
      case ShapeClass::kMultiPoint:
        shape = arguments.Make<TGIS_ShapeMultiPoint>(gisDimensionXYZ);
        break;
      case ShapeClass::kArc:
        shape = arguments.Make<TGIS_ShapeArc>(gisDimensionXYZ);
        break;
      case ShapeClass::kPolygon:
        shape = arguments.Make<TGIS_ShapePolygon>(gisDimensionXYZ);
        break;
      case ShapeClass::kNone:
        return;
    }
    shape->Lock(_lock);
  }

  // Every kind that adds points has made the shape before it reads them.
  TGIS_Shape& Shape() const { return *shape; }
  void StartPartIfNeeded() {
    if (Shape().IsEmpty() || partPerElement) Shape().AddPart();
  }
  void AddPoint(const TGIS_Point3D& _p) { Shape().AddPoint3D({_p.X, _p.Y, _p.Z, 0}); }

  void ReadKind(int _depth) {
    const std::uint16_t kind = ReadHeader();
    switch (kind) {
      case gdo::kPoint:
      case gdo::kOrientedPoint:
        StartPartIfNeeded();
        AddPoint(ReadTriple());
        break;
      case gdo::kTextPoint:
        ReadTextPoint();
        break;
      case gdo::kLine:
        StartPartIfNeeded();
        AddPoint(ReadTriple());
        AddPoint(ReadTriple());
        break;
      case gdo::kPolyline:
        StartPartIfNeeded();
        ReadPoints();
        break;
      case gdo::kPolygon:
        Shape().AddPart();
        ReadPoints();
        break;
      case gdo::kRectangle:
        ReadRectangle();
        break;
      case gdo::kArc:
        ReadArc();
        break;
      case gdo::kBoundary:
        ReadElement(_depth + 1);
        ReadElement(_depth + 1);
        break;
      case gdo::kCollection: {
        const PartFlag flag(*this, partPerElement);
        const std::size_t count = in.ReadCount(4);
        if (noShapeYet && count > 1) partPerElement = true;
        for (std::size_t i = 0; i < count; ++i) ReadElement(_depth + 1);
        break;
      }
      case gdo::kCompositePolyline: {
        const PartFlag flag(*this, true);
        in.ReadRun(4, [&] { ReadElement(_depth + 1); });
        break;
      }
      case gdo::kCompositePolygon:
        Shape().AddPart();
        in.ReadRun(4, [&] { ReadElement(_depth + 1); });
        break;
      default:
        break;
    }
  }

  // The part flag a collection or composite sets for its own members and gives back to the
  // geometry it stands in.
  class PartFlag {
   public:
    PartFlag(GdoReader& _reader, bool _value) : reader(_reader), saved(_reader.partPerElement) {
      reader.partPerElement = _value;
    }
    ~PartFlag() { reader.partPerElement = saved; }
    PartFlag(const PartFlag&) = delete;
    PartFlag& operator=(const PartFlag&) = delete;

   private:
    GdoReader& reader;
    bool saved;
  };

  // A member: its length, then its geometry, read within those bytes; reading goes on after
  // them whatever the member's reader took.
  void ReadElement(int _depth) {
    const std::size_t at = in.Offset();
    if (_depth > kMaxNesting) in.FailAt(at);
    const std::size_t length = in.ReadCount(1);
    const std::size_t end = in.Offset() + length;
    const std::uint16_t kind = length >= 2 ? in.PeekWord() : 0;
    if (Supported(kind)) {
      if (noShapeYet) {
        const ShapeClass decided = MemberClass(kind);
        if (decided != ShapeClass::kNone) {
          Create(decided, gisLockInternal);
          noShapeYet = false;
        }
      }
      const std::size_t outer = in.Limit();
      in.SetLimit(end);
      ReadKind(_depth);
      in.SetLimit(outer);
    }
    in.SetOffset(end);
  }

  void ReadPoints() {
    in.ReadRun(kTriple, [&] { AddPoint(ReadTriple()); });
  }

  // The corners in the plane from the origin, the width and the height: a ring of its own, as
  // a polygon's, so that rectangles side by side in a collection, or as the holes of a
  // boundary, do not run into one ring.
  void ReadRectangle() {
    Shape().AddPart();
    const TGIS_Point3D origin = ReadTriple();
    const double width = ReadDouble();
    const double height = ReadDouble();
    Shape().AddPoint({origin.X, origin.Y});
    Shape().AddPoint({origin.X + width, origin.Y});
    Shape().AddPoint({origin.X + width, origin.Y + height});
    Shape().AddPoint({origin.X, origin.Y + height});
  }

  // The arc from start to end of the radius, on the side its normal gives: a normal up turns
  // counter-clockwise about the centre on the chord's left, any other clockwise about the one on
  // its right.
  void ReadArc() {
    StartPartIfNeeded();
    const std::size_t at = in.Offset();
    const TGIS_Point3D s = ReadTriple();
    const TGIS_Point3D e = ReadTriple();
    const TGIS_Point3D normal = ReadTriple();
    const double radius = std::fabs(ReadDouble());
    double chord = std::hypot(s.X - e.X, s.Y - e.Y);
    if (chord == 0) chord = 0.001;
    const double mx = (s.X + e.X) / 2;
    const double my = (s.Y + e.Y) / 2;
    const double h = std::sqrt(std::fabs(radius * radius - chord * chord / 4));
    const double side = normal.Z == 1 ? 1 : -1;
    const TGIS_Point3D centre{mx + side * h * (s.Y - e.Y) / chord,
                              my + side * h * (e.X - s.X) / chord, (s.Z + e.Z) / 2, 0};
    constexpr double kDegrees = 180 / std::numbers::pi;
    double start = -std::atan2(s.Y - centre.Y, s.X - centre.X) * kDegrees;
    double stop = -std::atan2(e.Y - centre.Y, e.X - centre.X) * kDegrees;
    if (side > 0 && start < 0) start += 360;
    if (side < 0 && stop < 0) stop += 360;
    // An arc with no finite points to give is refused where it starts.
    if (!GisArcStrokable(centre, radius, start, stop)) in.FailAt(at);
    Shape().StrokeArc(centre, radius, radius, start / kDegrees, stop / kDegrees, 0, 360);
  }

  void ReadTextPoint() {
    StartPartIfNeeded();
    AddPoint(ReadTriple());
    const double angle = ReadDouble();
    in.Need(kTextPointSkipped);
    in.SetOffset(in.Offset() + kTextPointSkipped);
    const std::uint8_t format = in.ReadByte();
    const std::uint8_t alignment = in.ReadByte();
    if (format != 1 && format != 2) return;
    TGIS_ParamsSectionVector* section = LabelSection();
    if (!section) return;
    const std::size_t length = in.ReadCount(1);
    const std::string text = geometry::GdoPointText(in.Data().subspan(in.Offset(), length));
    in.SetOffset(in.Offset() + length);
    // Writes through a section that serves a shape would go to that shape's own section: the
    // layer's own values are set here, and the shape it served is given back afterwards.
    styling::StyledShape* served = section->Shape();
    section->SetShape(nullptr);
    try {
      TGIS_ParamsLabel& labels = section->Labels();
      labels.SetRotate(-(angle * std::numbers::pi / 180));
      TGIS_LabelPosition position;
      if (AlignmentPosition(alignment, position)) labels.SetPosition({position});
      labels.SetWidth(-1000);
      labels.SetValue(text);
    } catch (const std::exception&) {
      // A label that cannot be set leaves the point as it is.
    }
    section->SetShape(served);
  }

  // The section of the layer the shape is read for, while its label text is empty and it does
  // not ignore shape styles: only the first text point of a layer sets its labels.
  TGIS_ParamsSectionVector* LabelSection() const {
    shapes::ShapeLayer* const layer = arguments.Layer;
    if (!layer || layer->IgnoreShapeParams()) return nullptr;
    TGIS_ParamsSectionVector* section = layer->VectorParams();
    return section && section->Labels().Value().empty() ? section : nullptr;
  }

  // Its limit is the end of the member being read: nothing past it belongs to it.
  geometry::CheckedByteReader in;
  geometry::ShapeArguments arguments;
  std::unique_ptr<TGIS_Shape> shape;
  bool noShapeYet = false;
  bool partPerElement = false;
};

}  // namespace

std::unique_ptr<TGIS_Shape> GisCreateShapeFromGDO(std::span<const std::uint8_t> _gdo,
                                                  const TGIS_Shape* _source,
                                                  const shapes::RecordBlocks& _ptr, bool _mapped,
                                                  int _uid, shapes::ShapeLayer* _layer) {
  geometry::RefuseOversizedGeometry(_gdo);
  GdoReader reader(_gdo, {_source, _ptr, _mapped, _uid, _layer});
  return geometry::RaiseByteFaults([&] { return reader.Read(); });
}
