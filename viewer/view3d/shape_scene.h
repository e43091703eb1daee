#pragma once

#include <QPointF>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "viewer/view3d/scene_camera.h"
#include "viewer/view3d/scene_frame.h"

class TGIS_LayerVector;

namespace view3d {

// The shapes of vector layers as 3D primitives: points, line segments (lines and polygon
// outlines) and lit triangles (the faces of multipatches), each vertex with its colour.
struct ShapeScene {
  // Points and segment ends: x, y, z, r, g, b.
  static constexpr int kFloatsPerColoredVertex = 6;
  // Face corners: x, y, z, normal x, y, z, r, g, b.
  static constexpr int kFloatsPerFaceVertex = 9;
  enum class Primitive { Points, Lines, Faces };
  // One shape's run of vertices in one of the buffers.
  struct Item {
    TGIS_LayerVector* Layer = nullptr;
    int Uid = 0;
    Primitive Kind = Primitive::Points;
    size_t First = 0;
    size_t Count = 0;
  };
  std::vector<float> Points;
  std::vector<float> Lines;
  std::vector<float> Faces;
  std::vector<Item> Items;

  size_t VertexCount() const {
    return Points.size() / kFloatsPerColoredVertex + Lines.size() / kFloatsPerColoredVertex +
           Faces.size() / kFloatsPerFaceVertex;
  }
};

// Adds the shapes of `_layer` within `_extent` (the viewer's units), in the viewer's system and
// placed by `_frame`. Raises "0301" naming the layer when the scene would hold more than
// `_maxVertices` vertices, and "0302" naming the layer and the shape's uid for a multipatch face
// whose ring cannot be filled (it bounds no area or crosses itself).
void AddLayerShapes(ShapeScene& _scene, TGIS_LayerVector& _layer, const TGIS_Extent& _extent,
                    const SceneFrame& _frame, size_t _maxVertices);

// The shape drawn under the window point `_at`: the nearest face covering it, else the nearest
// line or point within `_tolerance` pixels. Nothing when there is none.
std::optional<ShapeScene::Item> PickShape(const ShapeScene& _scene, const SceneCamera& _camera,
                                          int _width, int _height, const QPointF& _at,
                                          double _tolerance);

}  // namespace view3d
