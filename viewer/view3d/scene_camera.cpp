/*
 * Places a camera on a sphere around its target and derives from that the matrices for drawing,
 * the window position of a scene point and the ground in view. The angles become vectors through
 * one heading helper, which the sun's direction shares, and distances and visible sizes are
 * converted through one half-height ratio, so framing an extent and measuring the visible ground
 * agree.
 */
#include "viewer/view3d/scene_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace view3d {

namespace {

double Radians(double _degrees) { return _degrees * std::numbers::pi / 180; }

// The horizontal unit vector the camera looks along (north at azimuth 0, east at 90).
QVector3D Heading(double _azimuth) {
  return QVector3D(static_cast<float>(std::sin(Radians(_azimuth))),
                   static_cast<float>(std::cos(Radians(_azimuth))), 0);
}

double HalfHeightPerDistance() { return std::tan(Radians(SceneCamera::kFieldOfView) / 2); }

}  // namespace

// Steps back against the heading by cos(elevation) and up by sin(elevation), times the distance:
// at 90 degrees the eye is straight above the target, at 0 level with it.
QVector3D SceneCamera::Eye() const {
  const double e = Radians(Elevation);
  const QVector3D back = -Heading(Azimuth) * static_cast<float>(std::cos(e));
  return Target +
         (back + QVector3D(0, 0, static_cast<float>(std::sin(e)))) * static_cast<float>(Distance);
}

QMatrix4x4 SceneCamera::View() const {
  // The camera's own up: the heading tilted up by the elevation, square to the line of sight
  // whatever the elevation (straight down included).
  const double e = Radians(Elevation);
  // At elevation 90 this is the heading itself, so north is at the top for azimuth 0; a fixed
  // vertical up would be parallel to the line of sight there.
  const QVector3D up = Heading(Azimuth) * static_cast<float>(std::sin(e)) +
                       QVector3D(0, 0, static_cast<float>(std::cos(e)));
  QMatrix4x4 view;
  view.lookAt(Eye(), Target, up);
  return view;
}

QMatrix4x4 SceneCamera::Projection(int _width, int _height) const {
  QMatrix4x4 projection;
  const float aspect =
      static_cast<float>(std::max(_width, 1)) / static_cast<float>(std::max(_height, 1));
  // Both clipping planes scale with the distance, which keeps their ratio, and with it the depth
  // precision, the same at every zoom.
  projection.perspective(static_cast<float>(kFieldOfView), aspect,
                         static_cast<float>(Distance * 0.01), static_cast<float>(Distance * 100));
  return projection;
}

std::optional<QPointF> SceneCamera::Project(const QVector3D& _point, int _width,
                                            int _height) const {
  const QVector4D clip = Projection(_width, _height) * View() * QVector4D(_point, 1);
  // w is the depth along the line of sight; at 0 or below, the division would fail or mirror a
  // point from behind into the window.
  if (clip.w() <= 0) return std::nullopt;
  const double x = clip.x() / clip.w();
  const double y = clip.y() / clip.w();
  return QPointF((x + 1) / 2 * _width, (1 - y) / 2 * _height);
}

TGIS_Extent SceneCamera::GroundExtent(int _width, int _height) const {
  // At distance 100 the half height is 100 * tan(22.5°), about 41.4, and an 800 by 400 window
  // doubles it to 82.8 across. Azimuth and elevation play no part.
  const double halfHeight = Distance * HalfHeightPerDistance();
  const double halfWidth = halfHeight * std::max(_width, 1) / std::max(_height, 1);
  return {Target.x() - halfWidth, Target.y() - halfHeight, Target.x() + halfWidth,
          Target.y() + halfHeight};
}

SceneCamera SceneCamera::Above(const TGIS_Extent& _extent, double _height, int _width,
                               int _height2) {
  SceneCamera camera;
  camera.Target =
      QVector3D(static_cast<float>((_extent.XMin + _extent.XMax) / 2),
                static_cast<float>((_extent.YMin + _extent.YMax) / 2), static_cast<float>(_height));
  const double aspect = static_cast<double>(std::max(_width, 1)) / std::max(_height2, 1);
  // The tighter direction decides: an extent of 400 by 100 in an 800 by 400 window needs max(50,
  // 200 / 2) = 100, a distance of about 241.
  const double halfHeight =
      std::max((_extent.YMax - _extent.YMin) / 2, (_extent.XMax - _extent.XMin) / 2 / aspect);
  // The lower bound keeps the distance above zero for an extent that is a single point.
  camera.Distance = std::max(halfHeight / HalfHeightPerDistance(), 1e-9);
  return camera;
}

QVector3D SunDirection(double _azimuth, double _elevation) {
  const double e = Radians(_elevation);
  return (Heading(_azimuth) * static_cast<float>(std::cos(e)) +
          QVector3D(0, 0, static_cast<float>(std::sin(e))))
      .normalized();
}

}  // namespace view3d
