#pragma once

// What the chart's mouse handlers do to the viewer, apart from the window: zooming about the
// cursor by the wheel, and the figure of the measuring tool (line, label, circle).

#include <string>
#include <vector>

#include "foundation/point.h"
#include "platform/gdi/screen_geometry.h"

class TGIS_Viewer;

// Holds one lock level of the viewer for a scope, so that every path out releases it.
class ViewerLock {
 public:
  explicit ViewerLock(TGIS_Viewer& viewer);
  ~ViewerLock();
  ViewerLock(const ViewerLock&) = delete;
  ViewerLock& operator=(const ViewerLock&) = delete;

 private:
  TGIS_Viewer& FViewer;
};

// One zoom step of 1.1 (in for a positive `wheelDelta`, out for a negative one) about the client
// pixel `client`: the map point under it stays under it. The viewer is updated.
void WheelZoom(TGIS_Viewer& viewer, const TPoint& client, int wheelDelta);

// The measuring figure from `start` to `end` (map points): the line as drawn (a short one is
// stretched to a fifth of the view along its bearing so the label has room), its label in the
// distance unit `unitIndex` (empty before a unit is chosen), and the range circle: the points at
// the measured ground distance around the start, as map points.
struct MeasureFigure {
  TGIS_Point Start;
  TGIS_Point LineEnd;
  std::string Label;
  std::vector<TGIS_Point> Circle;
};

MeasureFigure MeasureFigureFor(const TGIS_Viewer& viewer, const TGIS_Point& start,
                               const TGIS_Point& end, int unitIndex);
