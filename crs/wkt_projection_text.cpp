#include "crs/wkt_projection_text.h"

#include <cmath>
#include <numbers>
#include <span>

#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "crs/wkt_names.h"
#include "crs/wkt_text_pieces.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection.h"
#include "geodesy/units.h"

namespace {

using crs::WktAuthority;
using crs::WktNumber;
using crs::WktQuoted;

constexpr int kMercator = 9805;
constexpr int kMercator1SP = 9804;
constexpr int kLambertConic2SP = 9802;
constexpr int kHotineVariantA = 9812;
constexpr int kPolarStereographicB = 9829;
constexpr int kKrovakNorthOriented = 1041;

// A projection as the text gives it: the name and code written, the parameters and their values
// (radians, metres), and the names of those the peers know under other names beside it.
struct WrittenForm {
  std::string name;
  int code = 0;
  TGIS_CSProjParameterSet parameters;
  TGIS_CSProjParameters values;
  std::span<const wkt_names::ParameterSpelling> spellings;
};

WrittenForm writtenForm(const TGIS_CSProjAbstract& _projection) {
  WrittenForm form{_projection.WKT(), _projection.EPSG(), _projection.ParametersSet(),
                   _projection.Parameters(), {}};
  if (const wkt_names::ProjectionSpelling* s = wkt_names::WrittenProjection(form.code)) {
    form.name = s->name;
    form.spellings = s->parameters;
  }
  TGIS_CSProjParameters& v = form.values;
  switch (form.code) {
    case kMercator:
    case kMercator1SP:
      // A scale factor other than 1 overrides the standard parallel, and the peers take the
      // parallel of a "Mercator" and drop its scale: the one-parallel form keeps the scale.
      if (!std::isnan(v.ScaleFactor) && std::fabs(v.ScaleFactor) != 1) {
        form.name = "Mercator_1SP";
        form.code = kMercator1SP;
        form.parameters = TGIS_CSProjParameterSet{gppCentralMeridian, gppFalseEasting,
                                                  gppFalseNorthing, gppScaleFactor};
      }
      break;
    case kLambertConic2SP:
      // The two-parallel name is read without a scale factor; the dialect's name keeps it.
      if (!std::isnan(v.ScaleFactor) && v.ScaleFactor != 1) form.name = "Lambert_Conformal_Conic";
      break;
    case kHotineVariantA:
      // Read under its own name, the grid is turned by the azimuth.
      if (v.XYPlaneRotation != v.Azimuth) form.name = "Rectified_Skew_Orthomorphic_Natural_Origin";
      break;
    case kPolarStereographicB:
      form.name = v.StandardParallel_1 < 0 ? "Stereographic_South_Pole" : "Stereographic_North_Pole";
      break;
    case kKrovakNorthOriented:
      // The dialect's one Krovak turns to east and north by its axis scales and rotation: the
      // method's parameters and those three.
      form.parameters = TGIS_CSProjParameterSet{
          gppFalseEasting,      gppFalseNorthing,    gppPseudoStandardParallel_1,
          gppScaleFactor,       gppLongitudeOfCenter, gppLatitudeOfCenter,
          gppAzimuth,           gppXScale,           gppYScale,
          gppXYPlaneRotation};
      v.XScale = -1;
      v.YScale = 1;
      v.XYPlaneRotation = std::numbers::pi / 2;
      break;
    default:
      break;
  }
  return form;
}

// False easting and northing to four decimals, halves to even; beyond 2^52 every double is
// already an integer and is left alone.
double roundToFourDecimals(double _value) {
  const double scaled = _value * 10000;
  if (std::fabs(scaled) >= 4503599627370496.0) return scaled * 0.0001;
  return std::nearbyint(scaled) * 0.0001;
}

std::string_view nameOf(const WrittenForm& _form, TGIS_CSProjParameter _p) {
  for (const wkt_names::ParameterSpelling& s : _form.spellings)
    if (s.parameter == _p) return s.name;
  return wkt_names::NameOf(_p);
}

}  // namespace

namespace crs {

std::string ProjectionWKT(TGIS_CSProjectedCoordinateSystem& _cs) {
  const TGIS_CSProjAbstract& projection = *_cs.Projection();
  const WrittenForm form = writtenForm(projection);
  const double meridian = _cs.Geocs()->PrimeMeridian()->Longitude();
  const double angular = _cs.Geocs()->Units()->Factor();
  const double linear = _cs.Units()->Factor();
  std::string out = ",PROJECTION[" + WktQuoted(form.name) + WktAuthority(form.code) + ']';
  for (int i = 0; i < GIS_PROJ_PARAMETER_COUNT; ++i) {
    const auto p = static_cast<TGIS_CSProjParameter>(i);
    if (!form.parameters.Contains(p)) continue;
    const double value = form.values.Get(p);
    std::string text;
    switch (wkt_names::ClassOf(p)) {
      case wkt_names::ParameterClass::Longitude:
        text = WktNumber((value - meridian) / angular);
        break;
      case wkt_names::ParameterClass::Angular:
        text = WktNumber(value / angular);
        break;
      case wkt_names::ParameterClass::Linear:
        text = WktNumber(roundToFourDecimals(value / linear));
        break;
      case wkt_names::ParameterClass::Zone:
        text = std::to_string(form.values.Zone);
        break;
      case wkt_names::ParameterClass::Plain:
        text = WktNumber(value);
        break;
    }
    out += ",PARAMETER[" + WktQuoted(nameOf(form, p)) + ',' + text + ']';
  }
  return out;
}

}  // namespace crs
