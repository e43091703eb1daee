// The fill steps of the projected registry: the built-in EPSG table in its parts, then the
// registry's own web Mercator correction.

#include "crs/projected_coordinate_system_list.h"

#include <algorithm>

#include "registry/projected/epsg_projected_parts.h"

namespace {

// The popular-visualisation Mercator row that the correction rewrites, and the names it adds
// for that system under codes of their own.
constexpr int kCorrectedMercator = 3785;
// Pairs a code with the name it is registered under. The name is a view on a string literal, so a
// table of these owns no memory and lives as long as the program.
struct CorrectionAlias {
  int epsg;
  std::string_view wkt;
};
// Both AliasedByCorrections and AddCorrections read this table, so a row added here is registered
// by the fill and also recognised beforehand as a code worth running the fill for. A code
// registered in AddCorrections by other means would lack that second half. The codes must be free
// in the registry, since codes are unique.
constexpr CorrectionAlias kCorrectionAliases[] = {
    {900013, "Google_Maps_Global_Mercator"},
    {900913, "Spherical_Mercator"},
};

}  // namespace

// Runs from Init, before anything else is registered. The calls follow table order, and that order
// is part of the result: it fixes the index by which EpsgRow finds a row, and which of two rows
// sharing a name is the first holder and so answers a lookup by that name. Moving a call changes
// both. A new part needs its method, its entry in the code ranges and its call here, otherwise its
// rows are never registered.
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
  AddEpsgPart17();
  AddEpsgPart18();
  AddEpsgPart19();
  AddEpsgPart20();
  AddEpsgPart21();
  AddEpsgPart22();
  AddEpsgPart23();
  AddEpsgPart24();
  AddEpsgPart25();
  AddEpsgPart26();
  AddEpsgPart27();
  AddEpsgPart28();
  AddEpsgPart29();
  AddEpsgPart30();
  AddEpsgPart31();
  AddEpsgPart32();
  AddEpsgPart33();
  AddEpsgPart34();
  AddEpsgPart35();
  AddEpsgPart36();
  AddEpsgPart37();
  AddEpsgPart38();
  AddEpsgPart39();
  AddEpsgPart40();
}

// Each part method pairs one row array with the first and last code of that same array. Part
// numbers start at 1 and the range array at 0, so part NN takes index NN - 1.
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart01() {
  // Only constant rows are handed over here; no coordinate system is built, which keeps the
  // creation of the registry cheap even with the whole table appended.
  AddEpsgRows(registry::kEpsgProjectedPart01, registry::kEpsgProjectedPartCodes[0]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart02() {
  AddEpsgRows(registry::kEpsgProjectedPart02, registry::kEpsgProjectedPartCodes[1]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart03() {
  AddEpsgRows(registry::kEpsgProjectedPart03, registry::kEpsgProjectedPartCodes[2]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart04() {
  AddEpsgRows(registry::kEpsgProjectedPart04, registry::kEpsgProjectedPartCodes[3]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart05() {
  AddEpsgRows(registry::kEpsgProjectedPart05, registry::kEpsgProjectedPartCodes[4]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart06() {
  AddEpsgRows(registry::kEpsgProjectedPart06, registry::kEpsgProjectedPartCodes[5]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart07() {
  AddEpsgRows(registry::kEpsgProjectedPart07, registry::kEpsgProjectedPartCodes[6]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart08() {
  AddEpsgRows(registry::kEpsgProjectedPart08, registry::kEpsgProjectedPartCodes[7]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart09() {
  AddEpsgRows(registry::kEpsgProjectedPart09, registry::kEpsgProjectedPartCodes[8]);
}
// The two-digit part names sort in step with the indexes: part 10 takes range 9, part 11 takes
// range 10. A range taken from a neighbouring part would still compile but describe other rows.
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart10() {
  AddEpsgRows(registry::kEpsgProjectedPart10, registry::kEpsgProjectedPartCodes[9]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart11() {
  AddEpsgRows(registry::kEpsgProjectedPart11, registry::kEpsgProjectedPartCodes[10]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart12() {
  AddEpsgRows(registry::kEpsgProjectedPart12, registry::kEpsgProjectedPartCodes[11]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart13() {
  AddEpsgRows(registry::kEpsgProjectedPart13, registry::kEpsgProjectedPartCodes[12]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart14() {
  AddEpsgRows(registry::kEpsgProjectedPart14, registry::kEpsgProjectedPartCodes[13]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart15() {
  AddEpsgRows(registry::kEpsgProjectedPart15, registry::kEpsgProjectedPartCodes[14]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart16() {
  AddEpsgRows(registry::kEpsgProjectedPart16, registry::kEpsgProjectedPartCodes[15]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart17() {
  AddEpsgRows(registry::kEpsgProjectedPart17, registry::kEpsgProjectedPartCodes[16]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart18() {
  AddEpsgRows(registry::kEpsgProjectedPart18, registry::kEpsgProjectedPartCodes[17]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart19() {
  AddEpsgRows(registry::kEpsgProjectedPart19, registry::kEpsgProjectedPartCodes[18]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart20() {
  AddEpsgRows(registry::kEpsgProjectedPart20, registry::kEpsgProjectedPartCodes[19]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart21() {
  AddEpsgRows(registry::kEpsgProjectedPart21, registry::kEpsgProjectedPartCodes[20]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart22() {
  AddEpsgRows(registry::kEpsgProjectedPart22, registry::kEpsgProjectedPartCodes[21]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart23() {
  AddEpsgRows(registry::kEpsgProjectedPart23, registry::kEpsgProjectedPartCodes[22]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart24() {
  AddEpsgRows(registry::kEpsgProjectedPart24, registry::kEpsgProjectedPartCodes[23]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart25() {
  AddEpsgRows(registry::kEpsgProjectedPart25, registry::kEpsgProjectedPartCodes[24]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart26() {
  AddEpsgRows(registry::kEpsgProjectedPart26, registry::kEpsgProjectedPartCodes[25]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart27() {
  AddEpsgRows(registry::kEpsgProjectedPart27, registry::kEpsgProjectedPartCodes[26]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart28() {
  AddEpsgRows(registry::kEpsgProjectedPart28, registry::kEpsgProjectedPartCodes[27]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart29() {
  AddEpsgRows(registry::kEpsgProjectedPart29, registry::kEpsgProjectedPartCodes[28]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart30() {
  AddEpsgRows(registry::kEpsgProjectedPart30, registry::kEpsgProjectedPartCodes[29]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart31() {
  AddEpsgRows(registry::kEpsgProjectedPart31, registry::kEpsgProjectedPartCodes[30]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart32() {
  AddEpsgRows(registry::kEpsgProjectedPart32, registry::kEpsgProjectedPartCodes[31]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart33() {
  AddEpsgRows(registry::kEpsgProjectedPart33, registry::kEpsgProjectedPartCodes[32]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart34() {
  AddEpsgRows(registry::kEpsgProjectedPart34, registry::kEpsgProjectedPartCodes[33]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart35() {
  AddEpsgRows(registry::kEpsgProjectedPart35, registry::kEpsgProjectedPartCodes[34]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart36() {
  AddEpsgRows(registry::kEpsgProjectedPart36, registry::kEpsgProjectedPartCodes[35]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart37() {
  AddEpsgRows(registry::kEpsgProjectedPart37, registry::kEpsgProjectedPartCodes[36]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart38() {
  AddEpsgRows(registry::kEpsgProjectedPart38, registry::kEpsgProjectedPartCodes[37]);
}
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart39() {
  AddEpsgRows(registry::kEpsgProjectedPart39, registry::kEpsgProjectedPartCodes[38]);
}
// The last part takes index 39, so the range array needs at least 40 entries.
void TGIS_CSProjectedCoordinateSystemList::AddEpsgPart40() {
  AddEpsgRows(registry::kEpsgProjectedPart40, registry::kEpsgProjectedPartCodes[39]);
}

// TableRowFinal uses this to hold back the table's version of a row while the corrections are
// outstanding, and FillMayRegister uses it to let a lookup of that code start the fill. The test
// must name every row that AddCorrections rewrites; with one left out, a caller could receive the
// uncorrected definition before the fill and a different one after it.
bool TGIS_CSProjectedCoordinateSystemList::CorrectedByFill(int _epsg) {
  return _epsg == kCorrectedMercator;
}

// Answers from the constant table alone, without touching the registry, so FillMayRegister can ask
// it before the aliases exist. For example 900913 gives true and 3785 gives false, the latter
// being covered by CorrectedByFill.
bool TGIS_CSProjectedCoordinateSystemList::AliasedByCorrections(int _epsg) {
  return std::ranges::any_of(
      kCorrectionAliases, [_epsg](const CorrectionAlias& _alias) { return _alias.epsg == _epsg; });
}

// FinishFill calls this last, after the ESRI systems and the alternative names. By then it has
// cleared the pending flag, so TableRowFinal accepts the row of 3785 and the steps below can reach
// it.
void TGIS_CSProjectedCoordinateSystemList::AddCorrections() {
  // Each alias refers to its master by code. Fix below redefines the system under that same code,
  // so the aliases lead to the corrected definition although they are registered first.
  for (const CorrectionAlias& alias : kCorrectionAliases)
    AddAlias(alias.epsg, alias.wkt, kCorrectedMercator);
  // The code must already be registered, which the EPSG rows have to provide, or Fix raises an
  // error. Of the 19 parameter values only the ninth, the scale factor, is 1; the others are set
  // to 0 explicitly rather than left NaN as in EmptyParams. The arguments around them are
  // geographic system 4055, unit 9001, projection 9804, axes not reversed and area 3544.
  Fix(kCorrectedMercator, "Popular_Visualisation_CRS_Mercator", 4055, 9001, 9804,
      MakeEpsgParams(0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), false, 3544);
}
