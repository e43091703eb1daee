#pragma once

#include <vector>

#include "foundation/point.h"
#include "viewer/editor.h"

class TGIS_LayerVector;

namespace vector {

// The viewer's shape editor over the shapes of vector layers (the protocol: viewer/editor.h).
// The edited shape's vertices are kept in the layer's own coordinates, so that a cancelled edit
// writes back exactly what was stored and an untouched vertex never moves through a projection.
class ShapeEditor final : public TGIS_Editor {
 public:
  explicit ShapeEditor(TGIS_Viewer& _owner) : owner(_owner) {}

  TGIS_Shape* CurrentShape() const override { return shape; }
  TGIS_LayerAbstract* Layer() const override;
  void EditShape(TGIS_Shape* _shape, int _part) override;
  void EndEdit() override;
  void CancelEdit() override;
  void MouseBegin(const TPoint& _pt, bool _plain) override;
  void MouseMove(const TPoint& _pt) override;
  void MouseEnd(const TPoint& _pt) override;

 private:
  using Ring = std::vector<TGIS_Point3D>;

  struct Vertex {
    int part = -1;
    int pos = -1;
  };

  // Parts are closed rings: the stored closing point is left out while editing.
  bool ClosedParts() const;
  // The fewest vertices a part keeps.
  std::size_t LeastVertices() const;
  TGIS_Point ToMap(const TGIS_Point3D& _stored) const;
  TPoint ToPixel(const TGIS_Point3D& _stored) const;
  // The vertex within the pick radius of the pixel, nearest first; part -1 when none.
  Vertex VertexAt(const TPoint& _pt) const;
  // A side within the pick radius of the pixel: the vertex a new one goes before, and the new
  // vertex on the side; part -1 when none.
  Vertex SideAt(const TPoint& _pt, TGIS_Point3D& _onSide) const;
  // Where a vertex dragged to the pixel goes, in the layer's coordinates: the nearest vertex of
  // the snap layer in reach, as the snap-point handler leaves it.
  TGIS_Point3D Placed(const TPoint& _pt, const TGIS_Point3D& _old);
  // Writes `parts` into the shape as one change (rings closed again).
  void WriteShape(const std::vector<Ring>& _parts, bool _closeRings);
  void Changed();
  void Forget();

  TGIS_Viewer& owner;
  TGIS_Shape* shape = nullptr;
  TGIS_LayerVector* layer = nullptr;
  // The vertices as edited, and the geometry as it was stored when the edit began.
  std::vector<Ring> parts;
  std::vector<Ring> stored;
  std::vector<int> partTypes;
  bool modified = false;
  // Whether the layer had changes of its own when the edit began: a cancelled edit leaves it so.
  bool layerWasModified = false;
  // The gesture: a vertex grabbed, and the pixel it was last put at (where it was grabbed).
  bool dragging = false;
  TPoint lastAt{};
};

// Every viewer made from now on gets a ShapeEditor. The program and the tests that edit call it
// once at start-up; calling it again changes nothing.
void InstallShapeEditor();

}  // namespace vector
