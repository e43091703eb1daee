// Layers of known content for the 3D view's tests: a ridge of heights, a square of colour, and
// an in-memory vector layer with shapes in space.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "shapes/shape.h"
#include "tests/viewer_window/filled_layer.h"
#include "vector/layer_vector.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/viewer.h"

namespace view3d_test {

// A layer filling its extent with one colour.
using ColourLayer = FilledLayer;

// A grid of heights over 0..1000 x 0..1000, painted white: a ridge along x = 500 rising 200
// above the plain over 250 on either side; the corner north-east of (800, 800) has no data.
class RidgeLayer : public ColourLayer {
 public:
  RidgeLayer() : ColourLayer("ridge", {0, 0, 1000, 1000}, 0xFFFFFF) {
    View3D.Mode = gis3DLayerTypeDem;
  }

  static double Height(double _x) { return 200 * std::max(0.0, 1 - std::fabs(_x - 500) / 250); }
  static bool HasData(double _x, double _y) { return _x < 800 || _y < 800; }

  bool GetGrid(const TGIS_Extent& _extent, TGIS_GridArray& _grid) override {
    ++reads;
    const size_t rows = _grid.size();
    const size_t columns = rows ? _grid[0].size() : 0;
    for (size_t r = 0; r < rows; ++r)
      for (size_t c = 0; c < columns; ++c) {
        const double x = _extent.XMin + (c + 0.5) * (_extent.XMax - _extent.XMin) / columns;
        const double y = _extent.YMax - (r + 0.5) * (_extent.YMax - _extent.YMin) / rows;
        if (x < 0 || x > 1000 || y < 0 || y > 1000) continue;
        _grid[r][c] = HasData(x, y) ? static_cast<float>(Height(x)) : -99999.0f;
      }
    return true;
  }

  int reads = 0;
};

// An in-memory vector layer whose shapes stand in the 3D view.
class ShapesLayer : public TGIS_LayerVector {
 public:
  ShapesLayer() {
    FName = "shapes";
    SetUp();
    View3D.Mode = gis3DLayerTypeShapes;
  }

  TGIS_Shape* Add(TGIS_ShapeType _type, std::initializer_list<TGIS_Point3D> _points,
                  int _partType = -1) {
    TGIS_Shape* shape = CreateShape(_type, gisDimensionXYZ);
    shape->Lock(gisLockProjection);
    shape->AddPart();
    for (const TGIS_Point3D& p : _points) shape->AddPoint3D(p);
    if (_partType >= 0) shape->SetPartType(0, _partType);
    shape->Unlock();
    return shape;
  }
};

}  // namespace view3d_test
