/*
 * Turns mouse drags and arrow keys into changes of the camera, the sun or the picked shape. A
 * press notes the position, each move applies the distance since the previous event, and the
 * release ends the drag or, in the select mode, picks. FMoving carries the state of a drag between
 * the three mouse handlers.
 */
#include <Qt>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "viewer/view3d/viewer_3d.h"

namespace {

// Degrees of turn per pixel the mouse moves.
constexpr double kDegreesPerPixel = 0.5;
// The camera keeps at least this much above the horizon.
constexpr double kLowestElevation = 5;

double Radians(double _degrees) { return _degrees * std::numbers::pi / 180; }
// The second fmod handles negative angles: -10 becomes 350 and stays so, while 370 becomes 10, 370
// and 10 again.
double Wrapped(double _degrees) { return std::fmod(std::fmod(_degrees, 360) + 360, 360); }

// Azimuths run clockwise from +Y: 0 gives (0, 1, 0) and 90 gives (1, 0, 0).
QVector3D Forward(double _azimuth) {
  return QVector3D(static_cast<float>(std::sin(Radians(_azimuth))),
                   static_cast<float>(std::cos(Radians(_azimuth))), 0);
}
QVector3D Right(double _azimuth) {
  return QVector3D(static_cast<float>(std::cos(Radians(_azimuth))),
                   static_cast<float>(-std::sin(Radians(_azimuth))), 0);
}

}  // namespace

void TGIS_Viewer3D::MouseDown(int _x, int _y) {
  FMouseLast = FMouseDown = QPoint(_x, _y);
  FMoving = FMode != gis3DModeSelect;
}

void TGIS_Viewer3D::MouseMove(int _x, int _y, bool _buttonHeld) {
  const QPoint at(_x, _y);
  const QPoint delta = at - FMouseLast;
  FMouseLast = at;
  // A move with no button held ends a drag whose release did not arrive here, as MouseUp would.
  if (!_buttonHeld && FMoving) {
    FMoving = false;
    Changed();
  }
  if (!_buttonHeld || delta.isNull()) return;
  const double dx = delta.x(), dy = delta.y();
  // The map units one pixel spans at the target.
  const float pixel = static_cast<float>(
      2 * FCamera.Distance * std::tan(Radians(view3d::SceneCamera::kFieldOfView) / 2) / FHeight);
  switch (FMode) {
    case gis3DModeCameraPosition:
      FCamera.Azimuth = Wrapped(FCamera.Azimuth - dx * kDegreesPerPixel);
      FCamera.Elevation =
          std::clamp(FCamera.Elevation + dy * kDegreesPerPixel, kLowestElevation, 90.0);
      break;
    case gis3DModeCameraXYZ:
      // The target goes against the sideways drag; window y grows downward, so an upward drag
      // raises the target.
      FCamera.Target += -Right(FCamera.Azimuth) * static_cast<float>(dx) * pixel +
                        QVector3D(0, 0, static_cast<float>(-dy) * pixel);
      break;
    case gis3DModeCameraXY:
      FCamera.Target += -Right(FCamera.Azimuth) * static_cast<float>(dx) * pixel +
                        Forward(FCamera.Azimuth) * static_cast<float>(dy) * pixel;
      break;
    case gis3DModeCameraRotation: {
      // The eye stays; the line of sight turns about it.
      const QVector3D eye = FCamera.Eye();
      FCamera.Azimuth = Wrapped(FCamera.Azimuth + dx * kDegreesPerPixel);
      FCamera.Elevation =
          std::clamp(FCamera.Elevation - dy * kDegreesPerPixel, kLowestElevation, 90.0);
      // Eye() now answers for the new angles, so the eye saved before the turn is needed to place
      // the target.
      FCamera.Target = eye + (FCamera.Target - FCamera.Eye());
      break;
    }
    case gis3DModeSunPosition:
      SetSunPosition(FSunAzimuth + dx * kDegreesPerPixel, FSunElevation - dy * kDegreesPerPixel);
      return;
    case gis3DModeZoom:
      // 100 pixels down multiply the distance by about 2.72 and 100 up undo it; the floor keeps it
      // above zero, which no factor could leave.
      FCamera.Distance = std::max(FCamera.Distance * std::exp(dy * 0.01), 1e-9);
      break;
    case gis3DModeSelect:
      return;
  }
  Changed();
}

void TGIS_Viewer3D::MouseUp(int _x, int _y) {
  FMouseLast = QPoint(_x, _y);
  if (FMoving) {
    // The still picture shows the whole relief again.
    FMoving = false;
    Changed();
  }
  if (FMode != gis3DModeSelect) return;
  const std::optional<view3d::ShapeScene::Item> item =
      view3d::PickShape(FShapes, FCamera, FWidth, FHeight, QPointF(_x, _y), 5);
  // A click that hits nothing clears the earlier pick, and OnSelect still fires.
  FSelected.reset();
  if (item) FSelected = Selection{item->Layer, item->Uid};
  if (OnSelect) OnSelect(this);
}

bool TGIS_Viewer3D::KeyDown(int _key) {
  // At a distance of 200 one key press moves the target 10 units.
  const float step = static_cast<float>(FCamera.Distance * 0.05);
  switch (_key) {
    case Qt::Key_Up:
      FCamera.Target += Forward(FCamera.Azimuth) * step;
      break;
    case Qt::Key_Down:
      FCamera.Target -= Forward(FCamera.Azimuth) * step;
      break;
    case Qt::Key_Left:
      FCamera.Target -= Right(FCamera.Azimuth) * step;
      break;
    case Qt::Key_Right:
      FCamera.Target += Right(FCamera.Azimuth) * step;
      break;
    default:
      return false;
  }
  Changed();
  return true;
}
