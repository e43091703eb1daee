// The fill steps of the projected registry that follow the EPSG rows: the ESRI table (systems of
// its own and ESRI codes standing for EPSG systems) and the alternative names of EPSG systems,
// each part walked in its order, since the first entry to bring a name keeps it.

#include "crs/projected_coordinate_system_list.h"

#include <algorithm>

#include "registry/projected/esri_projected_parts.h"
#include "registry/projected/projected_alias_parts.h"

// Each name under the next of the codes set aside for them; a name already held is stored under
// a derived one.
void TGIS_CSProjectedCoordinateSystemList::addAliasNames(
    std::span<const registry::ProjectedAliasName> _names) {
  // The counter is post-incremented, so a name takes the current value and leaves the next one
  // behind. With the counter at 500, three names get 500, 501 and 502, and the following call
  // starts at 503. The step is taken whether or not the name was already held, and an empty span
  // leaves the counter as it was. oDeferred is dereferenced for each name, so it must be set
  // before the walk begins.
  for (const registry::ProjectedAliasName& name : _names)
    AddAlias(oDeferred->nextAliasCode++, name.wkt, name.master);
}

// Registers one part of the ESRI table in table order, splitting its entries by kind: a code alias
// becomes another name through AddAlias, and the rest become systems of their own through AddNew.
void TGIS_CSProjectedCoordinateSystemList::AddEsriEntries(
    std::span<const registry::EsriProjectedEntry> _entries) {
  for (const registry::EsriProjectedEntry& entry : _entries) {
    // Only CodeAlias is tested, so an entry of whatever other kind falls through to AddNew. A kind
    // added to the enumeration would be registered as a full system unless it gets its own branch
    // here.
    if (entry.kind == registry::EsriProjectedEntryKind::CodeAlias) {
      // The alias keeps the code written in the table and does not draw on nextAliasCode, so the
      // ESRI entries do not move the codes handed out to the alternative names.
      AddAlias(entry.epsg, entry.wkt, entry.master);
      continue;
    }
    // The geographic system, units, projection and parameters are read on this path alone; for a
    // code alias these fields have no effect.
    AddNew<TGIS_CSProjectedCoordinateSystem>(
        entry.epsg, entry.wkt, TGIS_CSProjectedCoordinateSystem::DeferredProjectionCheck{},
        entry.geogcs, entry.units, entry.projection, TGIS_CSProjectedCoordinateSystemList::MakeEsriParams(entry.parameters), false, 0);
  }
}

// Searches the static tables rather than the registry, so the answer does not depend on whether
// AddEsriSystems has run. The kind is not looked at: a code alias counts as being in the table
// just as a system does.
bool TGIS_CSProjectedCoordinateSystemList::InEsriTable(int _epsg) {
  // The parts are searched one by one, so the order has to hold within a part but not from one
  // part to the next.
  for (const auto part : registry::kEsriProjectedParts) {
    // Each part is in ascending code order.
    const auto it = std::lower_bound(
        part.begin(), part.end(), _epsg,
        [](const registry::EsriProjectedEntry& _entry, int _code) { return _entry.epsg < _code; });
    // lower_bound stops at the first code not less than the one sought, so equality must still be
    // checked. In a part holding 10, 20 and 30, a search for 25 stops at 30 and is no match, while
    // 35 gives end(), which must be ruled out before it is dereferenced.
    if (it != part.end() && it->epsg == _epsg) return true;
  }
  return false;
}

// The parts are named one at a time here, while InEsriTable goes through kEsriProjectedParts. A
// new part has to be added in both places, or the lookup and the registered entries disagree.
void TGIS_CSProjectedCoordinateSystemList::AddEsriSystems() {
  AddEsriPart01();
  AddEsriPart02();
  AddEsriPart03();
  AddEsriPart04();
}

void TGIS_CSProjectedCoordinateSystemList::AddEsriPart01() {
  AddEsriEntries(registry::kEsriProjectedPart01);
}
void TGIS_CSProjectedCoordinateSystemList::AddEsriPart02() {
  AddEsriEntries(registry::kEsriProjectedPart02);
}
void TGIS_CSProjectedCoordinateSystemList::AddEsriPart03() {
  AddEsriEntries(registry::kEsriProjectedPart03);
}
void TGIS_CSProjectedCoordinateSystemList::AddEsriPart04() {
  AddEsriEntries(registry::kEsriProjectedPart04);
}

// The calls share one running counter, so their order settles the code of each name as well as
// which name is kept. Moving a part, or inserting a name into an early one, shifts the codes of
// the names that come after it.
void TGIS_CSProjectedCoordinateSystemList::AddAliasNames() {
  AddAliasPart01();
  AddAliasPart02();
  AddAliasPart03();
  AddAliasPart04();
  AddAliasPart05();
  AddAliasPart06();
  AddAliasPart07();
  AddAliasPart08();
  AddAliasPart09();
  AddAliasPart10();
  AddAliasPart11();
  AddAliasPart12();
  AddAliasPart13();
  AddAliasPart14();
  AddAliasPart15();
  AddAliasPart16();
  AddAliasPart17();
  AddAliasPart18();
  AddAliasPart19();
  AddAliasPart20();
  AddAliasPart21();
  AddAliasPart22();
  AddAliasPart23();
  AddAliasPart24();
  AddAliasPart25();
  AddAliasPart26();
  AddAliasPart27();
  AddAliasPart28();
  AddAliasPart29();
}

void TGIS_CSProjectedCoordinateSystemList::AddAliasPart01() {
  addAliasNames(registry::kProjectedAliasPart01);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart02() {
  addAliasNames(registry::kProjectedAliasPart02);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart03() {
  addAliasNames(registry::kProjectedAliasPart03);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart04() {
  addAliasNames(registry::kProjectedAliasPart04);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart05() {
  addAliasNames(registry::kProjectedAliasPart05);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart06() {
  addAliasNames(registry::kProjectedAliasPart06);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart07() {
  addAliasNames(registry::kProjectedAliasPart07);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart08() {
  addAliasNames(registry::kProjectedAliasPart08);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart09() {
  addAliasNames(registry::kProjectedAliasPart09);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart10() {
  addAliasNames(registry::kProjectedAliasPart10);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart11() {
  addAliasNames(registry::kProjectedAliasPart11);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart12() {
  addAliasNames(registry::kProjectedAliasPart12);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart13() {
  addAliasNames(registry::kProjectedAliasPart13);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart14() {
  addAliasNames(registry::kProjectedAliasPart14);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart15() {
  addAliasNames(registry::kProjectedAliasPart15);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart16() {
  addAliasNames(registry::kProjectedAliasPart16);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart17() {
  addAliasNames(registry::kProjectedAliasPart17);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart18() {
  addAliasNames(registry::kProjectedAliasPart18);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart19() {
  addAliasNames(registry::kProjectedAliasPart19);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart20() {
  addAliasNames(registry::kProjectedAliasPart20);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart21() {
  addAliasNames(registry::kProjectedAliasPart21);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart22() {
  addAliasNames(registry::kProjectedAliasPart22);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart23() {
  addAliasNames(registry::kProjectedAliasPart23);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart24() {
  addAliasNames(registry::kProjectedAliasPart24);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart25() {
  addAliasNames(registry::kProjectedAliasPart25);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart26() {
  addAliasNames(registry::kProjectedAliasPart26);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart27() {
  addAliasNames(registry::kProjectedAliasPart27);
}
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart28() {
  addAliasNames(registry::kProjectedAliasPart28);
}
// As the last part of the walk, this is where a name can be appended without shifting the code of
// another alternative name.
void TGIS_CSProjectedCoordinateSystemList::AddAliasPart29() {
  addAliasNames(registry::kProjectedAliasPart29);
}
