/*
 * Turns mouse gestures into changes of one shape's vertices. EditShape copies the stored geometry
 * twice: one copy is kept for CancelEdit, the other drops its rings' closing points and is what
 * the mouse methods alter. Each alteration goes into the shape at once through WriteShape, so
 * EndEdit only lets go of the shape, while CancelEdit writes the kept copy back. MouseMove does
 * nothing until MouseBegin has grabbed or inserted a vertex, and MouseEnd finishes the gesture.
 * Hits are tested in pixels, but vertices stay in the layer's coordinates.
 */
#include "vector/shape_editor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "shapes/draw_context.h"
#include "shapes/shape.h"
#include "vector/layer_vector.h"
#include "viewer/viewer.h"

namespace vector {

namespace {

double PixelDistance(const TPoint& _a, const TPoint& _b) {
  return std::hypot(static_cast<double>(_a.X) - _b.X, static_cast<double>(_a.Y) - _b.Y);
}

// The distance from p to the segment a-b in pixels, and where along it (0 at a, 1 at b) the
// nearest point lies.
double SideDistance(const TPoint& _p, const TPoint& _a, const TPoint& _b, double& _t) {
  const double dx = static_cast<double>(_b.X) - _a.X;
  const double dy = static_cast<double>(_b.Y) - _a.Y;
  const double length2 = dx * dx + dy * dy;
  // Projects p onto the line through a and b: with a (0,0), b (10,0) and p (4,3), t is 40 / 100 =
  // 0.4 and the distance 3. A side of no length would divide by zero, so it counts as the point a.
  _t = length2 > 0 ? ((_p.X - _a.X) * dx + (_p.Y - _a.Y) * dy) / length2 : 0;
  _t = std::clamp(_t, 0.0, 1.0);
  return std::hypot(_a.X + _t * dx - _p.X, _a.Y + _t * dy - _p.Y);
}

// Z and M are interpolated along with X and Y, so a vertex inserted a quarter of the way from Z 10
// to Z 20 gets 12.5.
TGIS_Point3D Between(const TGIS_Point3D& _a, const TGIS_Point3D& _b, double _t) {
  return {_a.X + (_b.X - _a.X) * _t, _a.Y + (_b.Y - _a.Y) * _t, _a.Z + (_b.Z - _a.Z) * _t,
          _a.M + (_b.M - _a.M) * _t};
}

std::unique_ptr<TGIS_Editor> NewShapeEditor(TGIS_Viewer& _viewer) {
  return std::make_unique<ShapeEditor>(_viewer);
}

}  // namespace

TGIS_LayerAbstract* ShapeEditor::Layer() const { return layer; }

bool ShapeEditor::ClosedParts() const {
  return shape->ShapeType() == gisShapeTypePolygon || shape->ShapeType() == gisShapeTypeMultiPatch;
}

// Counts exclude the closing point, so a triangle, stored as four points, is already at its
// minimum of 3. Needs a current shape, as ClosedParts does.
std::size_t ShapeEditor::LeastVertices() const {
  switch (shape->ShapeType()) {
    case gisShapeTypeArc:
      return 2;
    case gisShapeTypePolygon:
    case gisShapeTypeMultiPatch:
      return 3;
    default:
      return 1;
  }
}

TGIS_Point ShapeEditor::ToMap(const TGIS_Point3D& _stored) const {
  return layer->Project(GisPoint3DTo2D(_stored));
}

TPoint ShapeEditor::ToPixel(const TGIS_Point3D& _stored) const {
  const std::optional<TPoint> pixel = shapes::ScreenMappingOf(owner).ToPixel(ToMap(_stored));
  // A point without a pixel is put far off screen, where no click lands on it. Half the minimum,
  // -1073741824, leaves SideDistance room to subtract it from a pixel in integers without
  // overflow.
  constexpr int32_t kFar = std::numeric_limits<int32_t>::min() / 2;
  return pixel ? *pixel : TPoint{kFar, kFar};
}

ShapeEditor::Vertex ShapeEditor::VertexAt(const TPoint& _pt) const {
  // A vertex is hit on its mark: within the mark's diameter of its middle.
  double best = 2.0 * owner.TwipsToPixels(-3);
  Vertex hit;
  for (int part = 0; part < static_cast<int>(parts.size()); ++part)
    for (int pos = 0; pos < static_cast<int>(parts[part].size()); ++pos) {
      const double d = PixelDistance(_pt, ToPixel(parts[part][pos]));
      // With "<=" the later of two vertices at the same distance wins.
      if (d <= best) {
        best = d;
        hit = {part, pos};
      }
    }
  return hit;
}

ShapeEditor::Vertex ShapeEditor::SideAt(const TPoint& _pt, TGIS_Point3D& _onSide) const {
  if (shape->ShapeType() == gisShapeTypePoint || shape->ShapeType() == gisShapeTypeMultiPoint)
    return {};
  double best = owner.TwipsToPixels(-3);
  Vertex hit;
  for (int part = 0; part < static_cast<int>(parts.size()); ++part) {
    const Ring& ring = parts[part];
    // A closed ring has one more side, from its last vertex back to the first. For an empty open
    // part the subtraction wraps around, and the size test in the loop condition keeps it from
    // being used.
    const std::size_t sides = ClosedParts() ? ring.size() : ring.size() - 1;
    for (std::size_t i = 0; i < sides && ring.size() > 1; ++i) {
      const TGIS_Point3D& a = ring[i];
      const TGIS_Point3D& b = ring[(i + 1) % ring.size()];
      double t = 0;
      const double d = SideDistance(_pt, ToPixel(a), ToPixel(b), t);
      if (d <= best) {
        best = d;
        // On the closing side of a four-vertex ring i is 3, so the position is 4 and the new
        // vertex is appended at the end.
        hit = {part, static_cast<int>(i) + 1};
        _onSide = Between(a, b, t);
      }
    }
  }
  return hit;
}

TGIS_Point3D ShapeEditor::Placed(const TPoint& _pt, const TGIS_Point3D& _old) {
  const TGIS_Point pointer = owner.ScreenToMap(_pt);
  TGIS_Point snapped = pointer;
  if (auto* snapLayer = dynamic_cast<TGIS_LayerVector*>(SnapLayer());
      snapLayer && owner.Zoom() > 0) {
    // Dividing by the zoom turns the snap margin into map units: a margin of 10 at zoom 2 reaches
    // 5. The zoom test above rules out division by zero.
    const double reach = SnapMargin() / owner.Zoom();
    double best = reach;
    const TGIS_Extent around{pointer.X - reach, pointer.Y - reach, pointer.X + reach,
                             pointer.Y + reach};
    TGIS_LayerVectorEnumerator found(snapLayer, snapLayer->UnprojectExtent(around), "", nullptr, "",
                                     true);
    while (found.MoveNext()) {
      const TGIS_Shape* candidate = found.Current();
      // The edited shape is no target of its own vertices.
      if (snapLayer == layer && candidate->Uid() == shape->Uid()) continue;
      double distance = 0;
      const TGIS_Point vertex = candidate->GetSnapPoint(pointer, best, distance);
      // The strict test shrinks the reach with each nearer vertex; one exactly at the margin does
      // not snap.
      if (distance < best) {
        best = distance;
        snapped = vertex;
      }
    }
  }
  // The handler runs even when nothing was in reach; snapped then equals the pointer.
  if (OnSnapPoint) OnSnapPoint(this, pointer, snapped);
  const TGIS_Point stored = layer->Unproject(snapped);
  // The pointer gives only X and Y, so the vertex keeps its own Z and M.
  return {stored.X, stored.Y, _old.Z, _old.M};
}

void ShapeEditor::WriteShape(const std::vector<Ring>& _parts, bool _closeRings) {
  // Invalidated before and after the rewrite, so that both the old outline and the new one get
  // repainted.
  shape->Invalidate();
  // Stored coordinates go in as they are: no projection at this lock level.
  shape->Lock(gisLockProjection);
  try {
    shape->Reset();
    for (std::size_t part = 0; part < _parts.size(); ++part) {
      shape->AddPart();
      // The editor never adds or removes a part, so partTypes still matches by index.
      shape->SetPartType(static_cast<int>(part), partTypes[part]);
      for (const TGIS_Point3D& point : _parts[part]) shape->AddPointUnconditional3D(point);
      // Repeats the first vertex, which EditShape took off the end. CancelEdit passes false,
      // because the stored copy still has its closing points.
      if (_closeRings && !_parts[part].empty())
        shape->AddPointUnconditional3D(_parts[part].front());
    }
  } catch (...) {
    shape->Unlock();
    throw;
  }
  shape->Unlock();
  shape->Invalidate();
  modified = true;
  Changed();
}

void ShapeEditor::Changed() {
  if (OnChange) OnChange(this);
}

void ShapeEditor::EditShape(TGIS_Shape* _shape, int _part) {
  // Runs before the checks, so a rejected shape still ends the previous edit.
  EndEdit();
  auto* vectorLayer = _shape ? dynamic_cast<TGIS_LayerVector*>(_shape->Layer()) : nullptr;
  if (!vectorLayer || vectorLayer->Viewer() != &owner ||
      _shape->ShapeType() == gisShapeTypeComplex || _shape->IsEmpty())
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGSHAPE), "", 0);
  // Read before MakeEditable, so the flag shows the layer as it was before this edit touched it.
  layerWasModified = vectorLayer->IsModified();
  shape = _shape->MakeEditable();
  layer = vectorLayer;
  shape->Lock(gisLockProjection);
  stored.assign(static_cast<std::size_t>(shape->GetNumParts()), {});
  partTypes.clear();
  for (int part = 0; part < shape->GetNumParts(); ++part) {
    partTypes.push_back(shape->GetPartType(part));
    for (int pos = 0; pos < shape->GetPartSize(part); ++pos)
      stored[part].push_back(shape->GetPoint3D(part, pos));
  }
  shape->Unlock();
  parts = stored;
  // A square stored as five points is edited as four; otherwise dragging its first corner would
  // leave the closing point behind. A single point equals itself, hence the size test.
  if (ClosedParts())
    for (Ring& ring : parts)
      if (ring.size() > 1 &&
          GisPointsEqual(GisPoint3DTo2D(ring.front()), GisPoint3DTo2D(ring.back())))
        ring.pop_back();
  modified = false;
  dragging = false;
  Part = std::clamp(_part, 0, static_cast<int>(parts.size()) - 1);
  PointPos = -1;
  shape->Invalidate();
  Changed();
}

void ShapeEditor::Forget() {
  shape->Invalidate();
  shape = nullptr;
  layer = nullptr;
  parts.clear();
  stored.clear();
  partTypes.clear();
  dragging = false;
  Part = -1;
  PointPos = -1;
  // Called once everything is cleared, so a handler that asks for the current shape gets null.
  Changed();
}

void ShapeEditor::EndEdit() {
  if (shape) Forget();
}

void ShapeEditor::CancelEdit() {
  if (!shape) return;
  if (modified) WriteShape(stored, false);
  // The stored geometry is back: there is nothing for a save to write.
  if (!layerWasModified) layer->SetIsModified(false);
  // Must come last: it clears the layer pointer used just above.
  Forget();
}

void ShapeEditor::MouseBegin(const TPoint& _pt, bool _plain) {
  dragging = false;
  if (!shape) return;
  const Vertex vertex = VertexAt(_pt);
  if (!_plain) {
    // A vertex is removed only while its part has more than the minimum; otherwise the click does
    // nothing.
    if (vertex.part < 0 || parts[vertex.part].size() <= LeastVertices()) return;
    parts[vertex.part].erase(parts[vertex.part].begin() + vertex.pos);
    Part = vertex.part;
    PointPos = -1;
    WriteShape(parts, ClosedParts());
    return;
  }
  // Vertices are tried before sides, since a click on a vertex also lies on the sides that meet
  // there.
  if (vertex.part >= 0) {
    Part = vertex.part;
    PointPos = vertex.pos;
    shape->Invalidate();
  } else {
    TGIS_Point3D onSide{};
    const Vertex side = SideAt(_pt, onSide);
    if (side.part < 0) {
      PointPos = -1;
      shape->Invalidate();
      return;
    }
    parts[side.part].insert(parts[side.part].begin() + side.pos, onSide);
    Part = side.part;
    PointPos = side.pos;
    WriteShape(parts, ClosedParts());
  }
  // Reached with Part and PointPos naming a real vertex, grabbed or just inserted; MouseMove
  // indexes with them unchecked.
  dragging = true;
  lastAt = _pt;
}

void ShapeEditor::MouseMove(const TPoint& _pt) {
  if (!shape || !dragging) return;
  // A click that does not move leaves the vertex where it is, not on the pixel's map point;
  // a pointer that stays puts it nowhere new.
  if (_pt.X == lastAt.X && _pt.Y == lastAt.Y) return;
  lastAt = _pt;
  TGIS_Point3D& vertex = parts[Part][PointPos];
  vertex = Placed(_pt, vertex);
  WriteShape(parts, ClosedParts());
}

void ShapeEditor::MouseEnd(const TPoint& _pt) {
  // Puts the vertex at the release pixel; it must run while dragging is still set.
  MouseMove(_pt);
  dragging = false;
}

void InstallShapeEditor() { viewer::SetEditorFactory(&NewShapeEditor); }

}  // namespace vector
