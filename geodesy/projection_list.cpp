#include "geodesy/projection_list.h"

#include <algorithm>
#include <memory>
#include <span>

#include "geodesy/datum.h"
#include "geodesy/projection_rows.h"

TGIS_CSProjList* GisCSProjList() {
  static const std::unique_ptr<TGIS_CSProjList> list(new TGIS_CSProjList(TGIS_CSProjList::OwnerTag{}));
  return list.get();
}

TGIS_CSProjList::TGIS_CSProjList() : TGIS_CSAbstractList(GisCSProjList(), true, true) {}

TGIS_CSProjList::TGIS_CSProjList(OwnerTag) : TGIS_CSAbstractList(nullptr, true, true) { Init(); }

TGIS_CSProjAbstract* TGIS_CSProjList::Add(TGIS_CSProjAbstract* _prj, int _master) {
  return Locked([&] {
    TGIS_CSAbstractList::Add(_prj);
    if (_master > 0) Alias(_prj->EPSG(), _master);
    return _prj;
  });
}

TGIS_CSProjAbstract* TGIS_CSProjList::ByEPSG(int _epsg) {
  return dynamic_cast<TGIS_CSProjAbstract*>(TGIS_CSAbstractList::ByEPSG(_epsg));
}

TGIS_CSProjAbstract* TGIS_CSProjList::ByWKT(std::string_view _wkt) {
  return dynamic_cast<TGIS_CSProjAbstract*>(TGIS_CSAbstractList::ByWKT(_wkt));
}

TGIS_CSProjAbstract* TGIS_CSProjList::getProjection(int _idx) {
  return dynamic_cast<TGIS_CSProjAbstract*>(getWKTObject(_idx));
}

// Every prototype reads the datum registry: it is created here first, as the first prototype
// would create it, so that every registry sets its fresh codes aside in the order of a fill at
// once.
void TGIS_CSProjList::Init() {
  Locked([&] {
    Clear();
    GisCSDatumList();
    DeferFill(0);
  });
}

void TGIS_CSProjList::FinishFill() {
  if (!TakeDeferredFill()) return;
  for (const geodesy::ProjectionRow& row : geodesy::ProjectionRows()) {
    if (AdoptEarly(row.code)) continue;
    std::unique_ptr<TGIS_CSProjAbstract> prototype = row.create(row.code, row.name);
    Add(prototype.get(), row.master);
    prototype.release();
  }
}

// An alternative row becomes one only when the fill registers it.
std::unique_ptr<TGIS_CSAbstract> TGIS_CSProjList::BuildEarly(int _epsg) {
  const std::span<const geodesy::ProjectionRow> rows = geodesy::ProjectionRows();
  const auto row = std::ranges::find(rows, _epsg, &geodesy::ProjectionRow::code);
  if (row == rows.end() || row->master > 0) return nullptr;
  return row->create(row->code, row->name);
}
