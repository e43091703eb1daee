/*
 * Holds the process-wide registry of geographic systems and the ways to add, find and redefine
 * them. Storage, indexes and locking come from the base list; the methods here build the typed
 * systems and cast what the base finds. Prepare combines them, searching from the closest match to
 * the loosest before it adds a system.
 */
#include "crs/geographic_coordinate_system_list.h"

#include <memory>

#include "crs/system_prepare.h"
#include "geodesy/datum.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/units.h"

TGIS_CSGeographicCoordinateSystemList* GisCSGeographicCoordinateSystemList() {
  // The constructor is private, so the object is made with new through friendship;
  // std::make_unique could not reach it.
  static const std::unique_ptr<TGIS_CSGeographicCoordinateSystemList> list(
      new TGIS_CSGeographicCoordinateSystemList(TGIS_CSGeographicCoordinateSystemList::OwnerTag{}));
  return list.get();
}

TGIS_CSGeographicCoordinateSystemList::TGIS_CSGeographicCoordinateSystemList()
    : TGIS_CSAbstractList(GisCSGeographicCoordinateSystemList(), true, false) {}

TGIS_CSGeographicCoordinateSystemList::TGIS_CSGeographicCoordinateSystemList(OwnerTag)
    : TGIS_CSAbstractList(nullptr, true, false) {
  // Runs while the accessor's static is still being initialised, so nothing called from Init may
  // ask for this registry through the accessor.
  Init();
}

TGIS_CSGeographicCoordinateSystem* TGIS_CSGeographicCoordinateSystemList::Add(
    int _epsg, std::string_view _wkt, int _datum, int _prime_meridian, int _units) {
  return Add(_epsg, _wkt, _datum, _prime_meridian, _units, true, 0);
}

TGIS_CSGeographicCoordinateSystem* TGIS_CSGeographicCoordinateSystemList::Add(
    int _epsg, std::string_view _wkt, int _datum, int _prime_meridian, int _units, bool _reversed,
    int _area) {
  auto system = std::make_unique<TGIS_CSGeographicCoordinateSystem>(
      _epsg, _wkt, _datum, _prime_meridian, _units, _reversed, _area);
  // The unique_ptr keeps ownership until the base has accepted the system; if that raises, as for
  // a taken code, the system is freed.
  TGIS_CSAbstractList::Add(system.get());
  return system.release();
}

TGIS_CSGeographicCoordinateSystem* TGIS_CSGeographicCoordinateSystemList::Prepare(
    int _epsg, std::string_view _wkt, int _datum, int _prime_meridian, int _units) {
  return Prepare(_epsg, _wkt, _datum, _prime_meridian, _units, true, 0);
}

TGIS_CSGeographicCoordinateSystem* TGIS_CSGeographicCoordinateSystemList::Prepare(
    int _epsg, std::string_view _wkt, int _datum, int _prime_meridian, int _units, bool _reversed,
    int _area) {
  // Search and creation share one lock, so two threads preparing the same definition do not both
  // add it.
  return Locked([&]() -> TGIS_CSGeographicCoordinateSystem* {
    // The codes are resolved first because the matching below compares them with the registry
    // items' own codes.
    const int datum = crs::ResolvedCode(GisCSDatumList()->ByEPSG(_datum), _datum);
    const int meridian =
        crs::ResolvedCode(GisCSPrimeMeridianList()->ByEPSG(_prime_meridian), _prime_meridian);
    const int units = crs::ResolvedCode(GisCSUnitsList()->ByEPSG(_units), _units);
    const auto matches = [&](const TGIS_CSGeographicCoordinateSystem& _cs) {
      return _cs.Datum() && _cs.PrimeMeridian() && _cs.Units() && _cs.Datum()->EPSG() == datum &&
             _cs.PrimeMeridian()->EPSG() == meridian && _cs.Units()->EPSG() == units;
    };

    const std::string name = GisNormalizeWKTName(_wkt);
    auto* candidate = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(
        geodesy::PrepareCandidate(*this, _epsg, name, "GCS_"));
    // A hit by code or name counts only if its definition agrees. Axis order and area play no part
    // in the match.
    if (candidate && matches(*candidate)) return candidate;
    if (auto* found = geodesy::FirstMatching<TGIS_CSGeographicCoordinateSystem>(*this, matches))
      return found;
    // Reached when no system matches, so this one differs from the request in datum, meridian or
    // unit; callers must read the definition from the result.
    if (auto* byCode = ByEPSG(_epsg)) return byCode;
    // Only here do _reversed and _area take effect.
    return Add(-1, name.empty() ? "Custom_GCS" : name, datum, meridian, units, _reversed, _area);
  });
}

TGIS_CSGeographicCoordinateSystem* TGIS_CSGeographicCoordinateSystemList::Fix(
    int _epsg, std::string_view _wkt, int _datum, int _prime_meridian, int _units, bool _reversed,
    int _area) {
  return FixNew<TGIS_CSGeographicCoordinateSystem>(_epsg, _wkt, _datum, _prime_meridian, _units,
                                                    _reversed, _area);
}

TGIS_CSGeographicCoordinateSystem* TGIS_CSGeographicCoordinateSystemList::ByEPSG(int _epsg) {
  // The cast passes a null result through as null.
  return dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(TGIS_CSAbstractList::ByEPSG(_epsg));
}

TGIS_CSGeographicCoordinateSystem* TGIS_CSGeographicCoordinateSystemList::ByWKT(
    std::string_view _wkt) {
  return dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(TGIS_CSAbstractList::ByWKT(_wkt));
}
