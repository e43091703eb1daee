#pragma once

#include <cstdint>

class TGIS_Viewer;

// An observer of a viewer. Event codes: 0 the viewer is being destroyed, 1 a full paint ended or
// the 3D view was switched off, 3 a drag begins, 4 a zoom in the gisZoomEx mode, 5 the 3D view
// was switched on.
class IGIS_Subscribe {
 public:
  virtual ~IGIS_Subscribe() = default;
  virtual void SubscribedEvent(TGIS_Viewer* _sender, int32_t _event, void* _context) = 0;
};
