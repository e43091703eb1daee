// The entity readers of TGIS_LayerDXF that build their shape as they read: points, lines, faces,
// curves and texts, with the frame they share.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "formats/vector/cad_bspline.h"
#include "formats/vector/cad_multiline.h"
#include "formats/vector/cad_numbers.h"
#include "formats/vector/cad_text_label.h"
#include "formats/vector/dxf/dxf_curves.h"
#include "formats/vector/dxf/dxf_text.h"
#include "formats/vector/dxf/layer_dxf.h"
#include "formats/vector/dxf/layer_dxf_reading.h"
#include "shapes/shape.h"
#include "vector/sub_layer_vector.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;
// The SPLINE flag of a curve whose control points carry weights.
constexpr std::int64_t kRationalSpline = 4;
constexpr double kDirectionEpsilon = 1e-6;
constexpr int kMultilineClosed = 2;
// Horizontal justifications of a TEXT that span the insertion point to the second point.
constexpr int kAligned = 3;
constexpr int kFit = 5;

}  // namespace

bool TGIS_LayerDXF::enterEntity() {
  Reading& r = *reading;
  readGroup();
  if (r.in->Code() == 8 && !isLayerVisible(r.in->Value())) return false;
  r.entityLayer.clear();
  r.extrusion = {0, 0, 1, 0};
  r.scratch.clear();
  r.entityUnusable = false;
  return true;
}

TGIS_Shape* TGIS_LayerDXF::startShape(TGIS_ShapeType _type, const std::string& _dxfType) {
  reading->styleSteps.clear();
  currShape = CreateShape(_type, gisDimensionXYZ);
  // Room for every field at once; what is not taken goes back in endShape.
  currShape->ReserveChangedFields(FieldsCount());
  currShape->Lock(gisLockProjection);
  currShape->AddPart();
  setField(DxfField::Type, _dxfType);
  return currShape;
}

bool TGIS_LayerDXF::commonGroup(bool _lineStyle, bool _lineWeight, bool _extrusion) {
  Reading& r = *reading;
  const std::string& value = r.in->Value();
  switch (r.in->Code()) {
    case 5: setField(DxfField::Handle, value); return true;
    case 8:
      r.entityLayer = value == "0" ? r.insertName : value;
      setField(DxfField::Layer, r.entityLayer);
      applyColor(r.entityLayer, 0);
      return true;
    case 62: applyColor("", r.in->Integer()); return true;
    case 6:
      if (!_lineStyle) return false;
      applyLineStyle(value);
      return true;
    case 370:
      if (!_lineWeight) return false;
      applyLineWeight(value);
      return true;
    case 210: if (!_extrusion) return false; r.extrusion.X = r.in->Real(); return true;
    case 220: if (!_extrusion) return false; r.extrusion.Y = r.in->Real(); return true;
    case 230: if (!_extrusion) return false; r.extrusion.Z = r.in->Real(); return true;
    default: return false;
  }
}

void TGIS_LayerDXF::setObjectTransform(const TGIS_Point3D& _extrusion, double _elevation) {
  Reading& r = *reading;
  r.transform = cad::Matrix::ObjectSystem(_extrusion);
  if (_elevation != 0) r.transform = cad::Matrix::Translation({0, 0, _elevation, 0}) * r.transform;
  if (r.expansion.Depth() >= 1) r.transform = r.transform * r.insertTransform;
}

void TGIS_LayerDXF::addTransformed(const TGIS_Point3D& _p) {
  addPoint(reading->transform.Apply(_p));
}

void TGIS_LayerDXF::addPoints(const std::vector<TGIS_Point3D>& _points) {
  for (const TGIS_Point3D& p : _points) addPoint(p);
}

void TGIS_LayerDXF::addPoint(const TGIS_Point3D& _p) {
  if (!cad::IsUsable(_p)) {
    reading->entityUnusable = true;
    return;
  }
  currShape->AddPoint3D(_p);
}

void TGIS_LayerDXF::setElevation(double _z) { setField(DxfField::Elevation, _z); }

void TGIS_LayerDXF::endShape() {
  Reading& r = *reading;
  if (r.entityUnusable) {
    dropShape();
    return;
  }
  currShape->Unlock();
  // The blocks grew in steps while the points came; a drawing keeps millions of short shapes.
  currShape->FitOwnGeometry();
  currShape->FitChangedFields();
  shareStyle();
  currShape->SetLayer(findSubLayer(r.entityLayer));
  if (r.expansion.Depth() > 0) r.expansion.Place();
  currShape = nullptr;
}

// The shape being built is the last item; it goes with everything it holds.
void TGIS_LayerDXF::dropShape() {
  ++reading->unusableEntities;
  discardShape();
}

void TGIS_LayerDXF::discardShape() {
  reading->entityUnusable = false;
  if (!FItems.empty() && FItems.back().get() == currShape) FItems.pop_back();
  currShape = nullptr;
}

void TGIS_LayerDXF::readPoint() {
  Reading& r = *reading;
  if (!enterEntity()) return;
  startShape(gisShapeTypePoint, "POINT");
  TGIS_Point3D p{};
  while (!r.in->Eof() && r.in->Code() != 0) {
    if (isGroup(1001, "ADE")) {
      readXData();
      continue;
    }
    if (!commonGroup(false, false, false)) {
      switch (r.in->Code()) {
        case 10: p.X = r.in->Real(); break;
        case 20: p.Y = r.in->Real(); break;
        case 30: p.Z = r.in->Real(); setElevation(p.Z); break;
        default: break;
      }
    }
    readGroup();
  }
  // A point's location is written in world coordinates; its extrusion only orients a thickness.
  setObjectTransform({0, 0, 1, 0});
  addTransformed(p);
  endShape();
}

void TGIS_LayerDXF::readLine() {
  Reading& r = *reading;
  if (!enterEntity()) return;
  startShape(gisShapeTypeArc, "LINE");
  TGIS_Point3D a{}, b{};
  while (!r.in->Eof() && r.in->Code() != 0) {
    if (!commonGroup(true, true, false)) {
      switch (r.in->Code()) {
        case 10: a.X = r.in->Real(); break;
        case 20: a.Y = r.in->Real(); break;
        case 30: a.Z = r.in->Real(); setElevation(a.Z); break;
        case 11: b.X = r.in->Real(); break;
        case 21: b.Y = r.in->Real(); break;
        case 31: b.Z = r.in->Real(); break;
        default: break;
      }
    }
    readGroup();
  }
  setObjectTransform({0, 0, 1, 0});
  addTransformed(a);
  addTransformed(b);
  endShape();
}

// The vertex count (72) only bounds the vertices taken: the list grows as vertices arrive. A
// closed multiline (flag 2 of 71) is drawn back to its start.
void TGIS_LayerDXF::readMLine() {
  Reading& r = *reading;
  if (!enterEntity()) return;
  startShape(gisShapeTypeArc, "MLINE");
  TGIS_Point3D start{};
  std::vector<TGIS_Point3D>& vertices = r.scratch;
  std::int64_t n = 0;
  std::int64_t i = -1;
  int flags = 0;
  while (!r.in->Eof() && r.in->Code() != 0) {
    if (!commonGroup(true, true, false)) {
      const int code = r.in->Code();
      const bool open = i >= 0 && i < n && i < static_cast<std::int64_t>(vertices.size());
      switch (code) {
        case 10: start.X = r.in->Real(); break;
        case 20: start.Y = r.in->Real(); break;
        case 30: start.Z = r.in->Real(); setElevation(start.Z); break;
        case 71: flags = r.in->Integer(); break;
        case 72: n = r.in->Integer(); break;
        case 11:
          ++i;
          if (i < n) vertices.push_back({r.in->Real(), 0, 0, 0});
          break;
        case 21: if (open) vertices[static_cast<std::size_t>(i)].Y = r.in->Real(); break;
        case 31: if (open) vertices[static_cast<std::size_t>(i)].Z = r.in->Real(); break;
        default: break;
      }
    }
    readGroup();
  }
  setObjectTransform({0, 0, 1, 0});
  for (const TGIS_Point3D& p : cad::MultilinePath(start, vertices, (flags & kMultilineClosed) != 0))
    addTransformed(p);
  endShape();
}

void TGIS_LayerDXF::readSolid(bool _face) {
  Reading& r = *reading;
  if (!enterEntity()) return;
  startShape(_face ? gisShapeTypeArc : gisShapeTypePolygon, _face ? "3DFACE" : "SOLID");
  TGIS_Point3D c[4] = {};
  int k = 0;
  int flags = 0;
  while (!r.in->Eof() && r.in->Code() != 0) {
    if (!commonGroup(false, false, !_face)) {
      const int code = r.in->Code();
      if (code >= 10 && code <= 13) {
        c[code - 10].X = r.in->Real();
        ++k;
      } else if (code >= 20 && code <= 23) {
        c[code - 20].Y = r.in->Real();
      } else if (code >= 30 && code <= 33) {
        c[code - 30].Z = r.in->Real();
        if (code == 30) setElevation(c[0].Z);
      } else if (code == 70 && _face) {
        flags = r.in->Integer();
      }
    }
    readGroup();
  }
  setObjectTransform(_face ? TGIS_Point3D{0, 0, 1, 0} : r.extrusion);
  if (!_face) {
    static constexpr int kRings[5][5] = {{}, {0, 0}, {0, 1, 0}, {0, 1, 2, 0}, {0, 1, 3, 2, 0}};
    const int corners = std::min(k, 4);
    for (int i = 0; corners > 0 && i <= corners; ++i) addTransformed(c[kRings[corners][i]]);
  } else {
    if (c[2].X == c[3].X && c[2].Y == c[3].Y && c[2].Z == c[3].Z) --k;
    const auto edge = [&](int _a, int _b, int _flag) {
      if (flags & _flag) return;
      addTransformed(c[_a]);
      addTransformed(c[_b]);
    };
    edge(0, 1, 1);
    edge(1, 2, 2);
    if (k == 3) {
      edge(2, 0, 4);
    } else {
      edge(2, 3, 4);
      edge(3, 0, 8);
    }
  }
  endShape();
}

void TGIS_LayerDXF::readArc() {
  Reading& r = *reading;
  if (!enterEntity()) return;
  startShape(gisShapeTypeArc, "ARC");
  TGIS_Point3D centre{};
  double radius = 0, start = 0, end = 0;
  while (!r.in->Eof() && r.in->Code() != 0) {
    if (!commonGroup(true, true, true)) {
      switch (r.in->Code()) {
        case 10: centre.X = r.in->Real(); break;
        case 20: centre.Y = r.in->Real(); break;
        case 30: centre.Z = r.in->Real(); setElevation(centre.Z); break;
        case 40: radius = r.in->Real(); break;
        case 50: start = r.in->Real(); break;
        case 51: end = r.in->Real(); break;
        default: break;
      }
    }
    readGroup();
  }
  setObjectTransform(r.extrusion);
  dxf::AddEllipseArc(cad::CircleArc(centre, radius, start * kDegree,
                                    cad::CounterClockwiseSweep(start * kDegree, end * kDegree)),
                     r.transform, r.scratch);
  addPoints(r.scratch);
  endShape();
}

void TGIS_LayerDXF::readCircle() {
  Reading& r = *reading;
  if (!enterEntity()) return;
  startShape(gisShapeTypeArc, "CIRCLE");
  TGIS_Point3D centre{};
  double radius = 0;
  while (!r.in->Eof() && r.in->Code() != 0) {
    if (!commonGroup(true, false, true)) {
      switch (r.in->Code()) {
        case 10: centre.X = r.in->Real(); break;
        case 20: centre.Y = r.in->Real(); break;
        case 30: centre.Z = r.in->Real(); setElevation(centre.Z); break;
        case 40: radius = r.in->Real(); break;
        default: break;
      }
    }
    readGroup();
  }
  setObjectTransform(r.extrusion);
  dxf::AddCircle(centre, radius, r.transform, r.scratch);
  addPoints(r.scratch);
  endShape();
}

// The centre and the major axis are world coordinates; the extrusion is the normal of the
// ellipse's plane and puts the minor axis across the major one in that plane.
void TGIS_LayerDXF::readEllipse() {
  Reading& r = *reading;
  if (!enterEntity()) return;
  startShape(gisShapeTypeArc, "ELLIPSE");
  TGIS_Point3D centre{}, major{};
  double ratio = 0, start = 0, end = 0;
  while (!r.in->Eof() && r.in->Code() != 0) {
    if (!commonGroup(true, true, true)) {
      switch (r.in->Code()) {
        case 10: centre.X = r.in->Real(); break;
        case 20: centre.Y = r.in->Real(); break;
        case 30: centre.Z = r.in->Real(); setElevation(centre.Z); break;
        case 11: major.X = r.in->Real(); break;
        case 21: major.Y = r.in->Real(); break;
        case 31: major.Z = r.in->Real(); break;
        case 40: ratio = r.in->Real(); break;
        case 41: start = r.in->Real(); break;
        case 42: end = r.in->Real(); break;
        default: break;
      }
    }
    readGroup();
  }
  setObjectTransform({0, 0, 1, 0});
  dxf::AddEllipseArc(cad::SpaceEllipseArc(centre, major, ratio, r.extrusion, start,
                                          cad::CounterClockwiseSweep(start, end)),
                     r.transform, r.scratch);
  addPoints(r.scratch);
  endShape();
}

// A curve by control points (10/20/30) with its degree (71), knots (40) and weights (41, flag 4),
// or, with no control points, the cubic through its fit points (11/21/31) and end tangents
// (12/22/32, 13/23/33). Points are world coordinates; each opens at its X group.
void TGIS_LayerDXF::readSpline() {
  Reading& r = *reading;
  if (!enterEntity()) return;
  startShape(gisShapeTypeArc, "SPLINE");
  setObjectTransform({0, 0, 1, 0});
  cad::BSpline curve;
  std::vector<TGIS_Point3D> fit;
  TGIS_Point3D startTangent{}, endTangent{};
  std::int64_t flags = 0;
  const auto last = [](std::vector<TGIS_Point3D>& _points) -> TGIS_Point3D* {
    return _points.empty() ? nullptr : &_points.back();
  };
  while (!r.in->Eof() && r.in->Code() != 0) {
    if (!commonGroup(false, false, false)) {
      const int code = r.in->Code();
      std::vector<TGIS_Point3D>& points = code % 10 == 0 ? curve.Controls : fit;
      switch (code) {
        case 10: case 11: points.push_back({r.in->Real(), 0, 0, 0}); break;
        case 20: case 21: if (TGIS_Point3D* p = last(points)) p->Y = r.in->Real(); break;
        case 30: case 31: if (TGIS_Point3D* p = last(points)) p->Z = r.in->Real(); break;
        case 12: startTangent.X = r.in->Real(); break;
        case 22: startTangent.Y = r.in->Real(); break;
        case 32: startTangent.Z = r.in->Real(); break;
        case 13: endTangent.X = r.in->Real(); break;
        case 23: endTangent.Y = r.in->Real(); break;
        case 33: endTangent.Z = r.in->Real(); break;
        case 70: flags = r.in->Integer(); break;
        case 71: curve.Degree = static_cast<int>(std::clamp<std::int64_t>(r.in->Integer(), 1, 32)); break;
        case 40: curve.Knots.push_back(r.in->Real()); break;
        case 41: curve.Weights.push_back(r.in->Real()); break;
        default: break;
      }
    }
    readGroup();
  }
  for (double v : curve.Knots)
    if (!std::isfinite(v)) r.entityUnusable = true;
  for (double v : curve.Weights)
    if (!std::isfinite(v)) r.entityUnusable = true;
  if (!(flags & kRationalSpline)) curve.Weights.clear();
  if (curve.Controls.empty()) curve = cad::FitPointSpline(fit, startTangent, endTangent);
  if (curve.Controls.empty()) curve.Controls = fit;
  cad::SampleBSpline(curve, r.scratch);
  for (TGIS_Point3D& p : r.scratch) p = r.transform.Apply(p);
  addPoints(r.scratch);
  endShape();
}

// The entity name is taken by value: the current group changes while the text is read.
void TGIS_LayerDXF::readText(std::string _entity) {
  Reading& r = *reading;
  if (!enterEntity()) return;
  startShape(gisShapeTypePoint, _entity);
  const bool isMText = _entity == "MTEXT";
  // A definition shows its tag as it stands, never its default value (the value of no insert).
  const bool isDefinition = _entity == "ATTDEF";
  TGIS_Point3D insertion{}, second{};
  int h = 0, v = 0;
  double rotation = 0;
  // A long MTEXT writes its text in pieces: 3 groups, then the last piece in its 1 group.
  std::string mtextStart;
  while (!r.in->Eof() && r.in->Code() != 0) {
    if (isGroup(1001, "ADE")) {
      readXData();
      continue;
    }
    if (!commonGroup(false, false, !isMText)) {
      switch (r.in->Code()) {
        case 10: insertion.X = r.in->Real(); break;
        case 20: insertion.Y = r.in->Real(); break;
        case 30: insertion.Z = r.in->Real(); setElevation(insertion.Z); break;
        case 11: second.X = r.in->Real(); break;
        case 21: second.Y = r.in->Real(); break;
        case 31: second.Z = r.in->Real(); break;
        case 3:
          if (isMText) mtextStart += r.in->TextValue();
          break;
        case 1:
          if (isDefinition) break;
          setField(DxfField::Label, isMText ? cad::MTextLabel(mtextStart + r.in->TextValue())
                                            : cad::TextLabel(r.in->TextValue()));
          styleStep('T');
          break;
        case 2:
          if (!isDefinition) break;
          setField(DxfField::Label, r.in->Value());
          styleStep('T');
          break;
        case 50: {
          const double degrees = r.in->Real();
          rotation = -degrees * kDegree;
          styleStep('R', {}, rotation);
          setField(DxfField::LabelAngle, degrees);
          break;
        }
        case 40: setField(DxfField::LabelHeight, r.in->Real()); break;
        case 72: h = r.in->Integer(); break;
        case 73: case 74: v = r.in->Integer(); break;
        default: break;
      }
    }
    readGroup();
  }
  if (const std::optional<TGIS_LabelPosition> position = dxf::LabelPositionOf(h, v))
    styleStep('P', {}, static_cast<double>(*position));
  // TEXT, ATTRIB and ATTDEF place their points on the plane of their extrusion, as arcs do; an
  // MTEXT's insertion point is written in world coordinates.
  setObjectTransform(isMText ? TGIS_Point3D{0, 0, 1, 0} : r.extrusion);
  TGIS_Point3D at = insertion;
  if (isMText) {
    if (rotation == 0 && (second.X != 0 || second.Y != 0)) {
      const double c = dxf::DirectionAngle(second.X, second.Y, kDirectionEpsilon);
      styleStep('R', {}, -c);
      setField(DxfField::LabelAngle, c / kDegree);
    }
  } else if ((h != 0 || v != 0) && h != kAligned && h != kFit && second.X != 0 && second.Y != 0) {
    // An aligned or fitted text runs from its insertion point to its second point, and its
    // label position (right of the point) belongs to the insertion point.
    at = second;
  }
  addTransformed(at);
  endShape();
}

// "name=value" splits at the first "=", so a value may itself hold "=". Data written without
// braces end with their entity (a group 0) or where the next application's data begin (a group
// 1001), never in the entities that follow.
void TGIS_LayerDXF::readXData() {
  Reading& r = *reading;
  readGroup();
  while (!r.in->Eof() && !isGroup(1002, "}") && !isGroup(1000, "}") && r.in->Code() != 0 &&
         r.in->Code() != 1001) {
    if (r.in->Code() == 1000) {
      try {
        std::string name, value;
        if (dxf::SplitNameValue(r.in->Value(), name, value)) {
          if (FindField(name) < 0) AddFieldInternal(name, gisFieldTypeString, 1, 0);
          currShape->SetField(name, value);
        }
      } catch (const std::exception&) {
        // A value that cannot become a field is passed over.
      }
    }
    readGroup();
  }
}
