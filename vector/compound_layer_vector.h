#pragma once

#include "viewer/layers/compound_layer.h"

// A compound layer of vector layers: adds the nearest-shape search over its members.
class TGIS_CompoundLayerVector : public TGIS_CompoundLayerAbstract {
 public:
  // The nearest shape among the active members, the last member asked first; on equal distance
  // the member lower in the list wins. Members that fail count as holding nothing; `_dist`,
  // `_part` and `_proj` are left as passed.
  TGIS_Shape* LocateEx(const TGIS_Point& _ptg, double _prec, int64_t _uid, double& _dist,
                       int32_t& _part, TGIS_Point& _proj, bool _visible) override;
};
