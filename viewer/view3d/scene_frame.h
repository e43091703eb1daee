#pragma once

#include <QVector3D>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/point.h"
#include "viewer/view3d/relief_surface.h"

namespace view3d {

// How map points become scene points: map units about `Origin` (single precision keeps its
// digits near the middle of the scene) and heights as (z - `Base`) * `ScaleZ`.
struct SceneFrame {
  TGIS_Point Origin;
  double Base = 0;
  double ScaleZ = 1;
  // The relief's drawn ground, for shapes set on it; without one, and where it has no height
  // (outside it, a cell without data), the base stands for it.
  std::shared_ptr<const ReliefSurface> Ground;

  // The ground's height (unscaled) at a map point.
  double GroundAt(double _x, double _y) const { return GroundAt(_x, _y, _x, _y); }
  // The height at a map point of the ground's plane under a point near it (see
  // ReliefSurface::HeightAt).
  double GroundAt(double _x, double _y, double _nearX, double _nearY) const {
    const double height = Ground ? Ground->HeightAt(_x, _y, _nearX, _nearY) : Base;
    return std::isfinite(height) ? height : Base;
  }
  // Where a segment between map points leaves one plane of the ground for another, as fractions
  // of its length (see ReliefSurface::Crossings); none without a relief.
  std::vector<double> GroundCrossings(const TGIS_Point& _a, const TGIS_Point& _b) const {
    return Ground ? Ground->Crossings(_a, _b) : std::vector<double>();
  }

  QVector3D ToScene(double _x, double _y, double _z) const {
    return QVector3D(static_cast<float>(_x - Origin.X), static_cast<float>(_y - Origin.Y),
                     static_cast<float>((_z - Base) * ScaleZ));
  }
  TGIS_Extent ToScene(const TGIS_Extent& _extent) const {
    return {_extent.XMin - Origin.X, _extent.YMin - Origin.Y, _extent.XMax - Origin.X,
            _extent.YMax - Origin.Y};
  }
  TGIS_Extent ToMap(const TGIS_Extent& _extent) const {
    return {_extent.XMin + Origin.X, _extent.YMin + Origin.Y, _extent.XMax + Origin.X,
            _extent.YMax + Origin.Y};
  }
};

}  // namespace view3d
