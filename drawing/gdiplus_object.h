#pragma once

#include "drawing/gdiplus_types.h"

// Common part of the GDI+ object wrappers: the status of the last call. Nothing in the layer
// raises; a failing call leaves its status here and returns as usual.
class TGIS_GdipObject {
 public:
  virtual ~TGIS_GdipObject() = default;
  TGIS_GdipStatus lastResult = TGIS_GdipStatus::Ok;

 protected:
  // Stores the status and answers whether it is Ok.
  bool Record(TGIS_GdipStatus status) {
    lastResult = status;
    return status == TGIS_GdipStatus::Ok;
  }
  TGIS_GdipStatus TakeLastStatus() {
    const TGIS_GdipStatus status = lastResult;
    lastResult = TGIS_GdipStatus::Ok;
    return status;
  }
};
