/*
 * Turns the shapes of a vector layer into flat float buffers of points, segment ends and triangle
 * corners, and finds the shape under a window point from those same buffers. Each shape goes
 * through projection, placement by the frame and a vertex limit before it is appended; an item
 * then records which run of vertices belongs to it. Picking walks the items, projects their
 * vertices with the camera and compares distances in pixels, so it depends on items and buffers
 * staying in step. Faces are tested by coverage and depth, lines and points by distance.
 */
#include "viewer/view3d/shape_scene.h"

#include <QVector4D>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "shapes/multipatch_faces.h"
#include "shapes/shape.h"
#include "styling/params_area.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "vector/layer_vector.h"
#include "viewer/view3d/face_triangulation.h"

namespace view3d {

namespace {

struct Rgb {
  float r, g, b;
};

// Red sits in the lowest byte, then green, then blue: 0x0000FF gives (1, 0, 0) and 0xFF0000 gives
// (0, 0, 1). Bits above the third byte are ignored.
Rgb ToRgb(uint32_t _color) {
  return {static_cast<float>(_color & 0xFF) / 255, static_cast<float>((_color >> 8) & 0xFF) / 255,
          static_cast<float>((_color >> 16) & 0xFF) / 255};
}

void PutColored(std::vector<float>& _buffer, const QVector3D& _p, const Rgb& _c) {
  _buffer.insert(_buffer.end(), {_p.x(), _p.y(), _p.z(), _c.r, _c.g, _c.b});
}

// Appends one layer's shapes to a scene it only refers to, as it does the layer and the frame, so
// these must outlive it. Add sets the ground type from the shape's own parameters before anything
// is placed, because Placed and Segments read it from the member.
class LayerShapes {
 public:
  LayerShapes(ShapeScene& _scene, TGIS_LayerVector& _layer, const SceneFrame& _frame,
              size_t _maxVertices)
      : scene(_scene), layer(_layer), frame(_frame), maxVertices(_maxVertices) {}

  void Add(TGIS_Shape& _shape) {
    ground = _shape.Params().Ground();
    AddByType(_shape);
  }

 private:
  void AddByType(TGIS_Shape& _shape) {
    switch (_shape.ShapeType()) {
      case gisShapeTypePoint:
      case gisShapeTypeMultiPoint:
        AddPoints(_shape);
        break;
      case gisShapeTypeArc:
        AddLines(_shape, false);
        break;
      case gisShapeTypePolygon:
        AddLines(_shape, true);
        break;
      case gisShapeTypeMultiPatch:
        AddFaces(_shape);
        break;
      default:
        break;
    }
  }

  // A vertex in the viewer's system, through the layer's projection.
  TGIS_Point3D MapVertex(const TGIS_Shape& _shape, int _part, int _pos) const {
    return layer.Project3D(_shape.GetPoint3D(_part, _pos));
  }

  QVector3D Vertex(const TGIS_Shape& _shape, int _part, int _pos) const {
    return Placed(MapVertex(_shape, _part, _pos));
  }

  // The scene point of a vertex at its height above zero, on the relief (its own height left
  // aside) or above the relief; on the relief, by the ground's plane under `_near`.
  QVector3D Placed(const TGIS_Point3D& _p) const { return Placed(_p, {_p.X, _p.Y}); }
  // `_near` names the spot whose ground plane gives the height, which may differ from the vertex's
  // own spot. A vertex on the border between two planes can thus be placed by the plane of the
  // piece it belongs to.
  QVector3D Placed(const TGIS_Point3D& _p, const TGIS_Point& _near) const {
    switch (ground) {
      case gis3DGroundTypeOnDem:
        return frame.ToScene(_p.X, _p.Y, frame.GroundAt(_p.X, _p.Y, _near.X, _near.Y));
      case gis3DGroundTypeAboveDem:
        return frame.ToScene(_p.X, _p.Y, frame.GroundAt(_p.X, _p.Y, _near.X, _near.Y) + _p.Z);
      default:
        return frame.ToScene(_p.X, _p.Y, _p.Z);
    }
  }

  // Call this before appending: the limit counts points, line ends and face corners of the whole
  // scene, including those of layers added earlier. Reaching the limit exactly is allowed. The
  // count in the message is capped so that it fits an int.
  void Reserve(size_t _vertices) {
    if (scene.VertexCount() + _vertices <= maxVertices) return;
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_3D_GEOMETRYSIZE), layer.Name(),
                         static_cast<int>(std::min<size_t>(scene.VertexCount() + _vertices,
                                                           std::numeric_limits<int>::max())));
  }

  void Record(const TGIS_Shape& _shape, ShapeScene::Primitive _kind, size_t _first, size_t _count) {
    // A shape that gave no vertices gets no item. First and count are in vertices, not floats, so
    // readers multiply by the floats per vertex of that kind's buffer.
    if (_count > 0) scene.Items.push_back({&layer, _shape.Uid(), _kind, _first, _count});
  }

  void AddPoints(TGIS_Shape& _shape) {
    const Rgb color = ToRgb(_shape.Params().Marker().Color());
    const size_t first = scene.Points.size() / ShapeScene::kFloatsPerColoredVertex;
    for (int part = 0; part < _shape.GetNumParts(); ++part) {
      Reserve(static_cast<size_t>(_shape.GetPartSize(part)));
      for (int i = 0; i < _shape.GetPartSize(part); ++i)
        PutColored(scene.Points, Vertex(_shape, part, i), color);
    }
    Record(_shape, ShapeScene::Primitive::Points, first,
           scene.Points.size() / ShapeScene::kFloatsPerColoredVertex - first);
  }

  // Each part as segments; a polygon's ring closes on its first point.
  void AddLines(TGIS_Shape& _shape, bool _closed) {
    TGIS_ParamsSectionVector& params = _shape.Params();
    const Rgb color = ToRgb(_closed ? params.Area().OutlineColor() : params.Line().Color());
    const size_t first = scene.Lines.size() / ShapeScene::kFloatsPerColoredVertex;
    for (int part = 0; part < _shape.GetNumParts(); ++part) {
      const int size = _shape.GetPartSize(part);
      // One point makes no segment, and skipping here also keeps front() below from being called
      // on an empty part.
      if (size < 2) continue;
      std::vector<TGIS_Point3D> vertices;
      for (int i = 0; i < size; ++i) vertices.push_back(MapVertex(_shape, part, i));
      if (_closed) vertices.push_back(vertices.front());
      const std::vector<QVector3D> segments = Segments(vertices);
      Reserve(segments.size());
      for (const QVector3D& end : segments) PutColored(scene.Lines, end, color);
    }
    Record(_shape, ShapeScene::Primitive::Lines, first,
           scene.Lines.size() / ShapeScene::kFloatsPerColoredVertex - first);
  }

  // The segments of a line through `_vertices`, as pairs of scene points. Set on the relief, each
  // is also cut where the ground under it changes its plane, and each piece lies on the plane
  // under its middle: the line follows the ground instead of running as a chord through hills,
  // and its own heights above the ground change evenly along it.
  std::vector<QVector3D> Segments(const std::vector<TGIS_Point3D>& _vertices) const {
    // Inner vertices appear twice, once as an end and once as a start. Three vertices without cuts
    // give two segments, hence four scene points.
    std::vector<QVector3D> segments;
    for (size_t i = 1; i < _vertices.size(); ++i) {
      const TGIS_Point3D& a = _vertices[i - 1];
      const TGIS_Point3D& b = _vertices[i];
      const auto along = [&](double _t) {
        return TGIS_Point3D{a.X + (b.X - a.X) * _t, a.Y + (b.Y - a.Y) * _t,
                            a.Z + (b.Z - a.Z) * _t, a.M + (b.M - a.M) * _t};
      };
      // Cuts are fractions of the way from a to b and must ascend, since neighbours form the
      // pieces. With one crossing at 0.25 they are 0, 0.25, 1: two pieces with middles at 0.125
      // and 0.625, and four points appended.
      std::vector<double> cuts{0};
      if (ground != gis3DGroundTypeAboveZero) {
        const std::vector<double> crossings = frame.GroundCrossings({a.X, a.Y}, {b.X, b.Y});
        cuts.insert(cuts.end(), crossings.begin(), crossings.end());
      }
      cuts.push_back(1);
      for (size_t k = 1; k < cuts.size(); ++k) {
        // A cut lies on the border of two planes, where the choice of plane would be ambiguous;
        // the middle of the piece lies inside one. Both ends take that plane, so the piece stays
        // flat on it.
        const TGIS_Point3D middle = along((cuts[k - 1] + cuts[k]) / 2);
        segments.push_back(Placed(along(cuts[k - 1]), {middle.X, middle.Y}));
        segments.push_back(Placed(along(cuts[k]), {middle.X, middle.Y}));
      }
    }
    return segments;
  }

  void PutTriangle(const QVector3D& _a, const QVector3D& _b, const QVector3D& _c,
                   const Rgb& _color) {
    // The order of the corners decides which way the normal points: (0,0,0), (1,0,0), (0,1,0)
    // gives (0,0,1). Corners on one line give a zero normal.
    const QVector3D normal = QVector3D::crossProduct(_b - _a, _c - _a).normalized();
    for (const QVector3D* p : {&_a, &_b, &_c})
      scene.Faces.insert(scene.Faces.end(), {p->x(), p->y(), p->z(), normal.x(), normal.y(),
                                             normal.z(), _color.r, _color.g, _color.b});
  }

  void AddFaces(TGIS_Shape& _shape) {
    const Rgb color = ToRgb(_shape.Params().Area().Color());
    const size_t first = scene.Faces.size() / ShapeScene::kFloatsPerFaceVertex;
    const shapes::MultiPatchFaces faces = shapes::ReadMultiPatchFaces(_shape);
    for (const shapes::MultiPatchFaces::Surface& surface : faces.surfaces) {
      // Triangles share no vertices, because each corner carries the normal of its own triangle;
      // two triangles therefore cost six vertices.
      Reserve(3 * surface.triangles.size());
      for (const std::array<int, 3>& t : surface.triangles)
        PutTriangle(Vertex(_shape, surface.part, t[0]), Vertex(_shape, surface.part, t[1]),
                    Vertex(_shape, surface.part, t[2]), color);
    }
    // A polygon's rings: the outer one, then its holes.
    for (const std::vector<int>& polygon : faces.polygons) {
      std::vector<std::vector<QVector3D>> rings;
      std::vector<QVector3D> corners;
      for (const int part : polygon) {
        std::vector<QVector3D>& ring = rings.emplace_back();
        for (int i = 0; i < _shape.GetPartSize(part); ++i) ring.push_back(Vertex(_shape, part, i));
        // The corners as the triangles number them: without a ring's closing point.
        const bool closed = ring.size() > 1 && ring.front() == ring.back();
        // Rings are laid end to end, so a triangle's index runs on across them: after an outer
        // ring of four corners plus its closing point, the first hole starts at index 4. Keeping
        // the closing point would shift every later index by one.
        corners.insert(corners.end(), ring.begin(), closed ? ring.end() - 1 : ring.end());
      }
      const auto triangles = TriangulateFace(rings);
      if (!triangles)
        throw EGIS_Exception(GisResourceText(GIS_RS_ERR_3D_TOPOLOGY), layer.Name(), _shape.Uid());
      // The number of triangles is known only after the face is filled, so the limit is checked
      // here rather than per ring.
      Reserve(3 * triangles->size());
      for (const std::array<int, 3>& t : *triangles)
        PutTriangle(corners[t[0]], corners[t[1]], corners[t[2]], color);
    }
    Record(_shape, ShapeScene::Primitive::Faces, first,
           scene.Faces.size() / ShapeScene::kFloatsPerFaceVertex - first);
  }

  ShapeScene& scene;
  TGIS_LayerVector& layer;
  TGIS_3DGroundType ground = gis3DGroundTypeAboveZero;
  const SceneFrame& frame;
  size_t maxVertices;
};

// Clamping t keeps the nearest spot between the ends: for (13,4) and the segment (0,0)-(10,0), t
// is 1.3, cut to 1, and the distance is 5. A segment of no length is measured as its first point.
double DistanceToSegment(const QPointF& _p, const QPointF& _a, const QPointF& _b) {
  const QPointF ab = _b - _a;
  const double length2 = QPointF::dotProduct(ab, ab);
  const double t =
      length2 > 0 ? std::clamp(QPointF::dotProduct(_p - _a, ab) / length2, 0.0, 1.0) : 0.0;
  const QPointF d = _p - (_a + t * ab);
  return std::hypot(d.x(), d.y());
}

}  // namespace

void AddLayerShapes(ShapeScene& _scene, TGIS_LayerVector& _layer, const TGIS_Extent& _extent,
                    const SceneFrame& _frame, size_t _maxVertices) {
  LayerShapes shapes(_scene, _layer, _frame, _maxVertices);
  // The loop searches in the layer's own units, while vertices are projected back to the viewer's.
  // Shapes found are added whole, not clipped to the extent.
  const TGIS_Extent layerExtent = _layer.UnprojectExtent(_extent);
  for (auto shape = TGIS_LayerVectorEnumeratorFactory::GetEnumerator(_layer.Loop(layerExtent));
       shape->MoveNext();)
    if (shape->Current()) shapes.Add(*shape->Current());
}

std::optional<ShapeScene::Item> PickShape(const ShapeScene& _scene, const SceneCamera& _camera,
                                          int _width, int _height, const QPointF& _at,
                                          double _tolerance) {
  const QMatrix4x4 transform = _camera.Projection(_width, _height) * _camera.View();
  // Window point and depth (-1 near .. 1 far) of a scene point; nothing behind the camera.
  struct Projected {
    QPointF at;
    double depth;
  };
  const auto project = [&](const float* _v) -> std::optional<Projected> {
    const QVector4D clip = transform * QVector4D(_v[0], _v[1], _v[2], 1);
    // Dividing by a w of zero or less would fail or mirror the point into the window.
    if (clip.w() <= 0) return std::nullopt;
    // Window y runs downward, so y is flipped: the middle of the clip range in an 800 x 600 window
    // lands at (400, 300).
    return Projected{
        QPointF((clip.x() / clip.w() + 1) / 2 * _width, (1 - clip.y() / clip.w()) / 2 * _height),
        clip.z() / clip.w()};
  };
  std::optional<ShapeScene::Item> face, near;
  double faceDepth = std::numeric_limits<double>::max();
  double nearDistance = _tolerance;
  for (const ShapeScene::Item& item : _scene.Items) {
    if (item.Kind == ShapeScene::Primitive::Faces) {
      for (size_t i = 0; i + 2 < item.Count; i += 3) {
        std::array<std::optional<Projected>, 3> corners;
        for (int k = 0; k < 3; ++k)
          corners[k] =
              project(&_scene.Faces[(item.First + i + k) * ShapeScene::kFloatsPerFaceVertex]);
        // A triangle reaching behind the camera is left out as a whole, since it isn't clipped.
        if (!corners[0] || !corners[1] || !corners[2]) continue;
        const QPointF a = corners[0]->at, b = corners[1]->at, c = corners[2]->at;
        const double area = (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
        // This is twice the signed area in the window; zero means the triangle is seen edge on,
        // and the weights below would divide by it.
        if (area == 0) continue;
        // Barycentric weights of the point; all of one sign inside.
        const double wb =
            ((_at.x() - a.x()) * (c.y() - a.y()) - (_at.y() - a.y()) * (c.x() - a.x())) / area;
        const double wc =
            ((b.x() - a.x()) * (_at.y() - a.y()) - (b.y() - a.y()) * (_at.x() - a.x())) / area;
        // Dividing by the signed area makes either winding work. For (0,0), (10,0), (0,10) and the
        // point (2,3), wb is 0.2, wc 0.3 and wa 0.5, so the point is inside.
        const double wa = 1 - wb - wc;
        if (wa < 0 || wb < 0 || wc < 0) continue;
        // Depth after the division by w varies linearly across the window, so the plain weights
        // give the exact depth at the point.
        const double depth =
            wa * corners[0]->depth + wb * corners[1]->depth + wc * corners[2]->depth;
        if (depth < faceDepth) {
          faceDepth = depth;
          face = item;
        }
      }
      continue;
    }
    const bool lines = item.Kind == ShapeScene::Primitive::Lines;
    const std::vector<float>& buffer = lines ? _scene.Lines : _scene.Points;
    for (size_t i = 0; i < item.Count; i += lines ? 2 : 1) {
      const auto a = project(&buffer[(item.First + i) * ShapeScene::kFloatsPerColoredVertex]);
      if (!a) continue;
      double distance = std::hypot(a->at.x() - _at.x(), a->at.y() - _at.y());
      if (lines && i + 1 < item.Count) {
        const auto b = project(&buffer[(item.First + i + 1) * ShapeScene::kFloatsPerColoredVertex]);
        if (b) distance = DistanceToSegment(_at, a->at, b->at);
      }
      // The tolerance itself still counts as a hit, and of equal distances the later item wins.
      if (distance <= nearDistance) {
        nearDistance = distance;
        near = item;
      }
    }
  }
  // A covering face wins even over a line right at the point; their depths are not compared.
  return face ? face : near;
}

}  // namespace view3d
