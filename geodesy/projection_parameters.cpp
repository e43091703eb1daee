/*
 * Moves projection parameters between two forms: a full record with one field per parameter, and a
 * sparse list that keeps only values differing from their defaults. Two tables indexed by the
 * enumeration value drive both, one giving the record field and the other the store identifier.
 * Zone is the exception in each form, being an integer, and passes through one shared rounding
 * helper. GetParameters and SetParameters convert whole sets by running the single-value Get and
 * Set over each parameter in turn, so the rules for defaults and removal live in those two
 * methods.
 */
#include "geodesy/projection_parameters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Indexed by the enumeration value, so the order must follow the enumeration. The identifiers skip
// 8 and 18 and thus drift from the ordinals: gppPseudoStandardParallel_1 (6) has 7, gppZone (7)
// has 9, gppXScale (16) has 19.
constexpr std::array<uint8_t, GIS_PROJ_PARAMETER_COUNT> kStoreIds = {
    1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21};

// The float fields of the record in enumeration order; Zone (an integer) has no entry.
using DoubleField = double TGIS_CSProjParameters::*;
// The null entry keeps the later fields at their ordinals: without it gppScaleFactor (8) would
// reach LongitudeOfCenter.
constexpr std::array<DoubleField, GIS_PROJ_PARAMETER_COUNT> kFields = {
    &TGIS_CSProjParameters::CentralMeridian,
    &TGIS_CSProjParameters::LatitudeOfOrigin,
    &TGIS_CSProjParameters::FalseEasting,
    &TGIS_CSProjParameters::FalseNorthing,
    &TGIS_CSProjParameters::StandardParallel_1,
    &TGIS_CSProjParameters::StandardParallel_2,
    &TGIS_CSProjParameters::PseudoStandardParallel_1,
    nullptr,
    &TGIS_CSProjParameters::ScaleFactor,
    &TGIS_CSProjParameters::LongitudeOfCenter,
    &TGIS_CSProjParameters::LatitudeOfCenter,
    &TGIS_CSProjParameters::Azimuth,
    &TGIS_CSProjParameters::LongitudeOfPoint_1,
    &TGIS_CSProjParameters::LatitudeOfPoint_1,
    &TGIS_CSProjParameters::LongitudeOfPoint_2,
    &TGIS_CSProjParameters::LatitudeOfPoint_2,
    &TGIS_CSProjParameters::XScale,
    &TGIS_CSProjParameters::YScale,
    &TGIS_CSProjParameters::XYPlaneRotation,
};

// A zone number from a float: nearest integer, ties to even; NaN gives 0 and values beyond the
// 32-bit range are held at its ends, so no conversion is ever undefined.
int32_t ZoneFromDouble(double _v) {
  // NaN has to leave first: std::clamp would pass it through unchanged, and casting it to an
  // integer is undefined.
  if (std::isnan(_v)) return 0;
  // Ties go to even in the default rounding mode, which nearbyint follows: 2.5 gives 2 and 3.5
  // gives 4.
  const double r = std::nearbyint(_v);
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  // Both ends are exact as doubles, so the clamped value always fits: 3e9 gives 2147483647, and
  // the infinities give the ends too.
  return static_cast<int32_t>(std::clamp(r, lo, hi));
}

}  // namespace

// Zone is answered before the table is used, since its entry there is null; a 32-bit integer
// converts to double exactly.
double TGIS_CSProjParameters::Get(TGIS_CSProjParameter _p) const {
  if (_p == gppZone) return Zone;
  return this->*kFields[_p];
}

// Writes the value as it comes, NaN and 0 included; the dropping of defaults belongs to the sparse
// store alone.
void TGIS_CSProjParameters::Set(TGIS_CSProjParameter _p, double _value) {
  if (_p == gppZone) {
    Zone = ZoneFromDouble(_value);
    return;
  }
  this->*kFields[_p] = _value;
}

uint8_t TGIS_CSProjParametersInternal::StoreId(TGIS_CSProjParameter _p) { return kStoreIds[_p]; }

// A linear search by identifier; an absent element leaves v at 0, which the lines after the loop
// turn into the parameter's default.
double TGIS_CSProjParametersInternal::Get(TGIS_CSProjParameter _p) const {
  const uint8_t id = kStoreIds[_p];
  double v = 0;
  for (const auto& el : ar) {
    if (el.Id == id) {
      v = el.Value;
      break;
    }
  }
  // Set never stores a scale factor of 1, so a missing one has to read as 1 here. A scale factor
  // written as 0 therefore also reads back as 1.
  if (_p == gppScaleFactor && v == 0) return 1;
  // Rounding happens on reading: a Zone set to 33.4 stays 33.4 in the element and reads as 33.
  if (_p == gppZone) return ZoneFromDouble(v);
  return v;
}

// The cast loses nothing, because Get has already rounded the zone and held it within the 32-bit
// range.
int32_t TGIS_CSProjParametersInternal::GetZone() const {
  return static_cast<int32_t>(Get(gppZone));
}

void TGIS_CSProjParametersInternal::Set(TGIS_CSProjParameter _p, double _value) {
  // Folds the scale factor's default into 0, so that the removal test below covers it as well.
  if (_p == gppScaleFactor && (std::isnan(_value) || _value == 1)) _value = 0;
  const bool remove = std::isnan(_value) || _value == 0;
  const uint8_t id = kStoreIds[_p];
  auto it = std::find_if(ar.begin(), ar.end(), [id](const auto& el) { return el.Id == id; });
  // An update in place keeps the element's position, while a value removed and set again goes to
  // the end. Removing an absent parameter changes nothing.
  if (it != ar.end()) {
    if (remove)
      ar.erase(it);
    else
      it->Value = _value;
  } else if (!remove) {
    ar.push_back({id, _value});
  }
}

// Absent parameters come out as their defaults, 0 or a scale factor of 1, not as the NaN a fresh
// record starts with.
TGIS_CSProjParameters TGIS_CSProjParametersInternal::GetParameters() const {
  TGIS_CSProjParameters r;
  for (int p = 0; p < GIS_PROJ_PARAMETER_COUNT; ++p) {
    const auto param = static_cast<TGIS_CSProjParameter>(p);
    r.Set(param, Get(param));
  }
  return r;
}

// Replaces every parameter, not just those the record has set: NaN fields remove their elements,
// so a default-constructed record clears all nineteen. New elements are appended in enumeration
// order.
void TGIS_CSProjParametersInternal::SetParameters(const TGIS_CSProjParameters& _params) {
  for (int p = 0; p < GIS_PROJ_PARAMETER_COUNT; ++p) {
    const auto param = static_cast<TGIS_CSProjParameter>(p);
    Set(param, _params.Get(param));
  }
}
