/*
 * Keeps one shared registry of projected coordinate systems and builds the parameter records that
 * define them. Creating it runs Init, which appends the constant EPSG rows and reserves codes for
 * the alternative names; FinishFill later adds the ESRI systems, those names and the corrections,
 * once. The Table methods give the base list access to the rows, while TableRowFinal and
 * FillMayRegister tell it when a row or a missing code has to wait for that second stage. Views
 * share both the row table and the fill state with the owner. Prepare searches all of this for an
 * equal system before it adds one.
 */
#include "crs/projected_coordinate_system_list.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>

#include "crs/epsg_projected_table.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/system_prepare.h"
#include "foundation/text_utils.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection.h"
#include "geodesy/projection_list.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/units.h"
#include "registry/projected/projected_alias_parts.h"

namespace {

// The double nearest to pi/180. Parameter records hold angles in radians, while the built-in rows
// give degrees.
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kPi = 3.141592653589793;

// Registry names compare without regard to ASCII letter case.
std::string foldedKey(std::string_view _name) {
  // Only the bytes A to Z change, whatever the locale, so "NAD_Zone" becomes "nad_zone" and bytes
  // of non-ASCII characters stay as they are. AddAlias must fold a name the same way when it
  // stores and when it erases it.
  std::string key(_name);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

bool isLongitude(TGIS_CSProjParameter _p) {
  return std::ranges::find(crs::kLongitudeParameters, _p) != std::end(crs::kLongitudeParameters);
}

// A stored parameter against a wanted one. Strict comparisons: NaN on either side never agrees.
bool parameterAgrees(TGIS_CSProjParameter _p, double _stored, double _wanted, double _meridian) {
  switch (_p) {
    // Linear offsets in the system's own unit: 500000 and 500000.005 agree, 500000 and 500000.02
    // do not.
    case gppFalseEasting:
    case gppFalseNorthing:
      return std::fabs(_stored - _wanted) < 0.01;
    case gppZone:
      return _stored == _wanted;
    case gppScaleFactor:
      // Registries give scale factors to ten decimals; 1e-7 would take two systems a metre
      // apart at ten thousand kilometres for one.
      return std::fabs(_stored - _wanted) < 1e-10;
    default:
      // A stored longitude agrees when it equals the wanted one plus the prime meridian's
      // longitude: with a meridian of 0.04, a stored 0.10 matches a wanted 0.06. The tolerance of
      // 1e-7 radian is roughly 0.6 metre along the equator.
      if (isLongitude(_p)) return std::fabs(_stored - _meridian - _wanted) < 1e-7;
      return std::fabs(_stored - _wanted) < 1e-7;
  }
}

}  // namespace

TGIS_CSProjectedCoordinateSystemList* GisCSProjectedCoordinateSystemList() {
  // The static local gives one thread-safe creation. The constructor is private and open to this
  // function as a friend, hence a plain new instead of std::make_unique. Code that runs inside
  // that constructor, Init included, must not call this function, because it would re-enter the
  // initialisation of the static.
  static const std::unique_ptr<TGIS_CSProjectedCoordinateSystemList> list(
      new TGIS_CSProjectedCoordinateSystemList(TGIS_CSProjectedCoordinateSystemList::OwnerTag{}));
  return list.get();
}

// Calling the accessor in the base initialiser makes sure the owner exists before its table and
// fill state are shared. Sharing the fill state matters as much as sharing the rows: a fill
// finished through one view is finished for all.
TGIS_CSProjectedCoordinateSystemList::TGIS_CSProjectedCoordinateSystemList()
    : TGIS_CSAbstractList(GisCSProjectedCoordinateSystemList(), true, false),
      oTable(GisCSProjectedCoordinateSystemList()->oTable),
      oDeferred(GisCSProjectedCoordinateSystemList()->oDeferred) {
  bTable = true;
}

// The owner's constructor, the only one that creates a table and runs the fill. Both shared
// objects exist before the body runs, since Init uses them.
TGIS_CSProjectedCoordinateSystemList::TGIS_CSProjectedCoordinateSystemList(OwnerTag)
    : TGIS_CSAbstractList(nullptr, true, false),
      oTable(std::make_shared<crs::EpsgProjectedTable>()),
      oDeferred(std::make_shared<DeferredFill>()) {
  bTable = true;
  Init();
}

int TGIS_CSProjectedCoordinateSystemList::TableCount() { return oTable->Remaining(); }

// Takes a position in the list, which RowAt turns into a row number. TableItem, TableRelease and
// TableRowFinal take the row number itself, so the two kinds of index must not be mixed.
TGIS_CSAbstract* TGIS_CSProjectedCoordinateSystemList::TableAt(int _pos) {
  return oTable->Item(oTable->RowAt(_pos));
}

TGIS_CSAbstract* TGIS_CSProjectedCoordinateSystemList::TableItem(int _row) {
  return oTable->Item(_row);
}

// Ownership of the row's system passes to the caller with the returned pointer.
std::unique_ptr<TGIS_CSAbstract> TGIS_CSProjectedCoordinateSystemList::TableRelease(int _row) {
  return oTable->Release(_row);
}

int TGIS_CSProjectedCoordinateSystemList::TableIndexOfEPSG(int _epsg) {
  return oTable->IndexOfEPSG(_epsg);
}

int TGIS_CSProjectedCoordinateSystemList::TableIndexOfWKT(const std::string& _name) {
  return oTable->IndexOfWKT(_name);
}

void TGIS_CSProjectedCoordinateSystemList::TableClear() { oTable->Clear(); }

int TGIS_CSProjectedCoordinateSystemList::EpsgRowCount() {
  return Locked([&] { return oTable->Count(); });
}

// The row is returned by value, so the caller can keep it after the lock is given up.
registry::EpsgProjectedRow TGIS_CSProjectedCoordinateSystemList::EpsgRow(int _idx) {
  return Locked([&] { return oTable->Row(_idx); });
}

void TGIS_CSProjectedCoordinateSystemList::AddEpsgRows(
    std::span<const registry::EpsgProjectedRow> _rows, registry::EpsgCodeRange _codes) {
  Locked([&] { oTable->Append(_rows, _codes); });
}

void TGIS_CSProjectedCoordinateSystemList::AddAlias(int _epsg, std::string_view _wkt, int _master) {
  Locked([&] {
    const std::string name = GisNormalizeWKTName(_wkt);
    // Holds the folded form of names that were made up because the given one was taken. Only these
    // may be taken away from their holder again.
    std::unordered_set<std::string>& derived = oTable->DerivedNames();
    // The name must be released before UniqueName is asked, or it would still count as taken and
    // this alias would get a derived name in its turn.
    if (derived.erase(foldedKey(name)) != 0) ReleaseName(name);
    // Asked before the base call, so the answer reflects the names held without this alias.
    const std::string stored = UniqueName(_epsg, name);
    TGIS_CSAbstractList::AddAlias(_epsg, name, _master);
    if (!foundation::SameTextAscii(stored, name)) derived.insert(foldedKey(stored));
  });
}

TGIS_CSProjectedCoordinateSystem* TGIS_CSProjectedCoordinateSystemList::Add(
    int _epsg, std::string_view _wkt, int _geogcs, int _units, int _projection,
    const TGIS_CSProjParameters& _parameters) {
  return Add(_epsg, _wkt, _geogcs, _units, _projection, _parameters, false, 0);
}

TGIS_CSProjectedCoordinateSystem* TGIS_CSProjectedCoordinateSystemList::Add(
    int _epsg, std::string_view _wkt, int _geogcs, int _units, int _projection,
    const TGIS_CSProjParameters& _parameters, bool _reversed, int _area) {
  return AddNew<TGIS_CSProjectedCoordinateSystem>(_epsg, _wkt, _geogcs, _units, _projection,
                                                   _parameters, _reversed, _area);
}

TGIS_CSProjectedCoordinateSystem* TGIS_CSProjectedCoordinateSystemList::Prepare(
    int _epsg, std::string_view _wkt, int _geogcs, int _units, int _projection,
    const TGIS_CSProjParameters& _parameters) {
  return Prepare(_epsg, _wkt, _geogcs, _units, _projection, _parameters, false, 0);
}

TGIS_CSProjectedCoordinateSystem* TGIS_CSProjectedCoordinateSystemList::Prepare(
    int _epsg, std::string_view _wkt, int _geogcs, int _units, int _projection,
    const TGIS_CSProjParameters& _parameters, bool _reversed, int _area) {
  // The search and the creation run under one lock, so two threads that prepare the same new
  // definition cannot both find nothing and add it twice.
  return Locked([&]() -> TGIS_CSProjectedCoordinateSystem* {
    // Codes are resolved through their own registries first, so that an alternative code compares
    // equal to the master code a registered system reports.
    const int geogcs =
        crs::ResolvedCode(GisCSGeographicCoordinateSystemList()->ByEPSG(_geogcs), _geogcs);
    const TGIS_CSProjAbstract* registered = GisCSProjList()->ByEPSG(_projection);
    const int projection = crs::ResolvedCode(registered, _projection);
    const int units = crs::ResolvedCode(GisCSUnitsList()->ByEPSG(_units), _units);

    // Axis order and area take no part in the match: an existing system can be returned whose
    // values differ from `_reversed` and `_area`, which only shape a new one.
    const auto matches = [&](const TGIS_CSProjectedCoordinateSystem& _cs) {
      // With an unregistered projection code nothing matches. The call then ends with the system
      // held under `_epsg` or, failing that, in Add, whose constructor raises the error.
      if (!_cs.Geocs() || !_cs.Units() || !registered) return false;
      if (_cs.Geocs()->EPSG() != geogcs || _cs.Units()->EPSG() != units) return false;
      // The code the system's projection is built from, resolved as the registry resolves it.
      const TGIS_CSProjAbstract* own = GisCSProjList()->ByEPSG(_cs.ProjectionEPSG());
      if (!own || own->EPSG() != projection) return false;
      const TGIS_CSProjParameterSet set = _cs.ProjectionParamsSet();
      if (!(set == registered->ParametersSet())) return false;
      const double meridian = _cs.Geocs()->PrimeMeridian()->Longitude();
      for (int i = 0; i < GIS_PROJ_PARAMETER_COUNT; ++i) {
        const auto p = static_cast<TGIS_CSProjParameter>(i);
        // Parameters the projection does not use are skipped. They are typically NaN, which never
        // agrees, so comparing them would reject equal systems.
        if (!set.Contains(p)) continue;
        if (!parameterAgrees(p, _cs.ProjectionParams().Get(p), _parameters.Get(p), meridian))
          return false;
      }
      return true;
    };

    const std::string name = GisNormalizeWKTName(_wkt);
    auto* candidate = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(
        geodesy::PrepareCandidate(*this, _epsg, name, "PCS_"));
    if (candidate && matches(*candidate)) return candidate;
    if (auto* found = geodesy::FirstMatching<TGIS_CSProjectedCoordinateSystem>(*this, matches))
      return found;
    // Reached when no definition matches. A code already in use wins over the wanted parameters,
    // so the caller may get a system defined differently from its request.
    if (auto* byCode = ByEPSG(_epsg)) return byCode;
    // The new system does not get `_epsg`, even though that code is free here; -1 asks for a
    // user-defined code.
    return Add(-1, name.empty() ? "Custom_PCS" : name, geogcs, units, projection, _parameters,
               _reversed, _area);
  });
}

TGIS_CSProjectedCoordinateSystem* TGIS_CSProjectedCoordinateSystemList::Fix(
    int _epsg, std::string_view _wkt, int _geogcs, int _units, int _projection,
    const TGIS_CSProjParameters& _parameters, bool _reversed, int _area) {
  return FixNew<TGIS_CSProjectedCoordinateSystem>(_epsg, _wkt, _geogcs, _units, _projection,
                                                   _parameters, _reversed, _area);
}

TGIS_CSProjectedCoordinateSystem* TGIS_CSProjectedCoordinateSystemList::ByEPSG(int _epsg) {
  return dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(TGIS_CSAbstractList::ByEPSG(_epsg));
}

TGIS_CSProjectedCoordinateSystem* TGIS_CSProjectedCoordinateSystemList::ByWKT(
    std::string_view _wkt) {
  return dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(TGIS_CSAbstractList::ByWKT(_wkt));
}

TGIS_CSProjParameters TGIS_CSProjectedCoordinateSystemList::EmptyParams() { return {}; }

TGIS_CSProjParameters TGIS_CSProjectedCoordinateSystemList::DefaultParams(int _proj_epsg) {
  if (const TGIS_CSProjAbstract* projection = GisCSProjList()->ByEPSG(_proj_epsg))
    return projection->Parameters();
  return EmptyParams();
}

TGIS_CSProjParameters TGIS_CSProjectedCoordinateSystemList::DefaultParamsForUTM(int _zone) {
  TGIS_CSProjParameters params = DefaultParams(9807);
  // Zone 0 and zones beyond 60 in either direction keep the plain defaults, so the caller gets no
  // error and has to check the zone itself if that matters.
  if (_zone == 0 || _zone < -60 || _zone > 60) return params;
  // Zone -33 gets a false northing of 10000000 and zone 33 gets 0; both share the false easting of
  // 500000 and the scale factor 0.9996.
  params.FalseNorthing = _zone < 0 ? 10000000 : 0;
  params.FalseEasting = 500000;
  params.CentralMeridian = TGIS_CSProjUniversalTransverseMercator::ZoneCentralMeridian(_zone);
  params.LatitudeOfOrigin = 0;
  params.ScaleFactor = 0.9996;
  return params;
}

TGIS_CSProjParameters TGIS_CSProjectedCoordinateSystemList::MakeEpsgParams(
    double _central_meridian, double _latitude_of_origin, double _false_easting,
    double _false_northing, double _standard_parallel_1, double _standard_parallel_2,
    double _pseudo_standard_parallel_1, int32_t _zone, double _scale_factor,
    double _longitude_of_center, double _latitude_of_center, double _azimuth,
    double _longitude_of_point_1, double _latitude_of_point_1, double _longitude_of_point_2,
    double _latitude_of_point_2, double _x_scale, double _y_scale, double _xy_plane_rotation) {
  // The arguments are matched by position and nearly all are doubles, so two swapped values
  // compile silently. A central meridian of 15 becomes about 0.2618, while offsets, zone, scale
  // factor and the x and y scales are copied. A NaN stays NaN through the multiplication.
  TGIS_CSProjParameters p;
  p.CentralMeridian = _central_meridian * kDegToRad;
  p.LatitudeOfOrigin = _latitude_of_origin * kDegToRad;
  p.FalseEasting = _false_easting;
  p.FalseNorthing = _false_northing;
  p.StandardParallel_1 = _standard_parallel_1 * kDegToRad;
  p.StandardParallel_2 = _standard_parallel_2 * kDegToRad;
  p.PseudoStandardParallel_1 = _pseudo_standard_parallel_1 * kDegToRad;
  p.Zone = _zone;
  p.ScaleFactor = _scale_factor;
  // Multiplied by pi and then divided, not scaled by pi/180: the last bit differs for some rows.
  p.LongitudeOfCenter = _longitude_of_center * kPi / 180;
  p.LatitudeOfCenter = _latitude_of_center * kDegToRad;
  p.Azimuth = _azimuth * kDegToRad;
  p.LongitudeOfPoint_1 = _longitude_of_point_1 * kDegToRad;
  p.LatitudeOfPoint_1 = _latitude_of_point_1 * kDegToRad;
  p.LongitudeOfPoint_2 = _longitude_of_point_2 * kDegToRad;
  p.LatitudeOfPoint_2 = _latitude_of_point_2 * kDegToRad;
  p.XScale = _x_scale;
  p.YScale = _y_scale;
  p.XYPlaneRotation = _xy_plane_rotation * kDegToRad;
  return p;
}

TGIS_CSProjParameters TGIS_CSProjectedCoordinateSystemList::MakeEsriParams(
    double _central_meridian, double _latitude_of_origin, double _false_easting,
    double _false_northing, double _standard_parallel_1, double _standard_parallel_2,
    double _pseudo_standard_parallel_1, int32_t _zone, double _scale_factor,
    double _longitude_of_center, double _latitude_of_center, double _azimuth,
    double _longitude_of_point_1, double _latitude_of_point_1, double _longitude_of_point_2,
    double _latitude_of_point_2, double _x_scale, double _y_scale, double _xy_plane_rotation) {
  TGIS_CSProjParameters p = MakeEpsgParams(
      _central_meridian, _latitude_of_origin, _false_easting, _false_northing,
      _standard_parallel_1, _standard_parallel_2, _pseudo_standard_parallel_1, _zone,
      _scale_factor, _longitude_of_center, _latitude_of_center, _azimuth, _longitude_of_point_1,
      _latitude_of_point_1, _longitude_of_point_2, _latitude_of_point_2, _x_scale, _y_scale,
      _xy_plane_rotation);
  // Replaces the one value that MakeEpsgParams computes in another way; the results can differ in
  // the last bit.
  p.LongitudeOfCenter = _longitude_of_center * kDegToRad;
  return p;
}

namespace {

// Spreads a table row's values over one of the two builders.
template <typename Builder>
TGIS_CSProjParameters fromRow(Builder _make, const registry::ProjectedRowParameters& _v) {
  return _make(_v.central_meridian, _v.latitude_of_origin, _v.false_easting, _v.false_northing,
               _v.standard_parallel_1, _v.standard_parallel_2, _v.pseudo_standard_parallel_1,
               _v.zone, _v.scale_factor, _v.longitude_of_center, _v.latitude_of_center,
               _v.azimuth, _v.longitude_of_point_1, _v.latitude_of_point_1,
               _v.longitude_of_point_2, _v.latitude_of_point_2, _v.x_scale, _v.y_scale,
               _v.xy_plane_rotation);
}

}  // namespace

TGIS_CSProjParameters TGIS_CSProjectedCoordinateSystemList::MakeEpsgParams(
    const registry::ProjectedRowParameters& _row) {
  // The lambda is needed because an overloaded name cannot be passed as a template argument. Its
  // 19 values select the long overload, so this does not call itself.
  return fromRow([](auto... _v) { return MakeEpsgParams(_v...); }, _row);
}

TGIS_CSProjParameters TGIS_CSProjectedCoordinateSystemList::MakeEsriParams(
    const registry::ProjectedRowParameters& _row) {
  return fromRow([](auto... _v) { return MakeEsriParams(_v...); }, _row);
}

void TGIS_CSProjectedCoordinateSystemList::Init() {
  Clear();
  AddEpsgSystems();
  int aliasNames = 0;
  for (const auto part : registry::kProjectedAliasParts) aliasNames += static_cast<int>(part.size());
  // The reserved codes form a half-open range: for three names they are nextAliasCode to
  // nextAliasCode + 2, and endAliasCode is the first one outside. The total is summed over all
  // parts beforehand, so the range has one code for each name.
  oDeferred->nextAliasCode = GisCSReserveCustomCodes(aliasNames);
  oDeferred->endAliasCode = oDeferred->nextAliasCode + aliasNames;
  oDeferred->pending = true;
}

void TGIS_CSProjectedCoordinateSystemList::FinishFill() {
  if (!oDeferred->pending) return;
  // Cleared before the steps run, so a registry operation inside them that comes back here returns
  // at once instead of starting the fill again.
  oDeferred->pending = false;
  // The order counts, since the first holder of a name keeps it in the index: ESRI systems come
  // before the alternative names, and the corrections close the fill.
  AddEsriSystems();
  AddAliasNames();
  AddCorrections();
}

bool TGIS_CSProjectedCoordinateSystemList::TableRowFinal(int _row) {
  // While the fill is pending, the row of 3785 is the one that gives false.
  return !oDeferred->pending || !CorrectedByFill(oTable->Row(_row).epsg);
}

// Looking up a code of another kind of system (a geographic code asked here first) then costs
// no fill of the ESRI systems and names.
bool TGIS_CSProjectedCoordinateSystemList::FillMayRegister(int _epsg) {
  // After the fill there is nothing left to register, so a code not found by then is unknown.
  if (!oDeferred->pending) return false;
  return InEsriTable(_epsg) || CorrectedByFill(_epsg) || AliasedByCorrections(_epsg) ||
         (_epsg >= oDeferred->nextAliasCode && _epsg < oDeferred->endAliasCode);
}
