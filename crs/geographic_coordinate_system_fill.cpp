// The fill steps of the geographic registry: each walks one built-in row list in its order.

#include "crs/geographic_coordinate_system_list.h"
#include "registry/geodetic/epsg_geographic_rows.h"

namespace {

void applyRow(TGIS_CSGeographicCoordinateSystemList& _list, const registry::GeographicRow& _row) {
  switch (_row.kind) {
    case registry::GeographicRowKind::Add:
      _list.Add(_row.epsg, _row.wkt, _row.datum, _row.prime_meridian, _row.units, _row.reversed,
                _row.area);
      break;
    case registry::GeographicRowKind::AddAlias:
      _list.AddAlias(_row.epsg, _row.wkt, _row.master);
      break;
    case registry::GeographicRowKind::Fix:
      _list.Fix(_row.epsg, _row.wkt, _row.datum, _row.prime_meridian, _row.units, _row.reversed,
                _row.area);
      break;
  }
}

}  // namespace

void TGIS_CSGeographicCoordinateSystemList::AddEpsgSystems() {
  for (const registry::GeographicRow& row : registry::kEpsgGeographicRows) applyRow(*this, row);
}

void TGIS_CSGeographicCoordinateSystemList::AddEsriSystems() {
  for (const registry::GeographicRow& row : registry::kEsriGeographicRows) applyRow(*this, row);
}

void TGIS_CSGeographicCoordinateSystemList::AddAliasNames() {
  for (const registry::GeographicRow& row : registry::kGeographicAliasNameRows)
    applyRow(*this, row);
}

void TGIS_CSGeographicCoordinateSystemList::AddCorrections() {
  for (const registry::GeographicRow& row : registry::kGeographicCorrectionRows)
    applyRow(*this, row);
}
