#include "crs/mapinfo_params.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "crs/coordinate_system.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/mapinfo_maps.h"
#include "crs/projected_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"
#include "foundation/conversion_error.h"
#include "geodesy/datum.h"
#include "geodesy/datum_transform.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection.h"
#include "geodesy/projection_list.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/stereographic.h"
#include "geodesy/units.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kRadiansPerArcSecond = 4.84813681109536e-6;
constexpr double kHalfPi = 1.5707963267948966;
constexpr int kGreenwich = 8901;
constexpr int kDegree = 9122;
constexpr int kGeocentricTranslations = 9603;
constexpr int kPositionVector = 9606;
constexpr int kCoordinateFrame = 9607;
constexpr int kAnyArea = 1;
constexpr int kLambertOneParallel = 9801;
constexpr int kMapInfoLambertTwoParallels = 3;
constexpr int kHotineAzimuthCenter = 810132;
constexpr int kMapInfoSwissObliqueMercator = 25;
constexpr int kMapInfoStereographic = 20;
constexpr int kMapInfoHotine = 7;
constexpr int kMapInfoMercator = 10;
constexpr int kMapInfoKrovak = 32;
// The datum number GDAL writes and reads for the web maps' Mercator: WGS 84 longitudes and
// latitudes on the sphere of its semi-major axis.
constexpr int kMapInfoPseudoMercatorDatum = 157;
constexpr int kWgs84 = 4326;
constexpr int kPopularVisualisationDatum = 6055;
constexpr int kMercatorAuxiliarySphere = 810133;
constexpr int kMetre = 9001;
constexpr int kStereographic = 810054;
constexpr int kPolarStereographicA = 9810;
constexpr int kPolarStereographicB = 9829;
constexpr int kUniversalPolarStereographic = 810056;
constexpr int kMapInfoMetre = 7;
constexpr int kLink = 9098;
constexpr int kChain = 9097;

int numberOf(const TGIS_CSAbstract* _row) { return _row ? std::stoi(_row->WKT()) : 0; }

// The layout of MapInfo's affine and bounded variants (1000 and above) is that of the plain type.
int layoutType(int _type) {
  for (int offset : {3000, 2000, 1000})
    if (_type - offset >= 0) return _type - offset;
  return _type;
}

TGIS_CSGeographicCoordinateSystem* geocsOnDatum(const TGIS_CSDatum& _datum,
                                                int _meridian = kGreenwich) {
  return GisCSGeographicCoordinateSystemList()->Prepare(-1, "GCS_" + _datum.WKT(), _datum.EPSG(),
                                                        _meridian, kDegree);
}

void fillDatumValues(const TGIS_CSDatum& _datum, std::vector<double>& _values) {
  _values.assign(8, 0.0);
  const TGIS_CSTransformAbstract* shift = _datum.Transform();
  if (!shift || (shift->Method() != kPositionVector && shift->Method() != kGeocentricTranslations))
    return;
  _values = {shift->A(), shift->B(), shift->C(), shift->D(), shift->E(), shift->F(), shift->G(), 0};
}

int projectedDatumNumber(const TGIS_CSGeographicCoordinateSystem& _geocs) {
  if (const TGIS_CSAbstract* row = GisCSMapinfoDatumsMap()->ByEPSG(_geocs.EPSG()))
    return numberOf(row);
  // A geographic system the table does not hold may still share its ellipsoid with one it does.
  const TGIS_CSEllipsoid* ellipsoid = _geocs.Datum()->Ellipsoid();
  const TGIS_CSDatum* datum = GisCSDatumList()->Prepare(-1, ellipsoid->WKT(), ellipsoid->EPSG(), 0);
  if (!datum) return 0;
  return numberOf(GisCSMapinfoDatumsMap()->ByEPSG(geocsOnDatum(*datum)->EPSG()));
}

// Readers of a clause take its link and chain as the international or the US survey ones, 4 ppm
// apart (half a metre at a false origin of a hundred kilometres).
bool isReadAsAnotherLength(int _unit) { return _unit == kLink || _unit == kChain; }

// The two parallels of true scale of a one-parallel Lambert conic whose scale at its origin
// parallel `_phi0` is `_k0` (radians, squared eccentricity `_es`): the two-parallel cone through
// them has the same cone constant and radius, so MapInfo's two-parallel type states the same
// projection. None for a scale of 1 or more than 1 off the origin (no cutting parallels) or
// for an origin on the equator (no cone).
bool lambertParallelsOfTrueScale(double _phi0, double _k0, double _es, double& _sp1,
                                 double& _sp2) {
  if (!(_k0 > 0 && _k0 <= 1) || std::fabs(_phi0) < 1e-10 || std::fabs(_phi0) >= kHalfPi)
    return false;
  if (_k0 == 1) {
    _sp1 = _sp2 = _phi0;
    return true;
  }
  const double e = std::sqrt(_es);
  const double n = std::sin(_phi0);
  // log(m / t^n): largest at the origin parallel, falling towards both poles; the scale there is
  // _k0 times exp of its drop from the origin's value.
  const auto logRadiusRatio = [&](double _phi) {
    const double s = std::sin(_phi);
    const double m = std::cos(_phi) / std::sqrt(1 - _es * s * s);
    const double t = std::tan(kHalfPi / 2 - _phi / 2) / std::pow((1 - e * s) / (1 + e * s), e / 2);
    return std::log(m) - n * std::log(t);
  };
  const double target = logRadiusRatio(_phi0) + std::log(_k0);
  const auto solve = [&](double _inner, double _outer) {
    for (int i = 0; i < 200; ++i) {
      const double mid = (_inner + _outer) / 2;
      (logRadiusRatio(mid) > target ? _inner : _outer) = mid;
    }
    return (_inner + _outer) / 2;
  };
  constexpr double kNearPole = kHalfPi - 1e-9;
  _sp1 = solve(_phi0, -kNearPole);
  _sp2 = solve(_phi0, kNearPole);
  return true;
}

// A Hotine oblique Mercator centred on its origin whose central line runs due east at true
// scale, with the grid not turned off it: the projection MapInfo's Swiss type states.
bool isSwissForm(TGIS_CSProjAbstract& _proj) {
  const double rotation = _proj.XYPlaneRotation();
  return std::fabs(_proj.Azimuth() - kHalfPi) < 1e-9 && _proj.ScaleFactor() == 1 &&
         (std::isnan(rotation) || std::fabs(rotation - kHalfPi) < 1e-9);
}

// The web maps' Mercator: the sphere's formulas on WGS 84 longitudes and latitudes (the popular
// visualisation sphere's are WGS 84's), centred on Greenwich in metres, as GDAL writes and reads
// the Mercator type on datum 157 (which keeps no central meridian or false origin).
bool isPseudoMercator(const TGIS_CSProjectedCoordinateSystem& _pcs, TGIS_CSProjAbstract& _proj) {
  const TGIS_CSGeographicCoordinateSystem& geocs = *_pcs.Geocs();
  const bool sphericalOnWgs84 =
      dynamic_cast<TGIS_CSProjMercator_1SP_Spherical*>(&_proj) != nullptr && geocs.EPSG() == kWgs84;
  const bool onTheSphere = dynamic_cast<TGIS_CSProjMercator*>(&_proj) != nullptr &&
                           geocs.Datum()->EPSG() == kPopularVisualisationDatum &&
                           _proj.ScaleFactor() == 1 && _proj.StandardParallel_1() == 0;
  return (sphericalOnWgs84 || onTheSphere) && _pcs.Units()->EPSG() == kMetre &&
         _proj.CentralMeridian() == 0 && _proj.FalseEasting() == 0 && _proj.FalseNorthing() == 0;
}

// Krovak's type is read with the axes turned to the east and the north (negative numbers), by
// GDAL and the engine alike: a Krovak giving southing and westing, as the method states them,
// has no type.
bool isEastNorthKrovak(TGIS_CSProjAbstract& _proj) {
  return _proj.XScale() == -1 && _proj.YScale() == 1 &&
         std::fabs(_proj.XYPlaneRotation() - kHalfPi) < 1e-12;
}

// The polar stereographic as the clause's stereographic type states it: an origin at the pole
// (which readers take for the polar aspect) and the scale factor there. The engine's variants
// may give a parallel of true scale instead (variant B, variant A's latitude of origin off the
// pole, a standard parallel of the general projection): its scale at the pole is the same
// projection. False for any other projection or aspect.
bool polarStereographicParams(TGIS_CSProjAbstract& _proj, double _e, double _unit_factor,
                              std::vector<double>& _params) {
  const double lat0 = _proj.LatitudeOfOrigin();
  const double sp1 = _proj.StandardParallel_1();
  bool north = lat0 >= 0;
  double trueScale = kHalfPi;
  switch (_proj.EPSG()) {
    case kPolarStereographicA:
      trueScale = std::fabs(lat0);
      break;
    case kPolarStereographicB:
      north = sp1 >= 0;
      trueScale = std::fabs(sp1);
      break;
    case kStereographic:
      if (std::fabs(std::fabs(lat0) - kHalfPi) >= 1e-10) return false;
      if (sp1 != 0 && std::isfinite(sp1)) trueScale = std::fabs(sp1);
      break;
    case kUniversalPolarStereographic:
      break;
    default:
      return false;
  }
  if (!(trueScale > 0 && trueScale <= kHalfPi)) return false;
  const double k0 = std::fabs(trueScale - kHalfPi) < 1e-10
                        ? _proj.ScaleFactor()
                        : TGIS_CSProjStereographic::PoleScaleFactor(trueScale, _e);
  _params = {_proj.CentralMeridian() * kDegreesPerRadian, north ? 90.0 : -90.0, k0,
             _proj.FalseEasting() / _unit_factor, _proj.FalseNorthing() / _unit_factor};
  return true;
}

// Writer's parameters in MapInfo order; `_type` may turn from a polar azimuthal type into its
// general one, and from the plain Mercator into the one with a standard parallel. `_es` is the
// squared eccentricity of the system's ellipsoid.
std::vector<double> projectedParams(TGIS_CSProjAbstract& _proj, double _unit_factor, double _es,
                                    int& _type) {
  const auto deg = [](double _radians) { return _radians * kDegreesPerRadian; };
  const double lon = deg(_proj.CentralMeridian());
  const double lat = deg(_proj.LatitudeOfOrigin());
  const double fe = _proj.FalseEasting() / _unit_factor;
  const double fn = _proj.FalseNorthing() / _unit_factor;
  switch (_type) {
    case 2:
      return {lon, deg(_proj.StandardParallel_1())};
    case 3:
    case 6:
    case 9:
    case 19: {
      const double sp1 = deg(_proj.StandardParallel_1());
      const double sp2 = deg(_proj.StandardParallel_2());
      return {lon, lat, std::min(sp1, sp2), std::max(sp1, sp2), fe, fn};
    }
    case 4:
    case 5:
    case 28:
    case 29: {
      const bool polar = std::fabs(std::fabs(_proj.LatitudeOfOrigin()) - kHalfPi) < 1e-10;
      if (_type == 4 || _type == 29) _type = polar ? 4 : 29;
      if (_type == 5 || _type == 28) _type = polar ? 5 : 28;
      return {lon, lat, 90};
    }
    case 7:
      return {deg(_proj.LongitudeOfCenter()), deg(_proj.LatitudeOfCenter()), deg(_proj.Azimuth()),
              _proj.ScaleFactor(), fe, fn};
    case 8:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 31:
    case 34:
      return {lon, lat, _proj.ScaleFactor(), fe, fn};
    case 10:
    case 26: {
      // The Mercator types carry no scale factor: a true scale off the equator, given as a
      // standard parallel or as a scale factor below 1, is written as the parallel that has it.
      // The plain type would stretch the map by that scale.
      double parallel = _proj.StandardParallel_1();
      const double k = _proj.ScaleFactor();
      if (k > 0 && k < 1) parallel = std::asin(std::sqrt((1 - k * k) / (1 - _es * k * k)));
      if (std::fabs(parallel) > 1e-12) {
        _type = 26;
        return {lon, deg(parallel)};
      }
      _type = 10;
      return {lon};
    }
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
      return {lon};
    case 18:
    case 27:
    case 30:
      return {lon, lat, fe, fn};
    case 25:
      // The Swiss oblique Mercator keeps its origin as the centre, as its reader sets it.
      return {deg(_proj.LongitudeOfCenter()), deg(_proj.LatitudeOfCenter()), fe, fn};
    case 32:
      // Krovak keeps its origin as the centre of the oblique cone and its standard parallel as
      // the pseudo standard parallel; the plain origin getters hold nothing for it.
      return {deg(_proj.LongitudeOfCenter()), deg(_proj.LatitudeOfCenter()),
              deg(_proj.PseudoStandardParallel_1()), deg(_proj.Azimuth()), fe, fn};
    case 33:
      return {lon, deg(_proj.StandardParallel_1()), fe, fn};
    default:
      return {};
  }
}

// Reader's parameters into `_record`; false easting and northing stay in the clause's unit.
void setProjectedParams(int _type, const std::array<double, 6>& _v,
                        TGIS_CSProjParameters& _record) {
  const auto rad = [](double _degrees) { return _degrees * kRadiansPerDegree; };
  switch (_type) {
    case 2:
    case 26:
      _record.CentralMeridian = rad(_v[0]);
      _record.StandardParallel_1 = rad(_v[1]);
      if (_type == 26) {
        _record.FalseEasting = 0;
        _record.FalseNorthing = 0;
        _record.ScaleFactor = 1;
      }
      break;
    case 3:
    case 6:
    case 9:
    case 19:
      _record.CentralMeridian = rad(_v[0]);
      _record.LatitudeOfOrigin = rad(_v[1]);
      _record.StandardParallel_1 = rad(_v[2]);
      _record.StandardParallel_2 = rad(_v[3]);
      _record.FalseEasting = _v[4];
      _record.FalseNorthing = _v[5];
      break;
    case 4:
    case 5:
    case 28:
    case 29:
      _record.CentralMeridian = rad(_v[0]);
      _record.LatitudeOfOrigin = rad(_v[1]);
      _record.FalseEasting = 0;
      _record.FalseNorthing = 0;
      break;
    case 7:
      _record.LongitudeOfCenter = rad(_v[0]);
      _record.LatitudeOfCenter = rad(_v[1]);
      _record.Azimuth = rad(_v[2]);
      // The type carries no grid angle: readers take the grid unturned off the central line.
      _record.XYPlaneRotation = kHalfPi;
      _record.ScaleFactor = _v[3];
      _record.FalseEasting = _v[4];
      _record.FalseNorthing = _v[5];
      break;
    case 8:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 31:
    case 34:
      _record.CentralMeridian = rad(_v[0]);
      _record.LatitudeOfOrigin = rad(_v[1]);
      _record.ScaleFactor = _v[2];
      _record.FalseEasting = _v[3];
      _record.FalseNorthing = _v[4];
      break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
      _record.CentralMeridian = rad(_v[0]);
      break;
    case 18:
    case 27:
    case 30:
      _record.CentralMeridian = rad(_v[0]);
      _record.LatitudeOfOrigin = rad(_v[1]);
      _record.FalseEasting = _v[2];
      _record.FalseNorthing = _v[3];
      break;
    case 25:
      _record.LongitudeOfCenter = rad(_v[0]);
      _record.LatitudeOfCenter = rad(_v[1]);
      _record.FalseEasting = _v[2];
      _record.FalseNorthing = _v[3];
      _record.ScaleFactor = 1;
      break;
    case 32:
      _record.LongitudeOfCenter = rad(_v[0]);
      _record.LatitudeOfCenter = rad(_v[1]);
      _record.PseudoStandardParallel_1 = rad(_v[2]);
      _record.Azimuth = rad(_v[3]);
      _record.FalseEasting = _v[4];
      _record.FalseNorthing = _v[5];
      break;
    case 33:
      _record.CentralMeridian = rad(_v[0]);
      _record.StandardParallel_1 = rad(_v[1]);
      _record.FalseEasting = _v[2];
      _record.FalseNorthing = _v[3];
      break;
    default:
      break;
  }
}

TGIS_CSGeographicCoordinateSystem* datumGeocs(int _type, int _datum, int _ellipsoid,
                                              std::span<const double> _datum_values) {
  if (const TGIS_CSAbstract* row = GisCSMapinfoDatumsMap()->ByWKT(std::to_string(_datum)))
    return GisCSGeographicCoordinateSystemList()->ByEPSG(row->EPSG());
  return MapInfoCustomDatumToGCS(_type, _datum, _ellipsoid, _datum_values);
}

}  // namespace

void CSToMapInfoParams(TGIS_CSCoordinateSystem& _cs, TGIS_MapInfoParams& _result) {
  _result.ProjectionType = 0;
  _result.Datum = 0;
  _result.Unit = 0;
  _result.Ellipsoid = -1;
  if (auto* pcs = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(&_cs)) {
    const TGIS_CSGeographicCoordinateSystem& geocs = *pcs->Geocs();
    TGIS_CSProjAbstract& proj = *pcs->Projection();
    const TGIS_CSEllipsoid* ellipsoid = geocs.Datum()->Ellipsoid();
    _result.ProjectionType = numberOf(GisCSMapinfoProjectionsMap()->ByEPSG(proj.EPSG()));
    // The Hotine type carries no grid angle and is read with the grid unturned (90 degrees); a
    // grid turned by another angle has no type.
    if (_result.ProjectionType == kMapInfoHotine &&
        !(std::fabs(proj.XYPlaneRotation() - kHalfPi) < 1e-12))
      _result.ProjectionType = 0;
    if (_result.ProjectionType == kMapInfoKrovak && !isEastNorthKrovak(proj))
      _result.ProjectionType = 0;
    // A unit without a MapInfo number is written as metres, the parameters converted: the
    // nearest MapInfo unit would move the data by the difference.
    const TGIS_CSAbstract* unitRow = GisCSMapinfoUnits2Map()->ByEPSG(pcs->Units()->EPSG());
    if (unitRow && isReadAsAnotherLength(pcs->Units()->EPSG())) unitRow = nullptr;
    const double unit = unitRow ? pcs->Units()->Factor() : 1;
    _result.Unit = unitRow ? numberOf(unitRow) : kMapInfoMetre;
    _result.Datum = projectedDatumNumber(geocs);
    if (const TGIS_CSAbstract* row = GisCSMapinfoEllipsoidMap()->ByEPSG(ellipsoid->EPSG()))
      _result.Ellipsoid = numberOf(row);
    fillDatumValues(*geocs.Datum(), _result.DatumValues);
    if (isPseudoMercator(*pcs, proj)) {
      _result.ProjectionType = kMapInfoMercator;
      _result.Datum = kMapInfoPseudoMercatorDatum;
      _result.Params = {0};
    } else if (polarStereographicParams(proj, std::sqrt(ellipsoid->EcntrMajor()), unit,
                                        _result.Params)) {
      _result.ProjectionType = kMapInfoStereographic;
    } else if (_result.ProjectionType != 0) {
      _result.Params =
          projectedParams(proj, unit, ellipsoid->EcntrMajor(), _result.ProjectionType);
    } else if (proj.EPSG() == kHotineAzimuthCenter && isSwissForm(proj)) {
      // A central line running east at true scale is the Swiss oblique Mercator, which has a
      // type of its own.
      _result.ProjectionType = kMapInfoSwissObliqueMercator;
      _result.Params =
          projectedParams(proj, unit, ellipsoid->EcntrMajor(), _result.ProjectionType);
    } else if (double sp1, sp2; proj.EPSG() == kLambertOneParallel &&
                                lambertParallelsOfTrueScale(proj.LatitudeOfOrigin(),
                                                            proj.ScaleFactor(),
                                                            ellipsoid->EcntrMajor(), sp1, sp2)) {
      // The tables give the one-parallel conic no type; its two-parallel twin has one.
      _result.ProjectionType = kMapInfoLambertTwoParallels;
      _result.Params = {proj.CentralMeridian() * kDegreesPerRadian,
                        proj.LatitudeOfOrigin() * kDegreesPerRadian,
                        sp1 * kDegreesPerRadian,
                        sp2 * kDegreesPerRadian,
                        proj.FalseEasting() / unit,
                        proj.FalseNorthing() / unit};
    }
  } else if (auto* gcs = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(&_cs)) {
    _result.ProjectionType = 1;
    if (const TGIS_CSAbstract* row = GisCSMapinfoDatumsMap()->ByEPSG(gcs->EPSG()))
      _result.Datum = numberOf(row);
    else if (const TGIS_CSAbstract* ell =
                 GisCSMapinfoEllipsoidMap()->ByEPSG(gcs->Datum()->Ellipsoid()->EPSG()))
      _result.Ellipsoid = numberOf(ell);
    fillDatumValues(*gcs->Datum(), _result.DatumValues);
  } else {
    _result.Params.resize(5, 0.0);
    _result.DatumValues.resize(8, 0.0);
  }
}

TGIS_CSGeographicCoordinateSystem* MapInfoCustomDatumToGCS(int _type, int _datum, int _ellipsoid,
                                                           std::span<const double> _datum_values) {
  if (_type == 1 && _datum == 0 && _ellipsoid == -1) {
    const TGIS_CSAbstract* row = GisCSMapinfoEllipsoidMap()->ByWKT("29");
    const TGIS_CSEllipsoid* wgs84 = row ? GisCSEllipsoidList()->ByEPSG(row->EPSG()) : nullptr;
    if (!wgs84) return nullptr;
    const TGIS_CSDatum* datum = GisCSDatumList()->PrepareEx(-1, "", wgs84->EPSG(), kPositionVector,
                                                            kAnyArea, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return geocsOnDatum(*datum);
  }
  const TGIS_CSAbstract* row = GisCSMapinfoEllipsoidMap()->ByWKT(std::to_string(_ellipsoid));
  const TGIS_CSEllipsoid* ellipsoid = row ? GisCSEllipsoidList()->ByEPSG(row->EPSG()) : nullptr;
  if (!ellipsoid || _datum_values.size() < 8) return nullptr;
  std::array<double, 8> v{};
  std::copy_n(_datum_values.begin(), 8, v.begin());
  // The last value is the prime meridian, degrees east of Greenwich; none lies beyond half a turn.
  const double meridian = v[7];
  if (!(std::fabs(meridian) <= 180)) return nullptr;
  v[7] = 0;
  const bool translationsOnly =
      std::all_of(v.begin() + 3, v.end(), [](double x) { return x == 0; });
  const int method = translationsOnly ? kGeocentricTranslations : kCoordinateFrame;
  if (method == kCoordinateFrame) {
    for (int i = 3; i <= 5; ++i) v[i] *= kRadiansPerArcSecond;
    v[6] /= 1000000;
  }
  const TGIS_CSDatum* datum =
      GisCSDatumList()->PrepareEx(-1, "", ellipsoid->EPSG(), method, kAnyArea, v[0], v[1], v[2],
                                  v[3], v[4], v[5], v[6], v[7], 0, 0);
  if (meridian == 0) return geocsOnDatum(*datum);
  return geocsOnDatum(*datum, GisCSPrimeMeridianList()
                                  ->Prepare(-1, "", meridian * kRadiansPerDegree)
                                  ->EPSG());
}

TGIS_CSCoordinateSystem* MapInfoParamsToCS(int _type, int _datum, int _ellipsoid,
                                           const std::string& _unit,
                                           std::span<const double> _params,
                                           std::span<const double> _datum_values) {
  TGIS_CSCoordinateSystem* unknown = GisCSUnknownCoordinateSystem();
  if (_type <= 0) return unknown;
  if (_type == 1) {
    TGIS_CSGeographicCoordinateSystem* gcs = datumGeocs(_type, _datum, _ellipsoid, _datum_values);
    if (!gcs) return unknown;
    return gcs;
  }
  const TGIS_CSAbstract* projRow = GisCSMapinfoProjectionsMap()->ByWKT(std::to_string(_type));
  std::array<double, 6> values{};
  std::copy_n(_params.begin(), std::min<std::size_t>(_params.size(), values.size()),
              values.begin());
  // The stereographic type with its origin at a pole is the polar aspect defined by its scale
  // factor there, as every reader of a clause takes it.
  const bool pseudoMercator =
      layoutType(_type) == kMapInfoMercator && _datum == kMapInfoPseudoMercatorDatum;
  const int projCode = _type == kMapInfoStereographic && std::fabs(std::fabs(values[1]) - 90) < 1e-9
                           ? kPolarStereographicA
                       : pseudoMercator ? kMercatorAuxiliarySphere
                       : projRow        ? projRow->EPSG()
                                        : 0;
  TGIS_CSProjParameters record =
      projCode ? TGIS_CSProjectedCoordinateSystemList::DefaultParams(projCode)
               : TGIS_CSProjectedCoordinateSystemList::EmptyParams();
  // A type no row holds keeps its layout but finds no projection below.
  setProjectedParams(layoutType(_type), values, record);
  // Every value the type's layout takes must be given: a clause cut short (or ended by a word)
  // would read its missing values as zeros or defaults, another place.
  if (_params.size() < values.size()) {
    std::array<double, 6> given;
    given.fill(TGIS_CSProjParameters::NaN);
    std::copy_n(_params.begin(), _params.size(), given.begin());
    TGIS_CSProjParameters probe = TGIS_CSProjectedCoordinateSystemList::EmptyParams();
    setProjectedParams(layoutType(_type), given, probe);
    TGIS_CSProjParameters taken = TGIS_CSProjectedCoordinateSystemList::EmptyParams();
    setProjectedParams(layoutType(_type), values, taken);
    for (int i = 0; i < GIS_PROJ_PARAMETER_COUNT; ++i) {
      const auto id = static_cast<TGIS_CSProjParameter>(i);
      if (std::isnan(probe.Get(id)) && !std::isnan(taken.Get(id)))
        throw EConvertError("CoordSys clause: too few numbers for projection type " +
                            std::to_string(_type));
    }
  }
  // A cone of two parallels touches no pole: one there leaves the projection undefined.
  if ((layoutType(_type) == kMapInfoLambertTwoParallels || layoutType(_type) == 19) &&
      (std::fabs(values[2]) >= 90 || std::fabs(values[3]) >= 90))
    throw EConvertError("CoordSys clause: a standard parallel of the cone lies at a pole");

  TGIS_CSGeographicCoordinateSystem* gcs =
      pseudoMercator ? GisCSGeographicCoordinateSystemList()->ByEPSG(kWgs84)
                     : datumGeocs(_type, _datum, _ellipsoid, _datum_values);
  const TGIS_CSAbstract* unitRow = GisCSMapinfoUnits2Map()->ByWKT(_unit);
  if (!unitRow) unitRow = GisCSMapinfoUnitsMap()->ByWKT(_unit);
  if (!gcs || !unitRow || !projRow) return unknown;
  // A table row whose unit or projection the registries do not (yet) hold builds no system.
  const TGIS_CSUnits* units = GisCSUnitsList()->ByEPSG(unitRow->EPSG());
  const TGIS_CSProjAbstract* proj = GisCSProjList()->ByEPSG(projCode);
  if (!units || !proj) return unknown;

  // Clause longitudes count from Greenwich, the record's from the system's own prime meridian
  // (datum 146 reads as a system on Ferro).
  const double meridian = gcs->PrimeMeridian()->Longitude();
  for (TGIS_CSProjParameter p : crs::kLongitudeParameters)
    if (!std::isnan(record.Get(p))) record.Set(p, record.Get(p) - meridian);
  record.FalseEasting = units->ToBase(record.FalseEasting);
  record.FalseNorthing = units->ToBase(record.FalseNorthing);
  const std::string name = "MapInfo_" + proj->WKT() + "_" + gcs->WKT();
  return GisCSProjectedCoordinateSystemList()->Prepare(-1, name, gcs->EPSG(), unitRow->EPSG(),
                                                       projCode, record);
}
