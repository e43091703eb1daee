#include "crs/coordinate_system.h"
#include "formats/raster/layer_pixel.h"
#include "viewer/viewer.h"

// The extent in the viewer's system and the cell grid that fits it. A repeated call with the
// same systems, rotation and extent (and no rectification now or before) keeps the last result.
//
// Carrying the picture through a rectification, a plane rotation, a viewer rotation or another
// coordinate system needs the warping machinery; until the layer has it, such a picture keeps
// the extent of its own plane, as one that needs no conversion does.
void TGIS_LayerPixel::RecalcProjectedExtent() {
  const TGIS_Extent l = FExtent;
  if (GisIsEmptyExtent(l)) return;
  activeTransform = FTransform && FTransform->Active();
  const int32_t layerEPSG = FCS->EPSG();
  if (FViewer && FProjectedExtentViewerEPSG == FViewer->CS()->EPSG() &&
      FProjectedExtentEPSG == layerEPSG &&
      FProjectedExtentRotationAngle == FViewer->RotationAngle() &&
      GisPointsEqual(FProjectedExtentRotationPoint, FViewer->RotationPoint()) && !activeTransform &&
      !wasTransform && GisExtentsEqual(FProjectedExtentBase, l))
    return;
  if (l.XMin >= l.XMax) return;
  wasTransform = activeTransform;

  baseProjectedExtent = l;
  FProjectedExtent = l;
  FCellWidth = baseCellWidth;
  FCellHeight = baseCellHeight;
  if (FBitWidth != 0) scaleX = (l.XMax - l.XMin) / FBitWidth;
  if (FBitHeight != 0) scaleY = -(l.YMax - l.YMin) / FBitHeight;

  if (FViewer) {
    FProjectedExtentViewerEPSG = FViewer->CS()->EPSG();
    FProjectedExtentRotationAngle = FViewer->RotationAngle();
    FProjectedExtentRotationPoint = FViewer->RotationPoint();
  }
  FProjectedExtentEPSG = layerEPSG;
  FProjectedExtentBase = l;
}
