#pragma once

// A project whose layers are all out of reach still has the view it was saved with. The chart
// keeps it through an empty layer of the program's own, "Saved view", hidden from the legend and
// never saved: it gives the chart the saved extent, so the chart maps pixels in its system (the
// position on the status bar, the scale bar, re-centring) until a layer of a file comes.

#include "foundation/point.h"

class TGIS_Viewer;

inline constexpr const char* kSavedViewLayerName = "Saved view";

// Keeps `view` as the chart's extent while the chart has no layer with an extent of its own;
// nothing for an empty or degenerate view.
void KeepSavedView(TGIS_Viewer& viewer, const TGIS_Extent& view);
// Drops the kept view (a layer of a file is coming); nothing when there is none.
void DropSavedView(TGIS_Viewer& viewer);
