#pragma once

#include <QVector3D>
#include <cmath>
#include <functional>

#include "foundation/point.h"

namespace view3d {

// How map points become scene points: map units about `Origin` (single precision keeps its
// digits near the middle of the scene) and heights as (z - `Base`) * `ScaleZ`.
struct SceneFrame {
  TGIS_Point Origin;
  double Base = 0;
  double ScaleZ = 1;
  // The relief's height (unscaled) at a map point, for shapes set on it; nil, or a height that
  // is not finite (outside the relief, a cell without data): the base.
  std::function<double(double _x, double _y)> Ground;

  double GroundAt(double _x, double _y) const {
    const double height = Ground ? Ground(_x, _y) : Base;
    return std::isfinite(height) ? height : Base;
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
