#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QVector3D>
#include <optional>

#include "foundation/point.h"

namespace view3d {

// Where the 3D view looks from, in scene units (map units about the scene's origin, heights
// scaled): the camera sits `Distance` away from `Target`, `Azimuth` degrees clockwise from
// north as seen from above (0: it looks north) and `Elevation` degrees above the horizon
// (90: straight down).
struct SceneCamera {
  QVector3D Target;
  double Distance = 1;
  double Azimuth = 0;
  double Elevation = 90;
  // Vertical field of view, in degrees.
  static constexpr double kFieldOfView = 45;

  QVector3D Eye() const;
  QMatrix4x4 View() const;
  QMatrix4x4 Projection(int _width, int _height) const;
  // Window pixels (origin top left) of a scene point; nothing behind the camera.
  std::optional<QPointF> Project(const QVector3D& _point, int _width, int _height) const;
  // The ground around the target that the camera's frustum spans at its distance: the part of
  // the map the view shows, centred on the target, as the window's proportions give it.
  TGIS_Extent GroundExtent(int _width, int _height) const;
  // A camera straight above the middle of `_extent` (scene units) at `_height`, at the
  // distance that shows all of it in a window of the given size.
  static SceneCamera Above(const TGIS_Extent& _extent, double _height, int _width, int _height2);
};

// The direction toward the sun from its azimuth (clockwise from north) and its elevation above
// the horizon, in degrees.
QVector3D SunDirection(double _azimuth, double _elevation);

}  // namespace view3d
