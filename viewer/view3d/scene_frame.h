#pragma once

#include <QVector3D>

#include "foundation/point.h"

namespace view3d {

// How map points become scene points: map units about `Origin` (single precision keeps its
// digits near the middle of the scene) and heights as (z - `Base`) * `ScaleZ`.
struct SceneFrame {
  TGIS_Point Origin;
  double Base = 0;
  double ScaleZ = 1;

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
