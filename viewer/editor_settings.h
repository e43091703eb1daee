#pragma once

#include "drawing/vcl_types.h"

// How the shape editor shows one kind of its marks or lines.
struct TGIS_EditorStyle {
  TBrushStyle BrushStyle = bsSolid;
  TColor BrushColor = 0x010101;
  TPenStyle PenStyle = psSolid;
  TColor PenColor = 0x010101;
  int PenWidth = 1;
};

struct TGIS_EditorEditingPointsStyle {
  TFont PointsFont{"Arial", 7, 96, 1, 0xFFFFFF};
  TGIS_EditorStyle ActivePoints{bsSolid, 0x00FF00, psSolid, 0x010101, 1};
  TGIS_EditorStyle InactivePoints{bsSolid, 0xC0C0C0, psSolid, 0x010101, 1};
  TGIS_EditorStyle SelectedPoints{bsSolid, 0x0000FF, psSolid, 0x010101, 1};
  TGIS_EditorStyle Points3D{bsSolid, 0x0000FF, psSolid, 0x008080, 1};
  TGIS_EditorStyle TrackingPoints{bsClear, 0x010101, psSolid, 0x0000FF, 1};
};

namespace viewer {

// What the marks of an edited shape read of the editor: the part and point being edited
// (negative for none), whether vertices are numbered and their Z shown, and the styles.
struct EditorSettings {
  int Part = -1;
  int PointPos = -1;
  bool ShowPointsNumbers = false;
  bool ShowPoints3D = false;
  TGIS_EditorStyle EditingLinesStyle{bsClear, 0x010101, psSolid, 0x0000FF, 1};
  TGIS_EditorEditingPointsStyle EditingPointsStyle;
};

}  // namespace viewer
