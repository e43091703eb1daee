#include "shapes/shape_layer.h"

#include <cmath>

#include "crs/coordinate_system.h"
#include "styling/params_section_vector.h"
#include "viewer/viewer.h"

namespace shapes {

bool ShapeLayer::ProjectsIntoViewer() const {
  const TGIS_Viewer* viewer = Viewer();
  if (!viewer) return false;
  const bool rectified = ActiveTransform() != nullptr;
  // Points change system on their way when both systems are known and their codes differ.
  const bool converted = CS() && CS()->CanConvert(viewer->CS());
  return converted || viewer->RotationAngle() != 0 || rectified;
}

KeptViewerVertices* ShapeLayer::KeptVerticesForViewer() {
  const TGIS_Viewer* viewer = Viewer();
  const TGIS_CSCoordinateSystem* layerCS = CS();
  const TGIS_CSCoordinateSystem* viewerCS = viewer ? viewer->CS() : nullptr;
  // A sub-layer projects through its parent, whose conditions are not this layer's; a NaN
  // rotation would never meet itself again.
  const bool worth = layerCS && layerCS->CanConvert(viewerCS) && !ParentLayer() &&
                     !ActiveTransform() && std::isfinite(viewer->RotationAngle());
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
