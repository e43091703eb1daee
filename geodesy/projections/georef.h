#pragma once

// The world geographic reference system: 15-degree quadrangles and one-degree cells lettered
// from 180 degrees west and 90 degrees south, then minutes of longitude and latitude.

#include "geodesy/projections/grid_reference.h"

class TGIS_CSProjGEOREF
    : public geodesy::ProjectionClass<TGIS_CSProjGEOREF, TGIS_CSProjGridAbstract> {
 public:
  TGIS_CSProjGEOREF(int _epsg, std::string_view _wkt);

  using TGIS_CSProjGridAbstract::ProjectedTxt;
  // "?" and Error 100 for a position that has no reference.
  std::string ProjectedTxt(const TGIS_Point& _coords, int _prec) override;
  TGIS_Point UnprojectedTxt(std::string_view _coords) override;
};
