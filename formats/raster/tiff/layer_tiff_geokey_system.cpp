// The coordinate system a page's GeoTIFF keys name or define: units, ellipsoid, prime meridian,
// datum and geographic system, the projected system by its code or its keys, chosen by the
// model type.

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "crs/cs_factory.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"
#include "formats/raster/tiff/geotiff_keys.h"
#include "formats/raster/tiff/geotiff_projection_keys.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/number_text.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection.h"
#include "geodesy/units.h"

namespace formats::tiff {
namespace {

// Why the keys of a model type name no system: the first code no registry holds.
std::string UnknownCodes(const GeoKeyValues& _k) {
  const auto unknown = [](GeoKey _key, int _code) {
    return std::string("unknown ") + FindGeoKey(_key)->label + " " + std::to_string(_code);
  };
  if (Given(_k.projected) && !GisCSProjectedCoordinateSystemList()->ByEPSG(_k.projected))
    return unknown(kProjectedCSType, _k.projected);
  if (Given(_k.geographic) && !GisCSGeographicCoordinateSystemList()->ByEPSG(_k.geographic))
    return unknown(kGeographicType, _k.geographic);
  if (Given(_k.datum) && !GisCSDatumList()->ByEPSG(_k.datum))
    return unknown(kGeogGeodeticDatum, _k.datum);
  if (Given(_k.ellipsoid) && !GisCSEllipsoidList()->ByEPSG(_k.ellipsoid))
    return unknown(kGeogEllipsoid, _k.ellipsoid);
  if (Given(_k.primeMeridian) && !GisCSPrimeMeridianList()->ByEPSG(_k.primeMeridian))
    return unknown(kGeogPrimeMeridian, _k.primeMeridian);
  if (Given(_k.angularUnit) && !GisCSUnitsList()->ByEPSG(_k.angularUnit))
    return unknown(kGeogAngularUnits, _k.angularUnit);
  if (Given(_k.linearUnit) && !GisCSUnitsList()->ByEPSG(_k.linearUnit))
    return unknown(kProjLinearUnits, _k.linearUnit);
  if (_k.coordTrans >= 0 && MethodOfKeys(_k).code < 0)
    return unknown(kProjCoordTrans, _k.coordTrans);
  if (_k.projection >= 0 && _k.coordTrans < 0 && MethodOfKeys(_k).code < 0)
    return unknown(kProjection, _k.projection);
  return _k.modelType == kModelProjected ? "no projected system or projection named"
                                         : "no geographic system or datum named";
}

// Whether the keys name or define any part of a system.
bool NamesASystem(const GeoKeyValues& _k) {
  return _k.projected >= 0 || _k.geographic >= 0 || _k.datum >= 0 || _k.ellipsoid >= 0 ||
         _k.coordTrans >= 0 || _k.projection >= 0 || !_k.pcsCitation.empty();
}

// Whether two projected systems put the same file coordinates at the same places: each place of
// a few inside `_a`'s area of use, projected by both, lands within a millimetre.
bool PlaceAlike(TGIS_CSProjectedCoordinateSystem& _a, TGIS_CSProjectedCoordinateSystem& _b) {
  const TGIS_Extent area = _a.ValidityExtentWGS();
  if (!(area.XMin <= area.XMax && area.YMin <= area.YMax)) return true;
  const double width = area.XMax - area.XMin;
  const double height = area.YMax - area.YMin;
  constexpr std::array<std::array<double, 2>, 5> kFractions = {
      {{0.5, 0.5}, {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}};
  TGIS_CSProjAbstract& projectionA = *_a.Projection();
  TGIS_CSProjAbstract& projectionB = *_b.Projection();
  const double unitA = _a.Units()->Factor();
  const double unitB = _b.Units()->Factor();
  for (const auto& [fx, fy] : kFractions) {
    const TGIS_Point place{area.XMin + fx * width, area.YMin + fy * height};
    const TGIS_Point pa = projectionA.Project(place);
    const bool placedA = projectionA.Error() == 0;
    const TGIS_Point pb = projectionB.Project(place);
    const bool placedB = projectionB.Error() == 0;
    if (placedA != placedB) return false;
    if (!placedA) continue;
    // The same numbers in the file, read in each system's unit, in metres of the first.
    const double dx = (pa.X / unitA - pb.X / unitB) * unitA;
    const double dy = (pa.Y / unitA - pb.Y / unitB) * unitA;
    if (!(std::hypot(dx, dy) <= 1e-3)) return false;
  }
  return true;
}

// Whether the keys' citation is the well-known text of `_coded` itself, as this engine's TIFF
// writer put it once beside the code and parameter keys that counted longitudes from Greenwich
// and false eastings in metres: such a file means its code.
bool CitesItself(const GeoKeyValues& _k, TGIS_CSProjectedCoordinateSystem& _coded) {
  if (!_k.pcsCitation.starts_with("PROJCS[")) return false;
  auto* cited =
      dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(TGIS_CSFactory::ByWKT(_k.pcsCitation));
  return cited && cited->EPSG() == _coded.EPSG();
}

}  // namespace
}  // namespace formats::tiff

TGIS_CSCoordinateSystem* TGIS_LayerTIFF::SystemOfKeys(formats::tiff::GeoKeyValues& k) {
  using namespace formats::tiff;
  try {
    const auto unit = [&](int _code, std::optional<double> _size, const char* _name,
                          TGIS_CSUnitsType _type) -> TGIS_CSUnits* {
      if (Given(_code)) return GisCSUnitsList()->ByEPSG(_code);
      if (_size) return GisCSUnitsList()->Prepare(-1, _name, "", _type, *_size);
      return nullptr;
    };
    TGIS_CSUnits* angular =
        unit(k.angularUnit, k.Value(kGeogAngularUnitSize), "Custom_Angular", gisCSUnitsTypeAngular);
    TGIS_CSUnits* linear =
        unit(k.linearUnit, k.Value(kProjLinearUnitSize), "Custom_Linear", gisCSUnitsTypeLinear);
    if (linear) k.metresPerUnit = linear->Factor();

    // An ellipsoid by its code or its axes. A semi-major axis alone does not say its flattening:
    // the datum or geographic system the keys name gives the ellipsoid then (GDAL writes a
    // sphere of a named datum so), and without them the keys define none.
    TGIS_CSEllipsoid* ellipsoid = nullptr;
    const std::optional<double> a = k.Value(kGeogSemiMajorAxis);
    const std::optional<double> b = k.Value(kGeogSemiMinorAxis);
    const std::optional<double> f = k.Value(kGeogInvFlattening);
    if (Given(k.ellipsoid)) {
      ellipsoid = GisCSEllipsoidList()->ByEPSG(k.ellipsoid);
    } else if (a && (b || f)) {
      const double invFlattening =
          b ? (*a == *b ? 0 : *a / (*a - *b)) : *f;  // equal axes: a sphere
      // An ellipsoid without a finite positive size places nothing: no system, as for a .prj.
      if (!std::isfinite(*a) || *a <= 0 || !std::isfinite(invFlattening) || invFlattening < 0) {
        RefuseGeoKeys("an ellipsoid of semi-major axis " + GisFloatToDotStr(*a) +
                      " and inverse flattening " + GisFloatToDotStr(invFlattening));
        return nullptr;
      }
      ellipsoid = GisCSEllipsoidList()->Prepare(-1, "Custom_Ellipsoid", *a, invFlattening);
    } else if (a && !(Given(k.datum) && GisCSDatumList()->ByEPSG(k.datum)) &&
               !(Given(k.geographic) &&
                 GisCSGeographicCoordinateSystemList()->ByEPSG(k.geographic))) {
      RefuseGeoKeys("an ellipsoid of semi-major axis " + GisFloatToDotStr(*a) +
                    " without its semi-minor axis or inverse flattening");
      return nullptr;
    }
    // A meridian given by its longitude alone (in the angular unit) is no less given than by a
    // code: only with neither is it Greenwich.
    TGIS_CSPrimeMeridian* meridian = nullptr;
    const std::optional<double> meridianLongitude = k.Value(kGeogPrimeMeridianLong);
    if (Given(k.primeMeridian) && (k.primeMeridianKey || !meridianLongitude)) {
      meridian = GisCSPrimeMeridianList()->ByEPSG(k.primeMeridian);
    } else if (meridianLongitude) {
      const double radiansPerUnit = angular ? angular->Factor() : GeoKeyValues::Radians(1);
      meridian = GisCSPrimeMeridianList()->Prepare(-1, "Custom_Primem",
                                                   *meridianLongitude * radiansPerUnit);
      k.primeMeridianKey = true;
    }
    TGIS_CSDatum* datum = Given(k.datum) ? GisCSDatumList()->ByEPSG(k.datum) : nullptr;
    if (!datum && ellipsoid) {
      datum = GisCSDatumList()->Prepare(-1, "Based_on_" + ellipsoid->WKT(), ellipsoid->EPSG(), 0);
      // A datum the registry lacks still has the ellipsoid its keys give: the picture is placed
      // on it, but nothing says how it moves against WGS 84.
      if (Given(k.datum))
        NoteDataFault("the GeoTIFF keys name an unknown datum (GeogGeodeticDatumGeoKey " +
                      std::to_string(k.datum) +
                      "); it is taken as its ellipsoid alone, whose shift to WGS 84 is unknown");
    }

    TGIS_CSGeographicCoordinateSystem* geographic =
        Given(k.geographic) ? GisCSGeographicCoordinateSystemList()->ByEPSG(k.geographic) : nullptr;
    if (datum && meridian && angular) {
      // Components named by keys of their own win over those of the named system.
      if (geographic &&
          ((Given(k.datum) && geographic->Datum()->EPSG() != datum->EPSG()) ||
           (k.primeMeridianKey && geographic->PrimeMeridian()->EPSG() != meridian->EPSG()) ||
           (k.angularUnitKey && geographic->Units()->EPSG() != angular->EPSG())))
        geographic = nullptr;
      if (!geographic)
        geographic = GisCSGeographicCoordinateSystemList()->Prepare(
            -1, "Custom_GCS_" + datum->WKT(), datum->EPSG(), meridian->EPSG(), angular->EPSG());
    }

    TGIS_CSProjectedCoordinateSystem* projected =
        Given(k.projected) ? GisCSProjectedCoordinateSystemList()->ByEPSG(k.projected) : nullptr;
    const auto redefine = [&](TGIS_CSProjectedCoordinateSystem* _pcs, int _geographic, int _unit) {
      return GisCSProjectedCoordinateSystemList()->Prepare(
          -1, "Custom_PCS_" + _pcs->WKT(), _geographic, _unit, _pcs->ProjectionEPSG(),
          _pcs->ProjectionParams().GetParameters());
    };
    if (projected && geographic && Given(k.geographic) &&
        projected->Geocs()->EPSG() != geographic->EPSG())
      projected = redefine(projected, geographic->EPSG(), projected->Units()->EPSG());
    if (projected && linear && k.linearUnitKey && Given(k.linearUnit) &&
        projected->Units()->EPSG() != linear->EPSG())
      projected = redefine(projected, projected->Geocs()->EPSG(), linear->EPSG());
    // A system the keys cannot express (Krovak, the auxiliary sphere's Mercator) is written by
    // GDAL as an ESRI well-known text in the citation, beside keys that only approximate it; the
    // text wins over keys that define the system themselves.
    TGIS_CSCoordinateSystem* citedSystem = nullptr;
    if (!Given(k.projected) && k.pcsCitation.starts_with(kEsriPeString))
      citedSystem =
          TGIS_CSFactory::ByWKT(std::string_view(k.pcsCitation).substr(kEsriPeString.size()));
    if (citedSystem && !dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(citedSystem))
      citedSystem = nullptr;
    if (!projected && geographic && linear && !citedSystem) {
      projected = BuildProjectedCS(k, *geographic, *linear);
    } else if (projected && k.coordTrans >= 0 && !citedSystem) {
      // A code beside a whole definition of the keys' own: the definition is what the file
      // means (a code written or damaged into a user-defined system), when the two part.
      TGIS_CSGeographicCoordinateSystem& base = geographic ? *geographic : *projected->Geocs();
      const TGIS_CSUnits& keysUnit = k.linearUnitKey && linear ? *linear : *projected->Units();
      k.metresPerUnit = keysUnit.Factor();
      TGIS_CSProjectedCoordinateSystem* defined = BuildProjectedCS(k, base, keysUnit);
      if (defined && !PlaceAlike(*projected, *defined) && !CitesItself(k, *projected)) {
        NoteDataFault("ProjectedCSTypeGeoKey " + std::to_string(k.projected) +
                      " names another system than the GeoTIFF keys define; their definition is "
                      "used");
        projected = defined;
      }
    }

    TGIS_CSCoordinateSystem* byProjection = citedSystem ? citedSystem : projected;
    switch (k.modelType) {
      case kModelProjected:
        if (!byProjection) RefuseGeoKeys(UnknownCodes(k));
        return byProjection;
      case kModelGeographic:
        if (geographic) return geographic;
        if (byProjection) {
          NoteDataFault(
              "GTModelTypeGeoKey 2 names a geographic system, but the GeoTIFF keys define only "
              "a projected one, which is used");
          return byProjection;
        }
        RefuseGeoKeys(UnknownCodes(k));
        return nullptr;
      case kUserDefined:
        return byProjection ? byProjection : geographic;
      default: {
        // A model type missing or damaged: the system the other keys name is still theirs.
        TGIS_CSCoordinateSystem* named = byProjection ? byProjection : geographic;
        if (named)
          NoteDataFault(k.modelType < 0
                            ? "the GeoTIFF keys give no GTModelTypeGeoKey; the system they name "
                              "is used"
                            : "GTModelTypeGeoKey " + std::to_string(k.modelType) +
                                  " names no model type; the system the other GeoTIFF keys name "
                                  "is used");
        else if (NamesASystem(k))
          RefuseGeoKeys(UnknownCodes(k));
        return named;
      }
    }
  } catch (const std::exception& e) {
    // Codes or definitions the registries cannot build leave the picture without a system.
    RefuseGeoKeys(e.what());
    return nullptr;
  }
}

void TGIS_LayerTIFF::RefuseGeoKeys(const std::string& _reason) {
  SetCS(nullptr);
  NoteDataFault("the GeoTIFF keys define no usable coordinate system (" + _reason +
                "); the picture has none");
}
