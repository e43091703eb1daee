/*
 * Turns a wheel step or a pair of map points into what the chart shows. Zooming changes scale and
 * centre under one viewer lock, while the measuring figure only reads the viewer.
 */
#include "app/chart_interaction.h"

#include "app/chart_measure.h"
#include "viewer/viewer.h"

namespace {

constexpr double kWheelStep = 1.1;
constexpr int kCircleSegments = 360;

}  // namespace

ViewerLock::ViewerLock(TGIS_Viewer& viewer) : FViewer(viewer) { FViewer.Lock(); }

ViewerLock::~ViewerLock() { FViewer.Unlock(); }

void WheelZoom(TGIS_Viewer& viewer, const TPoint& client, int wheelDelta) {
  ViewerLock lock(viewer);
  // This has to be read before the zoom changes, since it is the map point to bring back under the
  // cursor.
  const TGIS_Point before = viewer.ScreenToMap(client);
  viewer.SetZoom(wheelDelta < 0 ? viewer.Zoom() / kWheelStep : viewer.Zoom() * kWheelStep);
  const TGIS_Point after = viewer.ScreenToMap(client);
  const TGIS_Point centre = viewer.Center();
  // If the cursor was over X 100 and is over 98 after zooming, the centre moves by +2.
  viewer.SetCenter({centre.X + before.X - after.X, centre.Y + before.Y - after.Y});
  viewer.Update();
}

MeasureFigure MeasureFigureFor(const TGIS_Viewer& viewer, const TGIS_Point& start,
                               const TGIS_Point& end, int unitIndex) {
  double distance = 0, bearing = 0;
  // The line is laid out in map units; label and circle use the separately measured distance.
  CalcDistBearing(start.X, start.Y, end.X, end.Y, distance, bearing);
  MeasureFigure figure;
  figure.Start = start;
  figure.LineEnd = MeasuringLineEnd(start, end, distance, bearing, viewer.VisibleExtent());
  const double metres = MeasuredDistance(viewer.CS(), start, end);
  bool isTrue = false;
  const double shown = MeasuredBearing(viewer.CS(), start, end, isTrue);
  figure.Label = MeasuringLabel(metres, shown, unitIndex, isTrue);
  figure.Circle = RangeCircle(viewer.CS(), start, metres, kCircleSegments);
  return figure;
}
