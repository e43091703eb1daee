#pragma once

#include "viewer/viewer.h"

// The viewer's hourglass for the duration of a scope.
class HourglassScope {
 public:
  explicit HourglassScope(TGIS_Viewer& _viewer) : viewer(_viewer) { viewer.HourglassPrepare(); }
  ~HourglassScope() { viewer.HourglassRelease(); }
  HourglassScope(const HourglassScope&) = delete;
  HourglassScope& operator=(const HourglassScope&) = delete;

 private:
  TGIS_Viewer& viewer;
};
