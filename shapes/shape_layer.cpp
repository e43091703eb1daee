#include "shapes/shape_layer.h"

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

TGIS_ParamsSectionVector* ShapeLayer::VectorParams() const {
  return dynamic_cast<TGIS_ParamsSectionVector*>(CurrentParams());
}

}  // namespace shapes
