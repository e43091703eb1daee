#pragma once

// The part of the chart that the user sees beside the panels and windows open over it, and moving
// the view so that a point or an extent lies in that part rather than under a panel.

#include <QRect>
#include <vector>

#include "foundation/point.h"

class TGIS_Viewer;

// The largest rectangle of `chart` that none of `covers` overlaps (all in the chart's client
// pixels); the whole chart when no such rectangle is 32 pixels wide and high, too small to show
// anything in.
QRect UncoveredRect(const QRect& chart, const std::vector<QRect>& covers);

// Moves the view, at its zoom, so that the map point lies at the centre of `area` (client pixels).
void CentreIn(TGIS_Viewer& viewer, const TGIS_Point& point, const QRect& area);

// Zooms so that the map extent fits whole within `area` (client pixels) less `margin` pixels on
// each side, centred in it. An extent without width or height is fitted by the side it has; a
// single point is only centred on. An area too small for the margin is used whole.
void FitIn(TGIS_Viewer& viewer, const TGIS_Extent& extent, const QRect& area, int margin = 0);
