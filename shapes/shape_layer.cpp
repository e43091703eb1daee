#include "shapes/shape_layer.h"

#include <cmath>

#include "crs/coordinate_system.h"
#include "styling/params_section_vector.h"
#include "viewer/viewer.h"

namespace shapes {

namespace {

// Whether points change system on their way to the viewer: both systems known, with codes that
// differ.
bool SystemsDiffer(const TGIS_CSCoordinateSystem* _layerCS,
                   const TGIS_CSCoordinateSystem* _viewerCS) {
  return _layerCS && _viewerCS && _layerCS->EPSG() != 0 && _viewerCS->EPSG() != 0 &&
         _layerCS->EPSG() != _viewerCS->EPSG();
}

}  // namespace

bool ShapeLayer::ProjectsIntoViewer() const {
  const TGIS_Viewer* viewer = Viewer();
  if (!viewer) return false;
  const bool rectified = Transform() && Transform()->Active();
  return SystemsDiffer(CS(), viewer->CS()) || viewer->RotationAngle() != 0 || rectified;
}

KeptViewerVertices* ShapeLayer::KeptVerticesForViewer() {
  const TGIS_Viewer* viewer = Viewer();
  const TGIS_CSCoordinateSystem* layerCS = CS();
  const TGIS_CSCoordinateSystem* viewerCS = viewer ? viewer->CS() : nullptr;
  // A sub-layer projects through its parent, whose conditions are not this layer's; a NaN
  // rotation would never meet itself again.
  const bool worth = SystemsDiffer(layerCS, viewerCS) && !ParentLayer() &&
                     !(Transform() && Transform()->Active()) &&
                     std::isfinite(viewer->RotationAngle());
  if (!worth) {
    FKeptVertices.Clear();
    return nullptr;
  }
  FKeptVertices.Meet({layerCS, layerCS->EPSG(), viewerCS, viewerCS->EPSG(),
                      viewer->RotationAngle(), viewer->RotationPoint()});
  return &FKeptVertices;
}

TGIS_ParamsSectionVector* ShapeLayer::VectorParams() const {
  return dynamic_cast<TGIS_ParamsSectionVector*>(CurrentParams());
}

}  // namespace shapes
