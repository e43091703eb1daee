// The fill steps of the projected registry: the built-in EPSG table in its parts, then the
// registry's own web Mercator correction.

#include "crs/projected_coordinate_system_list.h"
#include "registry/projected/epsg_projected_core_rows.h"
#include "registry/projected/epsg_projected_parts.h"

void TGIS_CSProjectedCoordinateSystemList::AddEpsgSystems() {
  AddEpsgPart01();
  AddEpsgPart02();
  AddEpsgPart03();
  AddEpsgPart04();
  AddEpsgPart05();
  AddEpsgPart06();
  AddEpsgPart07();
  AddEpsgPart08();
  AddEpsgPart09();
  AddEpsgPart10();
  AddEpsgPart11();
  AddEpsgPart12();
  AddEpsgPart13();
  AddEpsgPart14();
  AddEpsgPart15();
  AddEpsgPart16();
  // Until the later parts are in, the systems of the calculator's default road come from here.
  AddEpsgRows(registry::kEpsgProjectedCoreRows);
}

void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart01() {
  AddEpsgRows(registry::kEpsgProjectedPart01);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart02() {
  AddEpsgRows(registry::kEpsgProjectedPart02);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart03() {
  AddEpsgRows(registry::kEpsgProjectedPart03);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart04() {
  AddEpsgRows(registry::kEpsgProjectedPart04);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart05() {
  AddEpsgRows(registry::kEpsgProjectedPart05);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart06() {
  AddEpsgRows(registry::kEpsgProjectedPart06);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart07() {
  AddEpsgRows(registry::kEpsgProjectedPart07);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart08() {
  AddEpsgRows(registry::kEpsgProjectedPart08);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart09() {
  AddEpsgRows(registry::kEpsgProjectedPart09);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart10() {
  AddEpsgRows(registry::kEpsgProjectedPart10);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart11() {
  AddEpsgRows(registry::kEpsgProjectedPart11);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart12() {
  AddEpsgRows(registry::kEpsgProjectedPart12);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart13() {
  AddEpsgRows(registry::kEpsgProjectedPart13);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart14() {
  AddEpsgRows(registry::kEpsgProjectedPart14);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart15() {
  AddEpsgRows(registry::kEpsgProjectedPart15);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart16() {
  AddEpsgRows(registry::kEpsgProjectedPart16);
}

void TGIS_CSProjectedCoordinateSystemList::AddCorrections() {
  AddAlias(900013, "Google_Maps_Global_Mercator", 3785);
  AddAlias(900913, "Spherical_Mercator", 3785);
  Fix(3785, "Popular_Visualisation_CRS_Mercator", 4055, 9001, 9804,
      MakeEpsgParams(0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), false, 3544);
}
