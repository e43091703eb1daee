#include <cmath>
#include <vector>

#include "crs/coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_arith.h"
#include "formats/raster/trans_class.h"
#include "viewer/viewer.h"

namespace {

bool HasArea(const TGIS_Extent& _e) { return _e.XMax > _e.XMin && _e.YMax > _e.YMin; }

}  // namespace

// The extent in the viewer's system and the cell grid that fits it. A repeated call with the
// same systems, rotation and extent (and no rectification now or before) keeps the last result.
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

  const int32_t viewerEPSG = FViewer ? FViewer->CS()->EPSG() : 0;
  const bool reproject = (viewerEPSG != 0 && viewerEPSG != layerEPSG) || activeTransform;
  const bool rotate = FViewer && FViewer->RotationAngle() != 0;
  if (reproject || rotate || baseRotation) {
    T_TransClass trans(*this);
    baseProjectedExtent = reproject || baseRotation ? trans.ProjectExtent(l) : l;
    if (FBitWidth == 0 || FBitHeight == 0) return;
    scaleX = (baseProjectedExtent.XMax - baseProjectedExtent.XMin) / FBitWidth;
    scaleY = -(baseProjectedExtent.YMax - baseProjectedExtent.YMin) / FBitHeight;
    if (rotate) {
      if (reproject) {
        FProjectedExtent = FViewer->RotatedExtent(baseProjectedExtent);
      } else {
        TGIS_Extent e{1.7e308, 1.7e308, -1.7e308, -1.7e308};
        for (const TGIS_Point corner : {TGIS_Point{l.XMin, l.YMin}, TGIS_Point{l.XMin, l.YMax},
                                        TGIS_Point{l.XMax, l.YMax}, TGIS_Point{l.XMax, l.YMin}}) {
          const TGIS_Point p = trans.ProjectPoint(corner);
          e = {std::min(e.XMin, p.X), std::min(e.YMin, p.Y), std::max(e.XMax, p.X),
               std::max(e.YMax, p.Y)};
        }
        FProjectedExtent = e;
      }
    } else {
      FProjectedExtent = baseProjectedExtent;
    }
    // Only an extent with area gets a cell grid of its shape; another keeps the scales above.
    if (HasArea(FProjectedExtent)) RecalcCellGrid(rotate, trans);
  } else {
    baseProjectedExtent = l;
    FProjectedExtent = l;
    FCellWidth = baseCellWidth;
    FCellHeight = baseCellHeight;
    if (FBitWidth != 0) scaleX = (l.XMax - l.XMin) / FBitWidth;
    if (FBitHeight != 0) scaleY = -(l.YMax - l.YMin) / FBitHeight;
  }

  if (FViewer) {
    FProjectedExtentViewerEPSG = FViewer->CS()->EPSG();
    FProjectedExtentRotationAngle = FViewer->RotationAngle();
    FProjectedExtentRotationPoint = FViewer->RotationPoint();
  }
  FProjectedExtentEPSG = layerEPSG;
  FProjectedExtentBase = l;
}

// Keeps the number of cells (only the share of the picture inside the viewer projection's valid
// area counts) and gives them the shape of the projected extent.
void TGIS_LayerPixel::RecalcCellGrid(bool _rotate, const T_TransClass& _trans) {
  const TGIS_Extent& pe = FProjectedExtent;
  const double w = pe.XMax - pe.XMin;
  const double h = pe.YMax - pe.YMin;
  double ratioX = 1, ratioY = 1;
  if (FViewer && !dynamic_cast<TGIS_CSUnknownCoordinateSystem*>(FCS) && !activeTransform &&
      dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(FViewer->CS())) {
    const TGIS_Extent v = FViewer->CS()->ValidityExtentWGS();
    // A geographic picture reaching past the antimeridian is measured piece by piece, each in
    // the world of longitudes where the viewer shows it.
    const std::vector<T_TransPiece> pieces = _trans.Pieces(FExtent);
    const auto wgs = [&](const T_TransPiece& _piece) {
      return FCS->ExtentToWGS({_piece.area.XMin + _piece.turn, _piece.area.YMin,
                               _piece.area.XMax + _piece.turn, _piece.area.YMax});
    };
    TGIS_Extent g = wgs(pieces.front());
    for (size_t k = 1; k < pieces.size(); ++k) g = GisExtentUnion(g, wgs(pieces[k]));
    const TGIS_Extent i = GisExtentIntersection(v, g);
    if (i.XMax != i.XMin && g.XMax != g.XMin) ratioX = (i.XMax - i.XMin) / (g.XMax - g.XMin);
    if (i.YMax != i.YMin && g.YMax != g.YMin) ratioY = (i.YMax - i.YMin) / (g.YMax - g.YMin);
  }
  double fx = 1, fy = 1;
  const TGIS_Extent& b = baseProjectedExtent;
  if (_rotate && b.XMax != b.XMin && b.YMax != b.YMin) {
    const TGIS_Extent r = FViewer->RotatedExtent(b);
    fx = (r.XMax - r.XMin) / (b.XMax - b.XMin);
    fy = (r.YMax - r.YMin) / (b.YMax - b.YMin);
  }
  const double g = baseCellWidth > 0 ? baseCellWidth * ratioX * fx : 1;
  const double gh = baseCellHeight > 0 ? baseCellHeight * ratioY * fy : 1;
  const double v = std::sqrt(g * gh * w / h);
  // At least one cell each way, so the scales stay finite.
  FCellWidth = std::max(1, raster::RoundEven(v));
  FCellHeight = std::max(1, raster::RoundEven(g * gh / v));
  scaleX = w / FCellWidth;
  scaleY = -h / FCellHeight;
}
