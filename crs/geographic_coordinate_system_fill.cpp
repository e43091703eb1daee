// The fill of the geographic registry: each step walks one built-in row list in its order. The
// fill waits for the first operation that needs more than a lookup by code.

#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "crs/geographic_coordinate_system_list.h"
#include "geodesy/datum.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/uncorrected_row.h"
#include "geodesy/units.h"
#include "registry/geodetic/epsg_geographic_rows.h"

namespace {

// The row lists of the fill steps, in fill order.
std::array<std::span<const registry::GeographicRow>, 4> fillSteps() {
  return {registry::kEpsgGeographicRows, registry::kEsriGeographicRows,
          registry::kGeographicAliasNameRows, registry::kGeographicCorrectionRows};
}

}  // namespace

// The first system creates the datum, prime-meridian and units registries: they are created here
// first, so that every registry sets its fresh codes aside in the order of a fill at once.
void TGIS_CSGeographicCoordinateSystemList::Init() {
  Locked([&] {
    Clear();
    GisCSDatumList();
    GisCSPrimeMeridianList();
    GisCSUnitsList();
    DeferFill(geodesy::FreshCodeCount(fillSteps()));
  });
}

void TGIS_CSGeographicCoordinateSystemList::FinishFill() {
  if (!TakeDeferredFill()) return;
  // The rows name nearly every datum: those registries fill at once (Count fills) rather than
  // build their items one lookup at a time.
  GisCSDatumList()->Count();
  GisCSPrimeMeridianList()->Count();
  GisCSUnitsList()->Count();
  AddEpsgSystems();
  AddEsriSystems();
  AddAliasNames();
  AddCorrections();
}

std::unique_ptr<TGIS_CSAbstract> TGIS_CSGeographicCoordinateSystemList::BuildEarly(int _epsg) {
  const registry::GeographicRow* row = geodesy::UncorrectedRow(fillSteps(), _epsg);
  if (!row) return nullptr;
  if (row->kind == registry::GeographicRowKind::AddAlias)
    return MakeAlias(row->epsg, row->wkt, row->master);
  return std::make_unique<TGIS_CSGeographicCoordinateSystem>(
      row->epsg, row->wkt, row->datum, row->prime_meridian, row->units, row->reversed, row->area);
}

void TGIS_CSGeographicCoordinateSystemList::applyRows(
    std::span<const registry::GeographicRow> _rows) {
  for (const registry::GeographicRow& row : _rows) {
    switch (row.kind) {
      case registry::GeographicRowKind::Add:
        if (!AdoptEarly(row.epsg))
          Add(row.epsg, row.wkt, row.datum, row.prime_meridian, row.units, row.reversed, row.area);
        break;
      case registry::GeographicRowKind::AddAlias:
        AddAliasRow(row.epsg, row.wkt, row.master);
        break;
      case registry::GeographicRowKind::Fix:
        Fix(row.epsg, row.wkt, row.datum, row.prime_meridian, row.units, row.reversed, row.area);
        break;
    }
  }
}

void TGIS_CSGeographicCoordinateSystemList::AddEpsgSystems() {
  applyRows(registry::kEpsgGeographicRows);
}

void TGIS_CSGeographicCoordinateSystemList::AddEsriSystems() {
  applyRows(registry::kEsriGeographicRows);
}

void TGIS_CSGeographicCoordinateSystemList::AddAliasNames() {
  applyRows(registry::kGeographicAliasNameRows);
}

void TGIS_CSGeographicCoordinateSystemList::AddCorrections() {
  applyRows(registry::kGeographicCorrectionRows);
}
