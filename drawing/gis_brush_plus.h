#pragma once

#include <memory>

#include "drawing/gdiplus_brush.h"
#include "drawing/gis_brush.h"

// The brush of the antialiased back end.
class TGIS_BrushPlus : public TGIS_Brush {
 public:
  ~TGIS_BrushPlus() override;
  // nullptr for an empty brush.
  TGIS_GdipBrush* SelectBrush();

 private:
  std::unique_ptr<TGIS_GdipBrush> FBrush;
};
