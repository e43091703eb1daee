#include <algorithm>
#include <array>
#include <cstdio>
#include <numbers>
#include <optional>
#include <utility>

#include "formats/vector/dgn/dgn_curves.h"
#include "formats/vector/dgn/layer_dgn.h"
#include "foundation/buffered_file_stream.h"
#include "foundation/colour.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "viewer/viewer.h"

namespace {

enum ElementType {
  kCellHeader = 2,
  kLine = 3,
  kLineString = 4,
  kColorTable = 5,
  kShapeElement = 6,
  kDesignHeader = 9,
  kCurve = 11,
  kComplexChain = 12,
  kComplexShape = 14,
  kEllipse = 15,
  kArc = 16,
  kText = 17,
  kBSplinePole = 21,
};

// Whether the format defines element type `_type` (a changed byte may give one it does not).
bool DefinedType(int _type) {
  static constexpr std::pair<int, int> kDefined[] = {{1, 19},  {21, 28},   {33, 39},
                                                     {66, 66}, {87, 103},  {105, 107},
                                                     {110, 111}};
  for (const auto& [low, high] : kDefined)
    if (_type >= low && _type <= high) return true;
  return false;
}

constexpr std::int32_t kUidsPerBookmark = 512;
constexpr std::int32_t kBodyDataStart = 32;
// The level, type and word count before an element's body.
constexpr std::int32_t kHeaderSize = 4;
// Angles are stored in 1/360000 of a degree.
constexpr double kAngleUnitsPerDegree = 360000;
// Quaternion components are stored as integers scaled by 2^31.
constexpr double kQuaternionScale = 2147483648.0;
constexpr std::int32_t kColorTableStart = 34;
constexpr std::int32_t kColorTableLevel = 1;
constexpr std::uint32_t kSweepSign = 0x80000000u;
// A curve's first two and last two points only steer its ends.
constexpr std::int32_t kCurveGuidePoints = 4;
constexpr int kBSplineSegmentsPerPole = 4;

double degreesToRadians(double _degrees) { return _degrees * std::numbers::pi / 180; }

std::string linkageFieldName(const char* _prefix, std::size_t _index) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%.2X", _prefix, static_cast<unsigned>(_index));
  return name;
}

void setLinkageFields(TGIS_Shape& _shape, const std::vector<dgn::Linkage>& _linkages) {
  for (std::size_t i = 0; i < _linkages.size(); ++i) {
    _shape.SetField(linkageFieldName("DGN_ENT_", i), _linkages[i].Entity);
    _shape.SetField(linkageFieldName("DGN_LNK_", i), _linkages[i].MsLink);
  }
}

}  // namespace

TGIS_Point3D TGIS_LayerDGN::readPoint(dgn::ElementBody& _body) const {
  TGIS_Point3D point;
  point.X = (_body.Long() - globalOrigin.X) * dgnScale;
  point.Y = (_body.Long() - globalOrigin.Y) * dgnScale;
  point.Z = ((dgn3d ? _body.Long() : 0) - globalOrigin.Z) * dgnScale;
  return point;
}

dgn::LookContext TGIS_LayerDGN::lookContext() const {
  const TGIS_Viewer* viewer = Viewer();
  return {colorTable, viewer ? GisColorToRGB(viewer->Color()) : 0, viewer};
}

dgn::ElementLook TGIS_LayerDGN::elementLook(const PassV7& _pass) const {
  return {_pass.Display.Color, _pass.Display.Weight, _pass.Display.Style,
          _pass.Linkages.FillColor};
}

TGIS_Shape* TGIS_LayerDGN::complexAssembly(CursorDgn& _entry) const {
  if (_entry.Pass.ComplexType == kComplexChain) return _entry.ComplexChain.get();
  return _entry.ComplexShape.get();
}

bool TGIS_LayerDGN::readElement(CursorDgn& _entry) {
  PassV7& pass = _entry.Pass;
  const std::int64_t pos = pass.FilePos;
  const std::int32_t uid = pass.ReadUid;
  const dgn::ReadV7 read = readElementAt(pos, element);
  elementPos = pos;
  pass.FilePos = dgnFile->Position();
  if (pass.Framed && read != dgn::ReadV7::Broken) {
    std::vector<dgn::FramingFault> faults;
    if (read == dgn::ReadV7::Element)
      pass.Framing.Element(pos, element, faults);
    else
      pass.Framing.End(pos, faults);
    for (const dgn::FramingFault& fault : faults) warnElement(fault.Pos, fault.Type, fault.Text);
  }
  if (read != dgn::ReadV7::Element) {
    pass.FileEof = true;
    return false;
  }
  if (element.Deleted) return false;
  if (!element.CutShort) checkGeometryEnd(pos);

  bool made = false;
  // Level 0 is a level like any other (writers put whole designs on it); only a member of a
  // complex element being assembled goes into the assembly alone.
  const bool onLevel = element.Level != 0 || !(element.Complex && pass.ComplexFound);
  switch (element.Type) {
    case kCellHeader: decodeCellHeader(_entry, pos, uid); break;
    case kLine: made = decodeLine(_entry, pos, uid, onLevel); break;
    case kLineString:
    case kCurve: made = decodePointList(_entry, pos, uid, element.Type, onLevel); break;
    case kShapeElement: made = onLevel && decodePointList(_entry, pos, uid, element.Type, true); break;
    case kColorTable: {
      const auto& bytes = element.Body.Bytes();
      // A table cut short is left out rather than half applied.
      if (element.Level == kColorTableLevel &&
          bytes.size() >= static_cast<std::size_t>(kColorTableStart) + colorTable.size())
        std::copy_n(bytes.begin() + kColorTableStart, colorTable.size(), colorTable.begin());
      break;
    }
    case kDesignHeader:
      readAttributes(_entry);
      decodeDesignHeader(element.Body, true);
      break;
    case kComplexChain:
    case kComplexShape: decodeComplexHeader(_entry, pos, uid, element.Type); break;
    case kEllipse:
    case kArc: made = onLevel && decodeEllipse(_entry, pos, uid, element.Type == kArc); break;
    case kText: made = onLevel && decodeText(_entry, pos, uid); break;
    case kBSplinePole: made = onLevel && decodeBSpline(_entry, pos, uid); break;
    default:
      if (!DefinedType(element.Type))
        warnElement(pos, element.Type, "is of no type the format defines; it is left out");
      break;
  }
  if (element.Type != kCellHeader) pass.CellActive = false;
  if (made) _entry.CurrShape = GetEditedShape(_entry.CurrShape);

  // The component that completes a complex element: its assembly goes out at the next step.
  if (pass.ComplexFound && pass.ComplexCount == 0 && element.Complex) {
    TGIS_Shape& assembly = *complexAssembly(_entry);
    if (!pass.HeaderLinkages.empty()) {
      assembly.SetField("DGN_LEVEL", pass.HeaderLevel);
      setLinkageFields(assembly, pass.HeaderLinkages);
    }
    pass.ComplexUsed = true;
    pass.ComplexFound = false;
    pass.HeaderLinkages.clear();
  }
  return made;
}

// A sound element's attribute index points just past its geometry. Pointing elsewhere within
// the element, it shows a type byte changed (a cell header read as a line, a text as an arc)
// or a geometry of other words than the element's: its shape would be read from the wrong bytes.
// An index past the element is left to the reading of linkages, where it matters; an element cut
// short by the end of the file is reported as such.
void TGIS_LayerDGN::checkGeometryEnd(std::int64_t _pos) {
  const std::optional<std::int32_t> end = dgn::GeometryEndV7(element, dgn3d);
  const std::int32_t attributes = dgn::AttributesStartV7(element);
  if (end && attributes <= element.Body.Size() && attributes != *end)
    warnElement(_pos, element.Type,
                "has its attribute data at byte " + std::to_string(attributes + kHeaderSize) +
                    " but its geometry ends at byte " + std::to_string(*end + kHeaderSize) +
                    ": its type or its words are damaged; it is read as its type says");
}

void TGIS_LayerDGN::readAttributes(CursorDgn& _entry) {
  PassV7& pass = _entry.Pass;
  pass.Linkages = dgn::ReadAttributes(element.Body, isCellFile, pass.Display);
  if (pass.Linkages.StartPastEnd)
    warnElement(elementPos, element.Type,
                "marks attribute linkages that start past its end; they are not read");
  addLinkageFields(pass.Linkages.Items.size());
}

void TGIS_LayerDGN::addLinkageFields(std::size_t _count) {
  while (attrCount < static_cast<std::int32_t>(_count)) {
    const auto index = static_cast<std::size_t>(attrCount);
    if (FindField(linkageFieldName("DGN_ENT_", index)) < 0)
      AddFieldInternal(linkageFieldName("DGN_ENT_", index), gisFieldTypeNumber, 5, 0);
    if (FindField(linkageFieldName("DGN_LNK_", index)) < 0)
      AddFieldInternal(linkageFieldName("DGN_LNK_", index), gisFieldTypeNumber, 10, 0);
    ++attrCount;
  }
}

bool TGIS_LayerDGN::classAdmitted(const CursorDgn& _entry) const {
  return !useClassFilter || classFilter.test(static_cast<std::size_t>(_entry.Pass.Display.Class));
}

void TGIS_LayerDGN::prepareShape(CursorDgn& _entry, TGIS_Shape& _shape, Look _look,
                                 std::int64_t _pos, std::int32_t _uid, bool _current) {
  PassV7& pass = _entry.Pass;
  ++pass.ReadUid;
  if (pass.ReadUid % kUidsPerBookmark == 0) {
    const auto mark = static_cast<std::size_t>(pass.ReadUid / kUidsPerBookmark);
    // Entries never skipped over are filled with the last one known: a valid, earlier start.
    if (bookmarkPos.size() <= mark) {
      bookmarkPos.resize(mark + 1, bookmarkPos.back());
      bookmarkUid.resize(mark + 1, bookmarkUid.back());
    }
    bookmarkPos[mark] = pass.CellActive ? pass.CellBookmarkPos : _pos;
    bookmarkUid[mark] = pass.CellActive ? pass.CellBookmarkUid : _uid;
  }
  _shape.Recreate(nullptr, {}, false, pass.ReadUid, this,
                  dgn3d ? gisDimensionXYZ : gisDimensionUnknown);
  if (_current) _entry.CurrShape = &_shape;
  _shape.Lock(gisLockInternal);
  if (!FIgnoreShapeParams) {
    TGIS_ParamsSectionVector& params = _shape.Params();
    switch (_look) {
      case Look::Line: dgn::ApplyLineLook(params, lookContext(), elementLook(pass)); break;
      case Look::Point: dgn::ApplyPointLook(params); break;
      case Look::Area: dgn::ApplyAreaLook(params, lookContext(), elementLook(pass)); break;
    }
  }
  _shape.Reset();
  _shape.AddPart();
}

void TGIS_LayerDGN::addPoint(CursorDgn& _entry, TGIS_Shape& _shape, const TGIS_Point3D& _point,
                             bool _component) {
  _shape.AddPoint3D(_point);
  if (_component) complexAssembly(_entry)->AddPoint3D(_point);
}

void TGIS_LayerDGN::finishShape(CursorDgn& _entry, TGIS_Shape& _shape, bool _component) {
  PassV7& pass = _entry.Pass;
  _shape.SetField("DGN_LEVEL", element.Level);
  _shape.SetField("DGN_COLOR", pass.Display.Color);
  _shape.SetField("DGN_WEIGHT", pass.Display.Weight + 1);
  _shape.SetField("DGN_STYLE", pass.Display.Style);
  setLinkageFields(_shape, pass.Linkages.Items);
  _shape.Unlock();
  if (_component && --pass.ComplexCount == 0) complexAssembly(_entry)->Unlock();
}

void TGIS_LayerDGN::decodeCellHeader(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid) {
  PassV7& pass = _entry.Pass;
  if (!pass.CellActive) {
    pass.CellBookmarkPos = _pos;
    pass.CellBookmarkUid = _uid;
  }
  readAttributes(_entry);
  // A cell the filter excludes places nothing: a text after it keeps its own origin.
  if (!classAdmitted(_entry)) {
    pass.CellActive = false;
    return;
  }
  element.Body.SetPosition(dgn3d ? 108 : 80);
  pass.CellOrigin = readPoint(element.Body);
  pass.CellActive = true;
}

void TGIS_LayerDGN::decodeComplexHeader(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid,
                                        int _type) {
  PassV7& pass = _entry.Pass;
  pass.ComplexFound = true;
  readAttributes(_entry);
  if (!classAdmitted(_entry)) {
    pass.ComplexFound = false;
    return;
  }
  // The header's level and linkages become the assembly's, whether or not the writer marked the
  // header itself as a complex member.
  pass.HeaderLevel = element.Level;
  pass.HeaderLinkages = pass.Linkages.Items;
  element.Body.SetPosition(kBodyDataStart + 2);
  pass.ComplexCount = element.Body.Word();
  pass.ComplexType = _type;
  pass.ComplexUsed = false;
  prepareShape(_entry, *complexAssembly(_entry), _type == kComplexChain ? Look::Line : Look::Area,
               _pos, _uid, false);
}

bool TGIS_LayerDGN::decodeLine(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid,
                               bool _onLevel) {
  const bool component = element.Complex && _entry.Pass.ComplexFound;
  if (!_onLevel && !component) return false;
  readAttributes(_entry);
  if (!classAdmitted(_entry)) return false;
  dgn::ElementBody& body = element.Body;
  body.SetPosition(kBodyDataStart);
  const TGIS_Point3D a = readPoint(body);
  const TGIS_Point3D b = readPoint(body);
  if (!_onLevel) {
    addComponentPoints(_entry, {a, b});
    return false;
  }
  // A line of no length marks a point.
  if (a.X == b.X && a.Y == b.Y && a.Z == b.Z) {
    prepareShape(_entry, *_entry.Point, Look::Point, _pos, _uid, true);
    addPoint(_entry, *_entry.Point, a, component);
    finishShape(_entry, *_entry.Point, component);
  } else {
    prepareShape(_entry, *_entry.Arc, Look::Line, _pos, _uid, true);
    addPoint(_entry, *_entry.Arc, a, component);
    addPoint(_entry, *_entry.Arc, b, component);
    finishShape(_entry, *_entry.Arc, component);
  }
  return true;
}

void TGIS_LayerDGN::addComponentPoints(CursorDgn& _entry, const std::vector<TGIS_Point3D>& _points) {
  TGIS_Shape& assembly = *complexAssembly(_entry);
  for (const TGIS_Point3D& point : _points) assembly.AddPoint3D(point);
  if (--_entry.Pass.ComplexCount == 0) assembly.Unlock();
}

bool TGIS_LayerDGN::decodePointList(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid,
                                    int _type, bool _onLevel) {
  const bool area = _type == kShapeElement;
  const bool component = !area && element.Complex && _entry.Pass.ComplexFound;
  if (!_onLevel && !component) return false;
  readAttributes(_entry);
  if (!classAdmitted(_entry)) return false;
  dgn::ElementBody& body = element.Body;
  body.SetPosition(kBodyDataStart);
  const std::int32_t pointSize = dgn3d ? 12 : 8;
  // A count is never taken beyond the points the body holds; the element's word count still
  // frames it, so the elements after it are read as usual.
  const std::int32_t held = std::max(0, (body.Size() - kBodyDataStart - 2) / pointSize);
  const std::int32_t declared = body.Word();
  if (declared > held)
    warnElement(_pos, _type, "declares " + std::to_string(declared) + " points but holds " +
                                 std::to_string(held) + "; the points it holds are read");
  const std::int32_t count = std::min(declared, held);
  std::int32_t first = 0;
  std::int32_t last = count;
  if (_type == kCurve) {
    first = kCurveGuidePoints / 2;
    last = count - kCurveGuidePoints / 2;
    readPoint(body);
    readPoint(body);
  }
  std::vector<TGIS_Point3D> points;
  for (std::int32_t i = first; i < last; ++i) points.push_back(readPoint(body));
  // One point makes no line and no ring: the element is left out, as OGR leaves it.
  if ((_type == kLineString || area) && !component && points.size() < 2) {
    warnElement(_pos, _type,
                "holds " + std::to_string(points.size()) +
                    " points, too few for a line or a ring (count < 2); it is left out");
    return false;
  }
  // A shape is closed by its last point: one that is not (a damaged point) is read closed, and
  // said, as OGR says it.
  if (area && !points.empty() &&
      (points.front().X != points.back().X || points.front().Y != points.back().Y ||
       points.front().Z != points.back().Z))
    warnElement(_pos, _type, "is a shape whose ring is not closed (non closed ring detected)");
  if (!_onLevel) {
    addComponentPoints(_entry, points);
    return false;
  }
  TGIS_Shape& shape = area ? static_cast<TGIS_Shape&>(*_entry.Polygon) : *_entry.Arc;
  prepareShape(_entry, shape, area ? Look::Area : Look::Line, _pos, _uid, true);
  for (const TGIS_Point3D& point : points) addPoint(_entry, shape, point, component);
  finishShape(_entry, shape, component);
  return true;
}

bool TGIS_LayerDGN::decodeEllipse(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid,
                                  bool _arc) {
  readAttributes(_entry);
  if (!classAdmitted(_entry)) return false;
  dgn::ElementBody& body = element.Body;
  body.SetPosition(kBodyDataStart);
  double start = 0;
  double sweep = 2 * std::numbers::pi;
  if (_arc) {
    start = degreesToRadians(body.Long() / kAngleUnitsPerDegree);
    const auto stored = static_cast<std::uint32_t>(body.Long());
    const std::uint32_t magnitude = stored & ~kSweepSign;
    // A sweep of zero is a full turn.
    if (magnitude != 0) {
      const double degrees = magnitude / kAngleUnitsPerDegree;
      sweep = degreesToRadians((stored & kSweepSign) ? -degrees : degrees);
    }
  }
  const double primary = body.Double() * dgnScale;
  const double secondary = body.Double() * dgnScale;
  double rotation = 0;
  TGIS_Point3D centre;
  if (!dgn3d) {
    rotation = degreesToRadians(body.Long() / kAngleUnitsPerDegree);
    centre.X = (body.Double() - globalOrigin.X) * dgnScale;
    centre.Y = (body.Double() - globalOrigin.Y) * dgnScale;
    centre.Z = -globalOrigin.Z * dgnScale;
  } else {
    std::array<double, 4> quat{};
    for (double& q : quat) q = body.Long();
    centre.X = (body.Double() - globalOrigin.X) * dgnScale;
    centre.Y = (body.Double() - globalOrigin.Y) * dgnScale;
    centre.Z = (body.Double() - globalOrigin.Z) * dgnScale;
    rotation = dgn::QuaternionToRotation(quat, kQuaternionScale);
  }
  prepareShape(_entry, *_entry.Arc, Look::Line, _pos, _uid, true);
  for (const TGIS_Point3D& point :
       dgn::EllipseArcPoints(centre, primary, secondary, rotation, start, start + sweep))
    addPoint(_entry, *_entry.Arc, point, false);
  finishShape(_entry, *_entry.Arc, false);
  return true;
}

bool TGIS_LayerDGN::decodeText(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid) {
  readAttributes(_entry);
  if (!classAdmitted(_entry)) return false;
  PassV7& pass = _entry.Pass;
  dgn::ElementBody& body = element.Body;
  body.SetPosition(kBodyDataStart);
  body.Byte();  // font
  const int justification = body.Byte();
  body.Long();  // length and height multipliers
  body.Long();
  // Whole degrees; a 3D text keeps its orientation as a quaternion and is drawn unturned.
  const int degrees = dgn3d ? 0 : static_cast<int>(body.Long() / static_cast<std::int32_t>(kAngleUnitsPerDegree));
  TGIS_ShapePoint& shape = *_entry.Point;
  prepareShape(_entry, shape, Look::Point, _pos, _uid, true);
  if (!FIgnoreShapeParams)
    dgn::ApplyTextLook(shape.Params(), lookContext(), elementLook(pass), justification, degrees);
  shape.SetField("DGN_LABEL_ANGLE", -degrees);
  body.SetPosition(dgn3d ? 58 : 46);
  const TGIS_Point3D origin = readPoint(body);
  const int length = body.Byte();
  body.Byte();
  if (body.Position() + length > body.Size())
    warnElement(_pos, kText, "declares " + std::to_string(length) + " characters but holds " +
                                 std::to_string(std::max(0, body.Size() - body.Position())) +
                                 "; the characters it holds are read");
  if (length != 0) {
    shape.SetField("DGN_LABEL", body.Text(length, CodePage()));
    // A text shows as its label only; an empty one as a marker.
    if (!FIgnoreShapeParams) shape.Params().Marker().SetSize(0);
  }
  addPoint(_entry, shape, pass.CellActive ? pass.CellOrigin : origin, false);
  finishShape(_entry, shape, false);
  return true;
}

bool TGIS_LayerDGN::decodeBSpline(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid) {
  readAttributes(_entry);
  if (!classAdmitted(_entry)) return false;
  dgn::ElementBody& body = element.Body;
  body.SetPosition(kBodyDataStart);
  const std::int32_t pointSize = dgn3d ? 12 : 8;
  const std::int32_t held = std::max(0, (body.Size() - kBodyDataStart - 2) / pointSize);
  const std::int32_t declared = body.Word();
  if (declared > held)
    warnElement(_pos, kBSplinePole, "declares " + std::to_string(declared) + " poles but holds " +
                                        std::to_string(held) + "; the poles it holds are read");
  const std::int32_t count = std::min(declared, held);
  // Without poles there is no curve to draw.
  if (count == 0) return false;
  std::vector<TGIS_Point3D> poles;
  poles.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) poles.push_back(readPoint(body));
  prepareShape(_entry, *_entry.Arc, Look::Line, _pos, _uid, true);
  for (const TGIS_Point3D& point : dgn::BSplinePoints(poles, kBSplineSegmentsPerPole * count))
    addPoint(_entry, *_entry.Arc, point, false);
  finishShape(_entry, *_entry.Arc, false);
  return true;
}
