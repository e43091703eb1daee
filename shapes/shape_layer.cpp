#include "shapes/shape_layer.h"

#include <cmath>

#include "crs/coordinate_system.h"
#include "styling/params_section_vector.h"
#include "viewer/viewer.h"

namespace shapes {

bool ShapeLayer::ProjectsIntoViewer() const {
  const TGIS_Viewer* viewer = Viewer();
  if (!viewer) return false;
  const TGIS_CSCoordinateSystem* viewerCS = viewer->CS();
  const bool sameSystem = !viewerCS || !CS() || viewerCS->EPSG() == 0 || CS()->EPSG() == 0 ||
                          viewerCS->EPSG() == CS()->EPSG();
  const bool rectified = Transform() && Transform()->Active();
  return !sameSystem || viewer->RotationAngle() != 0 || rectified;
}

KeptViewerVertices* ShapeLayer::KeptVerticesForViewer() {
  const TGIS_Viewer* viewer = Viewer();
  const TGIS_CSCoordinateSystem* layerCS = CS();
  const TGIS_CSCoordinateSystem* viewerCS = viewer ? viewer->CS() : nullptr;
  // A sub-layer projects through its parent, whose conditions are not this layer's; a NaN
  // rotation would never meet itself again.
  const bool worth = viewerCS && layerCS && !ParentLayer() &&
                     !(Transform() && Transform()->Active()) &&
                     std::isfinite(viewer->RotationAngle()) && viewerCS->EPSG() != 0 &&
                     layerCS->EPSG() != 0 && viewerCS->EPSG() != layerCS->EPSG();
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
