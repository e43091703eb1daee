#pragma once

#include <memory>

#include "drawing/gdiplus_pen.h"
#include "drawing/gis_pen.h"

// The pen of the antialiased back end. Pen mixes do not apply here: the rubber bands that need
// them draw through the aliased device context.
class TGIS_PenPlus : public TGIS_Pen {
 public:
  ~TGIS_PenPlus() override;
  // The plain pen; nullptr when nothing is to be drawn (clear style or width 0).
  TGIS_GdipPen* SelectPen();
  // The geometric pen from the logical brush; nullptr for an empty logical brush.
  TGIS_GdipPen* SelectPenEx();

 private:
  void ApplyCapsAndJoin(TGIS_GdipPen& pen) const;
  void ApplyDashes(TGIS_GdipPen& pen) const;

  std::unique_ptr<TGIS_GdipPen> FPen;
};
