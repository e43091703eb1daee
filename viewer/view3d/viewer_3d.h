#pragma once

#include <QImage>
#include <QPoint>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/point.h"
#include "foundation/shared_types.h"
#include "viewer/view3d/scene_camera.h"
#include "viewer/view3d/scene_frame.h"
#include "viewer/view3d/shape_scene.h"

class TGIS_LayerAbstract;
class TGIS_LayerVector;
class TGIS_Viewer;

namespace view3d {
class SceneRenderer;
}

// The 3D view of a viewer's map over an extent: the first active grid layer of the DEM type
// becomes a lit relief (no-data cells left open), the map of the other active layers, drawn by
// the viewer as a texture, lies over it (over a flat base without a DEM), and the active vector
// layers of the shapes type stand in it as points, lines and faces at their heights. The mouse
// drives the camera and the sun by `Mode`; the arrow keys move the camera. It renders off the
// screen through OpenGL: the window that shows it asks for its picture at the window's size.
class TGIS_Viewer3D {
 public:
  // The grid is sampled at most this many cells along its longer side (the texture likewise at
  // most this many pixels): a relief of any size draws at an interactive rate.
  static constexpr int kMaxReliefSide = 512;
  static constexpr int kMaxTextureSide = 2048;
  // While the mouse moves the camera, the relief is drawn from every this-many-th cell along
  // each side (a sixteenth of its triangles), the whole relief again when the button is let go.
  static constexpr int kCoarseStep = 4;
  // The most vertices the shapes of a view may have.
  static constexpr size_t kMaxShapeVertices = size_t{1} << 24;

  // The view of `_extent` (the viewer's units) at `_width` x `_height` pixels, the camera above
  // it; the scene is built now when `_build`, else at the first picture. Raises "0300" when no
  // OpenGL context starts, "0301" and "0302" when the shapes cannot be built.
  TGIS_Viewer3D(TGIS_Viewer& _viewer, const TGIS_Extent& _extent, int _width, int _height,
                bool _build);
  ~TGIS_Viewer3D();
  TGIS_Viewer3D(const TGIS_Viewer3D&) = delete;
  TGIS_Viewer3D& operator=(const TGIS_Viewer3D&) = delete;

  // Whether the 3D view can start on this display: its renderer starts on an OpenGL context of
  // the version it needs (false on any failure).
  static bool Capable();

  TGIS_Viewer3DMode Mode() const { return FMode; }
  void SetMode(TGIS_Viewer3DMode _value) { FMode = _value; }
  // Heights are multiplied by this (1: metres as the map's units, or as about 111 km a degree in
  // a geographic system); the scene is built again.
  double ScaleZ() const { return FScaleZ; }
  void SetScaleZ(double _value);
  const view3d::SceneCamera& Camera() const { return FCamera; }
  void SetCamera(const view3d::SceneCamera& _value);
  double SunAzimuth() const { return FSunAzimuth; }
  double SunElevation() const { return FSunElevation; }
  void SetSunPosition(double _azimuth, double _elevation);
  // How map points lie in the scene.
  const view3d::SceneFrame& Frame() const { return FFrame; }
  const TGIS_Extent& SceneExtent() const { return FExtent; }

  // The part of the map the view shows about the camera's target, in the viewer's units.
  TGIS_Extent VisibleExtent3D() const;

  // Builds the scene again from the viewer's layers (the map changed).
  void Update();
  // The view at the given size; coarser while the mouse moves the camera.
  QImage Draw(int _width, int _height);

  // The mouse at window pixels, by Mode: turn (camera position), raise and move (camera XYZ),
  // move (camera XY), look about (camera rotation), zoom, move the sun, or pick a shape on
  // release (select).
  void MouseDown(int _x, int _y);
  void MouseMove(int _x, int _y, bool _buttonHeld);
  void MouseUp(int _x, int _y);
  // Arrow keys move the camera forward, back and sideways; false for any other key.
  bool KeyDown(int _key);

  // The shape picked last in the select mode: its layer and uid.
  struct Selection {
    TGIS_LayerVector* Layer = nullptr;
    int Uid = 0;
  };
  const std::optional<Selection>& Selected() const { return FSelected; }

  // The picture changed: the window shows it again.
  std::function<void()> OnChange;
  // A shape was picked (or nothing, when the click hit none).
  std::function<void(TGIS_Viewer3D* _sender)> OnSelect;

 private:
  void Build();
  void BuildRelief(TGIS_LayerAbstract* _dem);
  void BuildTexture();
  void BuildShapes();
  void Changed();

  TGIS_Viewer& FViewer;
  TGIS_Extent FExtent;
  std::unique_ptr<view3d::SceneRenderer> FRenderer;
  view3d::SceneFrame FFrame;
  view3d::ShapeScene FShapes;
  view3d::SceneCamera FCamera;
  bool FBuilt = false;
  bool FBuilding = false;
  // A mouse button drives the camera or the sun.
  bool FMoving = false;
  TGIS_Viewer3DMode FMode = gis3DModeCameraPosition;
  double FScaleZ = 1;
  double FSunAzimuth = 315;
  double FSunElevation = 45;
  int FWidth;
  int FHeight;
  QPoint FMouseLast;
  QPoint FMouseDown;
  std::optional<Selection> FSelected;
};
