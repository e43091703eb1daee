#pragma once

#include "drawing/gis_brush.h"
#include "drawing/gis_pen.h"

namespace drawing {

// A rubber band draws by inverting exclusive-or with a clear brush, so drawing it twice puts the
// pixels back; the pen mix and brush style return afterwards, also when drawing ends early.
class RubberBandModes {
 public:
  RubberBandModes(TGIS_Pen& pen, TGIS_Brush& brush)
      : pen_(pen), brush_(brush), mode_(pen.Mode()), style_(brush.Style()) {
    pen.SetMode(pmNotXor);
    brush.SetStyle(bsClear);
  }
  ~RubberBandModes() {
    brush_.SetStyle(style_);
    pen_.SetMode(mode_);
  }
  RubberBandModes(const RubberBandModes&) = delete;
  RubberBandModes& operator=(const RubberBandModes&) = delete;

 private:
  TGIS_Pen& pen_;
  TGIS_Brush& brush_;
  TPenMode mode_;
  TBrushStyle style_;
};

}  // namespace drawing
