// The projected registry after its fill: the ESRI systems and code aliases, the alternative
// names of EPSG systems, the order in which they register and what lookups by code and by name
// give. Checks that need every EPSG row skip while the EPSG table is incomplete.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"
#include "foundation/exception.h"
#include "geodesy/units.h"
#include "registry/projected/esri_projected_parts.h"
#include "registry/projected/projected_alias_parts.h"

namespace {

using registry::EsriProjectedEntry;
using registry::EsriProjectedEntryKind;
using registry::ProjectedAliasName;

constexpr int kEpsgRows = 3923;
constexpr int kEsriEntries = 363;
constexpr int kAliasNames = 2815;

TGIS_CSProjectedCoordinateSystemList& Registry() { return *GisCSProjectedCoordinateSystemList(); }

std::vector<EsriProjectedEntry> EsriEntries() {
  std::vector<EsriProjectedEntry> all;
  for (auto part : registry::kEsriProjectedParts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<ProjectedAliasName> AliasNames() {
  std::vector<ProjectedAliasName> all;
  for (auto part : registry::kProjectedAliasParts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The position of the first ESRI entry, which is the number of EPSG rows registered before it.
int FirstEsriPosition() {
  for (int i = 0; i < Registry().Count(); ++i)
    if (Registry().getWKTObject(i)->EPSG() == 53001) return i;
  return -1;
}

// Every EPSG row but 3785, which the web Mercator correction has moved to the end of the list.
bool EpsgTableComplete() { return FirstEsriPosition() == kEpsgRows - 1; }

std::string Lower(std::string_view _s) {
  std::string s(_s);
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return s;
}

}  // namespace

// Rows, then code aliases and rows of the ESRI table by code, then the alternative names by
// master, then the web Mercator entries, the corrected 3785 last of all.
TEST(ProjectedRegistryEsri, RegistrationOrder) {
  TGIS_CSProjectedCoordinateSystemList& list = Registry();
  const int first = FirstEsriPosition();
  ASSERT_GT(first, 0);

  const std::vector<EsriProjectedEntry> esri = EsriEntries();
  ASSERT_EQ(esri.size(), std::size_t{kEsriEntries});
  for (int i = 0; i < kEsriEntries; ++i) {
    const EsriProjectedEntry& e = esri[static_cast<std::size_t>(i)];
    const TGIS_CSAbstract* item = list.getWKTObject(first + i);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->EPSG(), e.epsg);
    EXPECT_EQ(item->WKT(), e.wkt);
    EXPECT_EQ(item->MasterEPSG(), e.master);
    EXPECT_EQ(dynamic_cast<const TGIS_CSProjectedCoordinateSystem*>(item) != nullptr,
              e.kind == EsriProjectedEntryKind::Row)
        << e.epsg;
  }

  const std::vector<ProjectedAliasName> names = AliasNames();
  ASSERT_EQ(names.size(), std::size_t{kAliasNames});
  const int aliasStart = first + kEsriEntries;
  int previousCode = 7000000;
  int derived = 0;
  std::map<int, std::string> storedAs;
  for (int i = 0; i < kAliasNames; ++i) {
    const ProjectedAliasName& n = names[static_cast<std::size_t>(i)];
    const TGIS_CSAbstract* item = list.getWKTObject(aliasStart + i);
    ASSERT_NE(item, nullptr);
    EXPECT_GT(item->EPSG(), previousCode);
    previousCode = item->EPSG();
    EXPECT_EQ(item->MasterEPSG(), n.master);
    if (item->WKT() != n.wkt) ++derived;
    storedAs[n.master] = item->WKT();
  }
  // Names already held when their turn came are stored under the first free derived name; the ten
  // literal names that earlier derived names had taken go back to their own entries.
  EXPECT_EQ(derived, 272);
  EXPECT_EQ(storedAs[2154], "RGF_1993_Lambert_93_1");  // 93 is above 20: counting starts at 1
  EXPECT_EQ(storedAs[2945], "NAD_1983_CSRS_MTM_11");   // 3 to 10 are held by then
  EXPECT_EQ(storedAs[2955], "NAD_1983_CSRS_UTM_Zone_11");
  EXPECT_EQ(storedAs[2140], "NAD_1983_CSRS_MTM_3");

  const int webStart = aliasStart + kAliasNames;
  ASSERT_NE(list.getWKTObject(webStart + 2), nullptr);
  EXPECT_EQ(list.getWKTObject(webStart)->EPSG(), 900013);
  EXPECT_EQ(list.getWKTObject(webStart + 1)->EPSG(), 900913);
  EXPECT_EQ(list.getWKTObject(webStart + 2), list.ByEPSG(3785));
  if (EpsgTableComplete()) {
    EXPECT_EQ(webStart + 2, 7103 - 1);
  }
}

TEST(ProjectedRegistryEsri, EsriRowsKeepTheirDefinitions) {
  for (const EsriProjectedEntry& e : EsriEntries()) {
    SCOPED_TRACE(e.epsg);
    TGIS_CSProjectedCoordinateSystem* cs = Registry().ByEPSG(e.epsg);
    if (e.kind == EsriProjectedEntryKind::CodeAlias) {
      EXPECT_EQ(cs, Registry().ByEPSG(e.master));
      continue;
    }
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->EPSG(), e.epsg);
    EXPECT_EQ(cs->WKT(), e.wkt);
    EXPECT_EQ(cs->Geocs()->EPSG(), e.geogcs);
    EXPECT_EQ(cs->Units()->EPSG(), e.units);
    EXPECT_EQ(cs->ProjectionEPSG(), e.projection);
    EXPECT_FALSE(cs->ReversedCoordinates());
    // Every geographic system of the table counts longitudes from Greenwich, so the stored
    // values are the record's; an absent value reads 0, an absent scale factor 1.
    const registry::ProjectedRowParameters& v = e.parameters;
    const TGIS_CSProjParameters record = TGIS_CSProjectedCoordinateSystemList::MakeEsriParams(
        v.central_meridian, v.latitude_of_origin, v.false_easting, v.false_northing,
        v.standard_parallel_1, v.standard_parallel_2, v.pseudo_standard_parallel_1, v.zone,
        v.scale_factor, v.longitude_of_center, v.latitude_of_center, v.azimuth,
        v.longitude_of_point_1, v.latitude_of_point_1, v.longitude_of_point_2,
        v.latitude_of_point_2, v.x_scale, v.y_scale, v.xy_plane_rotation);
    for (int i = 0; i < GIS_PROJ_PARAMETER_COUNT; ++i) {
      const auto p = static_cast<TGIS_CSProjParameter>(i);
      double expected = record.Get(p);
      if (p == gppScaleFactor && expected == 0) expected = 1;
      EXPECT_EQ(cs->ProjectionParams().Get(p), expected) << "parameter " << i;
    }
  }
}

TEST(ProjectedRegistryEsri, EsriParameterRecord) {
  using List = TGIS_CSProjectedCoordinateSystemList;
  const TGIS_CSProjParameters p = List::MakeEsriParams(-62, 10, 1000, 2000, 30, 40, 50, 7, 0.99,
                                                       -86, 45, 90, 1, 2, 3, 4, 1.5, 2.5, 180);
  constexpr double kDeg = 0.017453292519943295;
  // Unlike the EPSG builder, the longitude of center is one multiplication too.
  EXPECT_EQ(p.LongitudeOfCenter, -86 * kDeg);
  EXPECT_NE(p.LongitudeOfCenter,
            List::MakeEpsgParams(0, 0, 0, 0, 0, 0, 0, 0, 0, -86, 0, 0, 0, 0, 0, 0, 0, 0, 0)
                .LongitudeOfCenter);
  const std::pair<double, double> angles[] = {{p.CentralMeridian, -62},
                                              {p.LatitudeOfOrigin, 10},
                                              {p.StandardParallel_1, 30},
                                              {p.StandardParallel_2, 40},
                                              {p.PseudoStandardParallel_1, 50},
                                              {p.LatitudeOfCenter, 45},
                                              {p.Azimuth, 90},
                                              {p.LongitudeOfPoint_1, 1},
                                              {p.LatitudeOfPoint_1, 2},
                                              {p.LongitudeOfPoint_2, 3},
                                              {p.LatitudeOfPoint_2, 4},
                                              {p.XYPlaneRotation, 180}};
  for (auto [radians, degrees] : angles) EXPECT_EQ(radians, degrees * kDeg) << degrees;
  EXPECT_EQ(p.FalseEasting, 1000);
  EXPECT_EQ(p.FalseNorthing, 2000);
  EXPECT_EQ(p.Zone, 7);
  EXPECT_EQ(p.ScaleFactor, 0.99);
  EXPECT_EQ(p.XScale, 1.5);
  EXPECT_EQ(p.YScale, 2.5);

  // No defaults: a 0 stays 0 (the store then holds nothing for it).
  const TGIS_CSProjParameters zero =
      List::MakeEsriParams(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (int i = 0; i < GIS_PROJ_PARAMETER_COUNT; ++i)
    EXPECT_EQ(zero.Get(static_cast<TGIS_CSProjParameter>(i)), 0) << i;
}

// A built-in row whose projection method is not available registers all the same; only its use
// fails. The other codes are still checked when it is built.
TEST(ProjectedRegistryEsri, MissingProjectionFailsOnFirstUse) {
  const TGIS_CSProjParameters p = TGIS_CSProjectedCoordinateSystemList::MakeEsriParams(
      -96, 40, 0, 0, 50, 70, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  using Deferred = TGIS_CSProjectedCoordinateSystem::DeferredProjectionCheck;
  TGIS_CSProjectedCoordinateSystem cs(-1, "Awaiting", Deferred{}, 4269, 9001, 12345, p, false, 0);
  EXPECT_EQ(cs.ProjectionEPSG(), 12345);
  EXPECT_TRUE(cs.ProjectionParamsSet().Empty());
  EXPECT_EQ(cs.ProjectionParams().Get(gppStandardParallel_2), p.StandardParallel_2);
  try {
    cs.Projection();
    ADD_FAILURE() << "no exception";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(std::string(e.what()), "0205 Projection \"12345\" not found.");
  }

  const std::pair<std::function<void()>, std::string> refused[] = {
      {[&] {
         TGIS_CSProjectedCoordinateSystem(-1, "x", Deferred{}, 4017, 9001, 12345, p, false, 0);
       },
       "0204 Geocs \"4017\" not found."},
      {[&] { TGIS_CSProjectedCoordinateSystem(-1, "x", Deferred{}, 4269, 2, 12345, p, false, 0); },
       "0201 Units \"2\" not found."}};
  for (const auto& [build, message] : refused) {
    try {
      build();
      ADD_FAILURE() << "no exception for " << message;
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

// What a lookup by code or by name gives. A case whose system is not registered yet (the EPSG
// table is filled in parts) is passed over, and the test then reports itself skipped.
TEST(ProjectedRegistryEsri, Lookups) {
  int passedOver = 0;
  const auto check = [&](TGIS_CSProjectedCoordinateSystem* _found, int _expected,
                         const std::string& _what) {
    TGIS_CSProjectedCoordinateSystem* expected = Registry().ByEPSG(_expected);
    if (!expected) {
      ++passedOver;
      return;
    }
    EXPECT_EQ(_found, expected) << _what << " should give " << _expected << ", gives "
                                << (_found ? _found->EPSG() : 0);
    EXPECT_EQ(expected->EPSG(), _expected) << _what;
  };

  const std::pair<int, int> byCode[] = {
      {53001, 53001},  {102132, 102132}, {102133, 102133}, {103300, 103300}, {54001, 32662},
      {54004, 3395},   {102017, 3973},   {102066, 5221},   {102067, 5514},   {102140, 2326},
      {102592, 30792}, {102151, 3092},   {900013, 3785},   {900913, 3785}};
  for (auto [code, expected] : byCode)
    check(Registry().ByEPSG(code), expected, std::to_string(code));
  for (int gap : {53005, 53019, 53025, 53029, 54029, 65062, 102019, 102034, 102136, 102247, 102647,
                  102767, 103299})
    EXPECT_EQ(Registry().ByEPSG(gap), nullptr) << gap;

  const std::pair<const char*, int> byName[] = {
      {"WGS_1984_UTM_Zone_31N", 32631},
      {"ED_1950_UTM_Zone_31N", 23031},
      {"Greek_Grid", 2100},
      {"tokyo_utm_zone_51n", 3092},
      {"World_Plate_Carree", 32662},
      {"world_mercator", 3395},
      {"Canada_Albers_Equal_Area_Conic", 102001},
      // Names an ESRI entry brought before the alternative names: the ESRI entry keeps them.
      {"RGF_1993_Lambert_93", 102110},
      {"rgf 1993 lambert 93", 102110},
      {"RGF_1993_Lambert_93_1", 2154},
      {"NAD_1983_HARN_StatePlane_California_I_FIPS_0401", 102241},
      {"Belge_Lambert_1972", 103300},
      {"NAD_1983_Michigan_GeoRef_Meters", 102123},
      {"Monte_Mario_Italy_1", 3003},
      {"NAD_1983_StatePlane_Indiana_East_FIPS_1301_Feet", 2965},
      // Names EPSG rows hold; the hyphen is part of a name.
      {"S_JTSK_Krovak", 5513},
      {"S-JTSK_Krovak", 5513},
      {"S_JTSK_Krovak_East_North", 5514},
      {"S_JTSK_Ferro_Krovak_East_North", 5221},
      // The first of two masters keeps a name the table gives twice.
      {"NAD_1983_CSRS_MTM_3", 2140},
      {"Spherical_Mercator", 3785},
      {"Google_Maps_Global_Mercator", 3785},
      {"Popular_Visualisation_CRS_Mercator", 3785},
      {"WGS_1984_Web_Mercator", 3785}};
  for (auto [name, expected] : byName) check(Registry().ByWKT(name), expected, name);
  EXPECT_EQ(Registry().ByWKT(""), nullptr);

  // The Albers rows have their published origin: 40 N, 96 W for Canada.
  TGIS_CSProjectedCoordinateSystem* canada = Registry().ByEPSG(102001);
  ASSERT_NE(canada, nullptr);
  EXPECT_DOUBLE_EQ(canada->ProjectionParams().Get(gppCentralMeridian), -96 * 0.017453292519943295);
  EXPECT_DOUBLE_EQ(canada->ProjectionParams().Get(gppLatitudeOfOrigin), 40 * 0.017453292519943295);

  TGIS_CSProjectedCoordinateSystem* web = Registry().ByEPSG(3785);
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->ProjectionEPSG(), 9804);
  EXPECT_EQ(web->Geocs()->EPSG(), 4055);

  if (passedOver > 0) GTEST_SKIP() << passedOver << " lookups wait for EPSG rows not built yet";
}

// Every alternative name leads to its master, unless an earlier entry (an ESRI row or code
// alias, or an earlier alternative name under its own name) holds it. A name that an earlier
// alternative name only took as a derived name goes to the entry that carries it as written
// (ten such: "NAD_1983_CSRS_MTM_11" .. "_17" and "Pulkovo_1942_Adj_1983_3_Degree_GK_Zone_6" .. "_8").
TEST(ProjectedRegistryEsri, EveryAlternativeNameLeadsToItsMaster) {
  if (!EpsgTableComplete()) GTEST_SKIP() << "the EPSG table is not complete yet";

  std::map<std::string, int> holder;  // lower-case name -> code a lookup must give
  for (const EsriProjectedEntry& e : EsriEntries())
    holder.emplace(Lower(e.wkt), e.kind == EsriProjectedEntryKind::Row ? e.epsg : e.master);

  int ownNames = 0;
  for (const ProjectedAliasName& n : AliasNames()) {
    SCOPED_TRACE(std::string(n.wkt) + " " + std::to_string(n.master));
    const auto [it, first] = holder.emplace(Lower(n.wkt), n.master);
    if (first) ++ownNames;
    TGIS_CSProjectedCoordinateSystem* expected = Registry().ByEPSG(it->second);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(Registry().ByWKT(n.wkt), expected);
    ASSERT_NE(Registry().ByEPSG(n.master), nullptr);
  }
  EXPECT_EQ(ownNames, 2543);
}
