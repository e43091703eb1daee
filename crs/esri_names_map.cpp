/*
 * Fills three code-to-name tables from static rows and hands each out as a single process-wide
 * instance. The accessor creates the table, whose constructor runs Init, which clears it and lets
 * InitEx add the rows one by one.
 */
#include "crs/esri_names_map.h"

#include <memory>
#include <span>

#include "registry/geodetic/esri_name_rows.h"
#include "registry/projected/esri_projected_name_rows.h"

namespace {

void addRows(T_esriNamesMap& _map, std::span<const registry::EsriNameRow> _rows) {
  for (const registry::EsriNameRow& row : _rows) _map.Add(row.epsg, row.name);
}

}  // namespace

T_esriNamesMap::T_esriNamesMap() : TGIS_CSAbstractList(nullptr, true, false) {}

TGIS_CSAbstract* T_esriNamesMap::Add(int _epsg, std::string_view _wkt) {
  // The name is made unique and the item added under one lock. Init already holds that lock when
  // its rows arrive here, so it must allow nested locking.
  return Locked([&] {
    auto item = std::make_unique<TGIS_CSAbstract>(_epsg, UniqueName(_epsg, _wkt));
    TGIS_CSAbstractList::Add(item.get());
    // Ownership is let go only after the list has taken the item, so an Add that throws does not
    // leak it.
    return item.release();
  });
}

void T_esriNamesMap::Init() {
  Locked([&] {
    Clear();
    InitEx();
  });
}

// Init is virtual and InitEx belongs to the most derived kind, so each kind fills itself from its
// own constructor, once its InitEx is in place.
T_esriDatumsMap::T_esriDatumsMap() { Init(); }
void T_esriDatumsMap::InitEx() { addRows(*this, registry::kEsriDatumNameRows); }

T_esriGeocsMap::T_esriGeocsMap() { Init(); }
void T_esriGeocsMap::InitEx() { addRows(*this, registry::kEsriGeographicNameRows); }

T_esriProjcsMap::T_esriProjcsMap() { Init(); }
void T_esriProjcsMap::InitEx() { addRows(*this, registry::kEsriProjectedNameRows); }

T_esriDatumsMap* GlobalEsriDatumsMap() {
  static const auto table = std::make_unique<T_esriDatumsMap>();
  return table.get();
}

T_esriGeocsMap* GlobalEsriGeocsMap() {
  static const auto table = std::make_unique<T_esriGeocsMap>();
  return table.get();
}

T_esriProjcsMap* GlobalEsriProjcsMap() {
  static const auto table = std::make_unique<T_esriProjcsMap>();
  return table.get();
}
