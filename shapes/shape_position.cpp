/*
 * Moves a shape so that its centroid lands on a given point, which may first be snapped to
 * something nearby in another layer. The target is brought into the units of the shape's own
 * layer; an empty shape then becomes a single point, while a filled one is rebuilt from a copy
 * with its vertices shifted by one offset. A move repaints both the old place and the new one.
 */
#include <algorithm>
#include <cstdint>
#include <memory>

#include "shapes/shape.h"
#include "viewer/viewer.h"

namespace {

// Asks the viewer to repaint where the shape lies; a full repaint unless the layer draws
// straight onto the screen.
void RedrawPlace(const TGIS_Shape& _shape) {
  shapes::ShapeLayer* layer = _shape.Layer();
  TGIS_Viewer* viewer = _shape.Viewer();
  if (!layer || !viewer || _shape.IsEmpty()) return;
  viewer->InvalidateExtent(_shape.ProjectedExtent(), !layer->DirectMode());
}

}  // namespace

void TGIS_Shape::SetPosition(const TGIS_Point& _ptg, TGIS_LayerAbstract* _layer, double _prec) {
  const bool viewerLevel = lockMode < gisLockProjection;
  const TGIS_Lock remembered = lockMode;
  TGIS_Point target = viewerLevel && FLayer ? FLayer->Unproject(_ptg) : _ptg;
  if (_layer) {
    const TGIS_Point onViewer = !viewerLevel && FLayer ? FLayer->Project(_ptg) : _ptg;
    double distance = 0;
    std::int32_t part = 0;
    TGIS_Point nearest{};
    if (_layer->LocateEx(onViewer, _prec, -1, distance, part, nearest, true))
      target = FLayer ? FLayer->Unproject(nearest) : nearest;
  }
  const LockSwitch restore(*this, std::max(remembered, gisLockProjection));

  if (FIsEmpty) {
    Reset();
    AddPart();
    AddPoint(target);
    if (remembered == gisLockNone) Unlock();
    RedrawPlace(*this);
    return;
  }

  const TGIS_Point centroid = Centroid();
  if (centroid.X == target.X && centroid.Y == target.Y) return;
  // With the centroid at (10, 20) and the target at (13, 18) the offset is (3, -2), so a vertex at
  // (8, 19) goes to (11, 17).
  const double dx = target.X - centroid.X;
  const double dy = target.Y - centroid.Y;
  // The vertices are read back from this copy, since the shape itself is reset before it is
  // refilled.
  const std::unique_ptr<TGIS_Shape> old = CreateCopy();
  old->Lock(gisLockProjection);
  Reset();
  Lock(gisLockProjection);
  for (int part = 0; part < old->GetNumParts(); ++part) {
    AddPart();
    for (int pos = 0; pos < old->GetPartSize(part); ++pos) {
      TGIS_Point3D p = old->GetPoint3D(part, pos);
      p.X += dx;
      p.Y += dy;
      AddPoint3D(p);
    }
  }
  Unlock();
  old->SetIsHidden(true);
  RedrawPlace(*old);
  RedrawPlace(*this);
  old->Unlock();
}
