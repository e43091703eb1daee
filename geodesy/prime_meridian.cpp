/*
 * Keeps one process-wide registry of prime meridians, filled lazily from a table in degrees while
 * the objects hold radians. Init only marks the fill as pending; until FinishFill runs, BuildEarly
 * can make the object of a single code, which FinishFill then adopts instead of adding that row
 * again.
 */
#include "geodesy/prime_meridian.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "geodesy/definition_checks.h"

namespace {

struct MeridianRow {
  int code;
  const char* name;
  double degrees;  // east of Greenwich
};

// Codes must stay unique: BuildEarly stops at the first match.
constexpr MeridianRow kMeridians[] = {
    {8901, "Greenwich", 0},
    {8902, "Lisbon", -9.1319061111111},
    {8903, "Paris", 2.33722917},
    {8904, "Bogota", -74.0809166666667},
    {8905, "Madrid", -3.687375},
    {8906, "Rome", 12.4523333333333},
    {8907, "Bern", 7.4395833333333},
    {8908, "Jakarta", 106.8077194444444},
    {8909, "Ferro", -17.6666666666666},
    {8910, "Brussels", 4.367975},
    {8911, "Stockholm", 18.058277777777},
    {8912, "Athens", 23.7163375},
    {8913, "Oslo", 10.722916666666},
    {8914, "Paris_RGS", 2.3372083333333333},
};

// Shared by BuildEarly and FinishFill, so a row gets the same longitude either way: Paris,
// 2.33722917 degrees, gives about 0.040792.
double radians(const MeridianRow& _row) { return _row.degrees * std::numbers::pi / 180; }

}  // namespace

TGIS_CSPrimeMeridian::TGIS_CSPrimeMeridian(int _epsg, std::string_view _wkt, double _longitude)
    : TGIS_CSAbstract(_epsg, _wkt), FLongitude(_longitude) {
  geodesy::CheckPrimeMeridian(_longitude);
}

void TGIS_CSPrimeMeridian::Assign(const TGIS_CSAbstract& _source) {
  TGIS_CSAbstract::Assign(_source);
  // A source of another class still passes on its base part, but the longitude here stays as it
  // was.
  if (const auto* src = dynamic_cast<const TGIS_CSPrimeMeridian*>(&_source))
    FLongitude = src->FLongitude;
}

TGIS_CSPrimeMeridianList* GisCSPrimeMeridianList() {
  // The static keeps ownership, so callers must not delete the pointer. The tagged constructor is
  // the one to use here: the default one calls this function and would re-enter the unfinished
  // initialization.
  static const std::unique_ptr<TGIS_CSPrimeMeridianList> list(
      new TGIS_CSPrimeMeridianList(TGIS_CSPrimeMeridianList::OwnerTag{}));
  return list.get();
}

TGIS_CSPrimeMeridianList::TGIS_CSPrimeMeridianList()
    : TGIS_CSAbstractList(GisCSPrimeMeridianList(), true, true) {}

TGIS_CSPrimeMeridianList::TGIS_CSPrimeMeridianList(OwnerTag)
    : TGIS_CSAbstractList(nullptr, true, true) {
  // Called from a constructor, this runs this class's Init even if a derived class overrides it.
  Init();
}

TGIS_CSPrimeMeridian* TGIS_CSPrimeMeridianList::Add(int _epsg, std::string_view _wkt,
                                                    double _longitude) {
  return AddNew<TGIS_CSPrimeMeridian>(_epsg, _wkt, _longitude);
}

TGIS_CSPrimeMeridian* TGIS_CSPrimeMeridianList::Fix(int _epsg, std::string_view _wkt,
                                                    double _longitude) {
  return FixNew<TGIS_CSPrimeMeridian>(_epsg, _wkt, _longitude);
}

TGIS_CSPrimeMeridian* TGIS_CSPrimeMeridianList::Prepare(int _epsg, std::string_view _wkt,
                                                        double _longitude) {
  // A meridian no formula can use is refused before any registered one is taken for it.
  geodesy::CheckPrimeMeridian(_longitude);
  const std::string name = GisNormalizeWKTName(_wkt);
  // The tolerance is about 0.6 mm along the earth's equator, so Paris and Paris_RGS, some 3.6e-7
  // rad apart, stay distinct. A newly created meridian is registered under code -1, not under
  // `_epsg`.
  return FindOrCreate<TGIS_CSPrimeMeridian>(
      _epsg, name,
      [&](const TGIS_CSPrimeMeridian& m) { return std::fabs(m.Longitude() - _longitude) <= 1e-10; },
      [&] { return Add(-1, name.empty() ? "Custom_Meridian" : name, _longitude); });
}

TGIS_CSPrimeMeridian* TGIS_CSPrimeMeridianList::ByEPSG(int _epsg) {
  return dynamic_cast<TGIS_CSPrimeMeridian*>(TGIS_CSAbstractList::ByEPSG(_epsg));
}

TGIS_CSPrimeMeridian* TGIS_CSPrimeMeridianList::ByWKT(std::string_view _wkt) {
  return dynamic_cast<TGIS_CSPrimeMeridian*>(TGIS_CSAbstractList::ByWKT(_wkt));
}

TGIS_CSPrimeMeridian* TGIS_CSPrimeMeridianList::getPrimeMeridian(int _idx) {
  return dynamic_cast<TGIS_CSPrimeMeridian*>(getWKTObject(_idx));
}

void TGIS_CSPrimeMeridianList::Init() {
  Locked([&] {
    Clear();
    DeferFill(0);
  });
}

void TGIS_CSPrimeMeridianList::FinishFill() {
  // Without a pending fill there is nothing to do, so a repeated call adds no row twice.
  if (!TakeDeferredFill()) return;
  for (const MeridianRow& r : kMeridians)
    if (!AdoptEarly(r.code)) Add(r.code, r.name, radians(r));
}

std::unique_ptr<TGIS_CSAbstract> TGIS_CSPrimeMeridianList::BuildEarly(int _epsg) {
  // An unknown code gives null; a known one gives a new object that the caller owns and that is
  // not yet in the list.
  const auto r = std::ranges::find(kMeridians, _epsg, &MeridianRow::code);
  if (r == std::end(kMeridians)) return nullptr;
  return std::make_unique<TGIS_CSPrimeMeridian>(r->code, r->name, radians(*r));
}
