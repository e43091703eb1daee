#pragma once

#include "drawing/gis_brush.h"
#include "platform/gdi/logical_objects.h"

// The brush of the aliased back end.
class TGIS_Brush32 : public TGIS_Brush {
 public:
  // Makes the native brush when there is none or the brush changed, and selects it.
  platform::gdi::HBRUSH SelectBrush(HDC _dc);

 private:
  platform::gdi::HBRUSH FHandle;
};
