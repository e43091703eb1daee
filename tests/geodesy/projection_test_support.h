#pragma once

// Building configured projections for the projection tests.

#include <initializer_list>
#include <memory>
#include <numbers>
#include <utility>

#include "geodesy/datum.h"
#include "geodesy/projection_list.h"

inline constexpr double kDeg = std::numbers::pi / 180;

// The projection registered under `_code` on a datum of ellipsoid `_ellipsoid`; parameters are
// given in degrees (angles) and metres as the record stores them otherwise.
inline std::unique_ptr<TGIS_CSProjAbstract> MakeProjection(
    int _code, int _ellipsoid,
    std::initializer_list<std::pair<TGIS_CSProjParameter, double>> _params) {
  auto prj = GisCSProjList()->ByEPSG(_code)->CreateCopy();
  for (const auto& [p, v] : _params) {
    const bool linear = p == gppFalseEasting || p == gppFalseNorthing || p == gppScaleFactor ||
                        p == gppZone || p == gppXScale || p == gppYScale;
    prj->SetParameter(p, linear ? v : v * kDeg);
  }
  prj->SetDatum(GisCSDatumList()->Prepare(0, "", _ellipsoid, 0));
  return prj;
}
