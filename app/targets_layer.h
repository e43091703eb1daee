#pragma once

// The chart layer "Targets": one labelled waypoint symbol per target point that is switched on.

#include <functional>
#include <string>
#include <vector>

#include "app/target_point.h"
#include "foundation/point.h"

class TGIS_Viewer;

inline constexpr const char* kTargetsLayerName = "Targets";

// Draws the points afresh on the viewer's layer "Targets", replacing every symbol it showed;
// with no point the existing layer is emptied and none is made. `toChart` takes a WGS 84 point
// (longitude, latitude, height) into the chart's system. Returns the names of the points that
// could not be drawn.
std::vector<std::string> PlotTargets(
    TGIS_Viewer& viewer, const std::vector<tPointObj>& points,
    const std::function<TGIS_Point3D(const TGIS_Point3D&)>& toChart);
