// Target points: adding the target row's position to the point list, and showing the list.

#include "app/main_form.h"
#include "app/point_list_form.h"
#include "crs/coordinate_system.h"

void TCorvaxa::SpeedButton8Click() {
  tPointObj point;
  point.PtName = "New Point";
  point.PtCS = FTgtCS->FriendlyName();
  point.PtEPSG = FTgtCS->EPSG();
  point.PtLive = true;
  // The converted point carries longitude in X and latitude in Y, hence the crossed assignments
  // below.
  const TGIS_Point3D wgs84 = To84(FTgtPoint);
  point.PtLat84 = wgs84.Y;
  point.PtLon84 = wgs84.X;
  point.PtHt84 = wgs84.Z;
  FPtListFrm->PointList().push_back(point);
  if (!FPtListFrm->isVisible()) FPtListFrm->FormShow(true);
  FPtListFrm->Refresh_List();
  // The new point was appended, so it is the last row: with three points in the list, row 2 is
  // selected.
  FPtListFrm->SelectRow(static_cast<int>(FPtListFrm->PointList().size()) - 1);
  FPtListFrm->JvCheckListBox1Click();
  if (FPtListFrm->OnPlot) FPtListFrm->OnPlot();
}

void TCorvaxa::Image8Click() {
  // An empty list has no row 0 to select, so then the window is just shown.
  if (!FPtListFrm->PointList().empty()) {
    FPtListFrm->Refresh_List();
    FPtListFrm->SelectRow(0);
    FPtListFrm->JvCheckListBox1Click();
  }
  FPtListFrm->FormShow(false);
}
