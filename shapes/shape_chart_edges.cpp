/*
 * Splits a shape's parts where they cross the edges of the viewer's chart and builds a drawing
 * copy from the pieces. The pieces are in the viewer's coordinates, and each becomes one part of
 * the copy.
 */
#include "crs/antimeridian_cut.h"
#include "shapes/shape.h"
#include "viewer/viewer.h"

std::vector<std::vector<TGIS_Point>> TGIS_Shape::PartsCutAtChartEdges(bool _rings) const {
  TGIS_Viewer* viewer = Viewer();
  if (viewer == nullptr || IsEmpty()) return {};
  const crs::AntimeridianCut& cut = crs::AntimeridianCut::Of(viewer->CS());
  const TGIS_Extent extent = ProjectedExtent();
  // The projected width alone can rule out a crossing, which saves converting and cutting the
  // points.
  if (!cut.MayCross(extent.XMax - extent.XMin)) return {};
  ViewerPartPoints viewerPoints(*this);
  std::vector<std::vector<TGIS_Point>> pieces;
  bool crossed = false;
  std::vector<TGIS_Point> part;
  for (int index = 0; index < GetNumParts(); ++index) {
    const int size = GetPartSize(index);
    if (size < 1) continue;
    part.clear();
    for (int pos = 0; pos < size; ++pos) part.push_back(viewerPoints(index, pos));
    std::vector<std::vector<TGIS_Point>> cutPart = _rings ? cut.CutRing(part) : cut.CutLine(part);
    crossed = crossed || cutPart.size() > 1;
    for (auto& piece : cutPart) pieces.push_back(std::move(piece));
  }
  // An empty result means nothing was cut. Once one part is cut, the uncut parts are returned too,
  // so the pieces make up the whole shape.
  if (!crossed) pieces.clear();
  return pieces;
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::DrawingCopyOf(
    std::unique_ptr<TGIS_Shape> _copy, const std::vector<std::vector<TGIS_Point>>& _pieces) const {
  CopyChangedFieldsTo(*_copy);
  CopyParamsTo(*_copy);
  // A drawing copy: its points are the viewer's and stay so.
  _copy->Lock(gisLockInternal2);
  for (const std::vector<TGIS_Point>& piece : _pieces) {
    _copy->AddPart();
    for (const TGIS_Point& p : piece) _copy->AddPoint(p);
  }
  _copy->Unlock();
  return _copy;
}
