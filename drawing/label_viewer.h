#pragma once

#include "foundation/point.h"

// What the label layout reads of the viewer that paints: its paint settings, the map extent on
// screen and its zoom (pixels per map unit). The viewer implements it.
class TGIS_LabelViewer {
 public:
  virtual ~TGIS_LabelViewer() = default;
  virtual bool FullPaint() const = 0;
  virtual bool InIncrementalPaint() const = 0;
  virtual TGIS_Extent VisibleExtent() const = 0;
  virtual double Zoom() const = 0;
};
