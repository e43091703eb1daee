// The built-in rows as the registries hold them after filling.

#include <gtest/gtest.h>

#include "geodesy/datum.h"
#include "geodesy/datum_transform.h"
#include "geodesy/ellipsoid.h"

namespace {

// Other tests may register items at run time; they come after the built-in rows and are the only
// non-alias items with user-defined codes.
int builtInCount(TGIS_CSAbstractList& _list) {
  // The index of the first registered item equals the number of rows before it. Aliases are passed
  // over through their non-zero MasterEPSG, so they count as built-in rows; without such an item
  // the whole list counts.
  for (int i = 0; i < _list.Count(); ++i) {
    const TGIS_CSAbstract* item = _list.getWKTObject(i);
    if (item->EPSG() > 7000000 && item->MasterEPSG() == 0) return i;
  }
  return _list.Count();
}

TEST(GeodeticRegistryFill, TransformationsInOrder) {
  TGIS_CSTransformList view;  // a view, which does not fill again
  TGIS_CSTransformList* list = GisCSTransformList();
  EXPECT_EQ(view.Count(), list->Count());
  // Stops the test on a mismatch, since the index checks below rely on this layout: rows 0 to 771
  // end with code 15999, and the 22 rows from 772 to 793 follow them.
  ASSERT_EQ(builtInCount(*list), 794);
  EXPECT_EQ(list->getDatumTransform(0)->EPSG(), 1024);
  EXPECT_EQ(list->getDatumTransform(771)->EPSG(), 15999);
  EXPECT_EQ(list->getDatumTransform(772)->EPSG(), 901109);
  EXPECT_EQ(list->getDatumTransform(793)->EPSG(), 901166);

  const TGIS_CSTransformAbstract* t = list->ByEPSG(1075);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->WKT(), "ED50_to_WGS_84_38");
  // The spelling with "#" must find the very same object, although its stored name has an
  // underscore there.
  EXPECT_EQ(list->ByWKT("ED50_to_WGS_84_#38"), t);
  EXPECT_EQ(t->Method(), 9603);
  EXPECT_EQ(t->EllipsoidEPSG(), 7022);
  EXPECT_EQ(t->Number(), 38);
  EXPECT_EQ(t->A(), -89.05);
  EXPECT_EQ(t->B(), -87.03);
  EXPECT_EQ(t->C(), -124.56);
  EXPECT_EQ(t->D(), 0);

  const TGIS_CSTransformAbstract* mgi = list->ByEPSG(1024);
  EXPECT_EQ(mgi->Method(), 9607);
  EXPECT_EQ(mgi->D(), -2.29578670552609E-5);
  const TGIS_CSTransformAbstract* gux = list->ByEPSG(901109);
  EXPECT_EQ(gux->WKT(), "GUX_1_1");
  EXPECT_EQ(gux->A(), 252);
  EXPECT_EQ(gux->C(), -751);
}

TEST(GeodeticRegistryFill, Datums) {
  TGIS_CSDatumList* list = GisCSDatumList();
  // The 960 rows include the 168 alternative names, which leaves 792 datums proper.
  ASSERT_EQ(builtInCount(*list), 960);
  const struct {
    const char* name;
    int code;
  } names[] = {
      {"WGS_84", 6326},          {"WGS_1984", 6326},         {"world_geodetic_system_1984", 6326},
      {"ED50", 6230},            {"European_1950", 6230},    {"New_Israeli_Datum", 6141},
      {"NID", 6141},             {"Garoua", 6234},           {"Garoua_A", 6234},
      {"Garoua_B", 6197},        {"Garoua_RGS", 6197},       {"Mauritania_1999", 6702},
      {"Mauritania_1999_A", 6702}, {"Mauritania_1999_B", 6681}, {"CH1903+", 6150},
      {"CH1903", 6149},          {"Egypt_Gulf_of_Suez_S-650_TL", 6706},
      {"Egypt_Gulf_of_Suez_S_650_TL", 6706},
  };
  for (const auto& n : names) {
    // Lookup ignores case, and a hyphen matches an underscore, yet the plus sign counts: "CH1903+"
    // is 6150 and "CH1903" is 6149. Two names may also share a stem and differ in datum, as
    // Garoua_A (6234) and Garoua_B (6197) do.
    const TGIS_CSDatum* d = list->ByWKT(n.name);
    ASSERT_NE(d, nullptr) << n.name;
    EXPECT_EQ(d->EPSG(), n.code) << n.name;
  }
  // The bare "European_1950" is found above, so the "D_" prefix is not stripped by the lookup.
  EXPECT_EQ(list->ByWKT("D_European_1950"), nullptr);
  for (const int missing : {6017, 4326, 0, -1}) EXPECT_EQ(list->ByEPSG(missing), nullptr);

  const struct {
    int code;
    const char* name;
    int ellipsoid;
    int transform;  // 0: none
  } rows[] = {
      {1024, "Hungarian_Datum_1909", 7004, 3817},
      {6326, "World_Geodetic_System_1984", 7030, 0},
      {6230, "European_Datum_1950", 7022, 1133},
      {6055, "Popular_Visualisation_Datum", 7059, 901163},
      {6141, "Israel", 7019, 901166},
      {6234, "Garoua", 7011, 0},
      {6291, "South_American_Datum_1969", 7036, 0},
      {906218, "DOS_1968", 7022, 0},
      {6124, "Rikets_koordinatsystem_1990", 7004, 1895},
  };
  for (const auto& r : rows) {
    const TGIS_CSDatum* d = list->ByEPSG(r.code);
    ASSERT_NE(d, nullptr) << r.code;
    EXPECT_EQ(d->WKT(), r.name);
    EXPECT_EQ(d->Ellipsoid()->EPSG(), r.ellipsoid) << r.code;
    // A datum may have no transformation; the null pointer is mapped to 0 to match the table.
    EXPECT_EQ(d->Transform() ? d->Transform()->EPSG() : 0, r.transform) << r.code;
  }
  // Corrections move their datums to the end, before the last 168 alternative names.
  const int corrected[] = {6055, 6141, 6197, 6234, 6681, 6702};
  // 960 - 168 - 6 is 786, so the corrected datums fill indexes 786 to 791 in ascending code order
  // and the first alternative name sits at 792.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(list->getDatum(960 - 168 - 6 + k)->EPSG(), corrected[k]);
  EXPECT_GT(list->getWKTObject(960 - 168)->MasterEPSG(), 0);
}

}  // namespace
