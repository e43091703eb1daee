#pragma once

// The chart layer "Measure" that shows the measuring tool: shape 1 is the line with its label,
// shape 2 the circle around the start. It is made on first use, hidden from the legend, and
// reused by name afterwards.

#include "app/chart_interaction.h"

class TGIS_Viewer;

inline constexpr const char* kMeasureLayerName = "Measure";

// Shows line, label and circle of the figure.
void ShowMeasure(TGIS_Viewer& viewer, const MeasureFigure& figure);
// Redraws only the line and its label (a new unit was chosen); nothing without the layer.
void ShowMeasureLine(TGIS_Viewer& viewer, const MeasureFigure& figure);
// Empties line and circle; the layer stays. Nothing without the layer.
void HideMeasure(TGIS_Viewer& viewer);
