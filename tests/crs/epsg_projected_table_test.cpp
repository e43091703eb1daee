// The built-in EPSG projected table as the projected registry holds it: the layout of its parts,
// row values, name resolution, lazy construction, and a conversion of every row.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "crs/epsg_projected_table.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection_list.h"
#include "geodesy/units.h"
#include "registry/projected/epsg_projected_parts.h"
#include "tests/crs/epsg_projected_test_points.h"

namespace {

using List = TGIS_CSProjectedCoordinateSystemList;
constexpr double kDeg = 0.017453292519943295;

TGIS_CSProjectedCoordinateSystemList& Registry() { return *GisCSProjectedCoordinateSystemList(); }

// First and last code of each of the 40 parts; the last part holds 23 rows, the others 100.
constexpr int kPartBounds[40][2] = {
    {2000, 2099},   {2100, 2206},   {2207, 2307},   {2308, 2407},   {2408, 2507},   {2508, 2607},
    {2608, 2707},   {2708, 2807},   {2808, 2907},   {2908, 3008},   {3009, 3108},   {3109, 3209},
    {3210, 3310},   {3311, 3411},   {3412, 3511},   {3512, 3611},   {3612, 3711},   {3712, 3832},
    {3833, 4399},   {4400, 4540},   {4541, 4872},   {4873, 5300},   {5301, 5589},   {5596, 6065},
    {6066, 20071},  {20072, 21475}, {21476, 23836}, {23837, 25393}, {25394, 26779}, {26780, 26920},
    {26921, 27226}, {27227, 28475}, {28476, 30492}, {30493, 31996}, {31997, 32126}, {32127, 32245},
    {32246, 32425}, {32426, 32605}, {32606, 32739}, {32740, 32766}};

}  // namespace

TEST(EpsgProjectedTable, PartsAscendAndKeepTheirBounds) {
  const int count = Registry().EpsgRowCount();
  ASSERT_GE(count, 1600);
  for (int i = 1; i < count; ++i)
    ASSERT_LT(Registry().EpsgRow(i - 1).epsg, Registry().EpsgRow(i).epsg) << "row " << i;
  int checked = 0;
  for (int p = 0; p < 40; ++p) {
    const int first = p * 100, size = p == 39 ? 23 : 100;
    if (first + size > count) break;
    EXPECT_EQ(Registry().EpsgRow(first).epsg, kPartBounds[p][0]) << "part " << p + 1;
    EXPECT_EQ(Registry().EpsgRow(first + size - 1).epsg, kPartBounds[p][1]) << "part " << p + 1;
    // The ranges a lookup trusts instead of reading the rows.
    EXPECT_EQ(registry::kEpsgProjectedPartCodes[p].first, kPartBounds[p][0]) << "part " << p + 1;
    EXPECT_EQ(registry::kEpsgProjectedPartCodes[p].last, kPartBounds[p][1]) << "part " << p + 1;
    ++checked;
  }
  EXPECT_GE(checked, 16);
  for (int code : {1999, 2181, 2184, 2187, 2293, 2974, 3139, 3295, 3410, 0, -1})
    EXPECT_EQ(Registry().ByEPSG(code), nullptr) << code;
}

// Every row names registered definitions in registry form; its system exists unless its
// projection is one the engine does not build yet.
TEST(EpsgProjectedTable, EveryRowResolves) {
  std::map<int, int> unbuilt;
  for (int i = 0; i < Registry().EpsgRowCount(); ++i) {
    const registry::EpsgProjectedRow row = Registry().EpsgRow(i);
    SCOPED_TRACE(row.epsg);
    EXPECT_EQ(GisNormalizeWKTName(row.wkt), row.wkt);
    EXPECT_NE(GisCSGeographicCoordinateSystemList()->ByEPSG(row.geogcs), nullptr);
    EXPECT_NE(GisCSUnitsList()->ByEPSG(row.units), nullptr);
    TGIS_CSProjectedCoordinateSystem* cs = Registry().ByEPSG(row.epsg);
    if (!GisCSProjList()->ByEPSG(row.projection)) {
      EXPECT_EQ(cs, nullptr);
      ++unbuilt[row.projection];
      continue;
    }
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->EPSG(), row.epsg);
    // The registry's web Mercator correction redefines 3785.
    if (row.epsg != 3785) {
      EXPECT_EQ(cs->ProjectionEPSG(), row.projection);
    }
    EXPECT_EQ(cs->ReversedCoordinates(), row.reversed);
  }
  for (const auto& [method, rows] : unbuilt)
    std::printf("projection %d not built yet: %d rows\n", method, rows);
}

TEST(EpsgProjectedTable, RowValues) {
  struct Case {
    int code;
    const char* name;
    int geogcs, units, projection;
    TGIS_CSProjParameter parameter;
    double stored;  // in the system's parameter store
  };
  const double madrid = GisCSPrimeMeridianList()->ByEPSG(8905)->Longitude();
  const double jakarta = GisCSPrimeMeridianList()->ByEPSG(8908)->Longitude();
  const Case cases[] = {
      {2000, "Anguilla_1957_British_West_Indies_Grid", 4600, 9001, 9807, gppCentralMeridian,
       -1.0821041362364843},
      {2000, "Anguilla_1957_British_West_Indies_Grid", 4600, 9001, 9807, gppScaleFactor, 0.9995},
      {2062, "Madrid_1870_Madrid_Spain", 4903, 9001, 9801, gppCentralMeridian, madrid},
      {2204, "NAD27_Tennessee", 4267, 9003, 9802, gppFalseEasting, 609601.219202438},
      {2206, "ED50_3_degree_Gauss_Kruger_zone_9", 4230, 9001, 9807, gppFalseEasting, 9500000},
      {2400, "RT90_2_5_gon_W", 4124, 9001, 9807, gppCentralMeridian, 15.8082777777778 * kDeg},
      {2577, "Pulkovo_1942_3_degree_Gauss_Kruger_zone_60", 4284, 9001, 9807, gppFalseEasting,
       60000000},
      {2934, "Segara_Jakarta_NEIEZ", 4820, 9001, 9804, gppCentralMeridian, 110 * kDeg + jakarta},
      {3052, "Reykjavik_1900_Lambert_1900", 4657, 9001, 9826, gppCentralMeridian,
       -19.022125 * kDeg},
      {3611, "NAD83_NSRS2007_Nevada_West", 4759, 9001, 9807, gppFalseNorthing, 4000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TGIS_CSProjectedCoordinateSystem* cs = Registry().ByEPSG(c.code);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->WKT(), c.name);
    EXPECT_EQ(cs->Geocs()->EPSG(), c.geogcs);
    EXPECT_EQ(cs->Units()->EPSG(), c.units);
    EXPECT_EQ(cs->ProjectionEPSG(), c.projection);
    EXPECT_DOUBLE_EQ(cs->ProjectionParams().Get(c.parameter), c.stored);
  }
  // Rows whose projection comes later: their values as the table holds them.
  const auto rowOf = [](int _code) {
    for (int i = 0; i < Registry().EpsgRowCount(); ++i)
      if (Registry().EpsgRow(i).epsg == _code) return Registry().EpsgRow(i);
    throw std::out_of_range("no row");
  };
  const registry::EpsgProjectedRow krovak = rowOf(2065);
  EXPECT_EQ(krovak.geogcs, 4818);
  EXPECT_EQ(krovak.parameters.longitude_of_center, 42.5);
  EXPECT_EQ(krovak.parameters.azimuth, 30.2881397222222);
  // The EPSG dataset's axes, to the south and the west.
  EXPECT_EQ(krovak.parameters.x_scale, 1);
  EXPECT_EQ(krovak.parameters.xy_plane_rotation, 0);
  const registry::EpsgProjectedRow swiss = rowOf(2056);
  EXPECT_EQ(swiss.projection, 810132);
  EXPECT_EQ(swiss.parameters.xy_plane_rotation, 0);
  for (int code : {2176, 2180}) EXPECT_EQ(rowOf(code).geogcs, 4258) << code;
  EXPECT_EQ(rowOf(2066).units, 9039);
  EXPECT_EQ(rowOf(2066).parameters.false_easting, 37718.66154375);
  EXPECT_EQ(rowOf(2314).units, 9005);
  EXPECT_EQ(rowOf(2314).parameters.scale_factor, 0);
  EXPECT_TRUE(rowOf(3053).reversed);
  EXPECT_FALSE(rowOf(3054).reversed);
}

// A name held by several rows leads to the first; letter case and blanks do not matter.
TEST(EpsgProjectedTable, NamesLeadToTheFirstHolder) {
  const std::pair<const char*, int> cases[] = {
      {"American_Samoa_1962_American_Samoa_Lambert", 2155},
      {"anguilla 1957 british west indies grid", 2000},
      {"South_Yemen_Gauss_Kruger_zone_8", 2091},
      {"NAD83_CSRS98_Prince_Edward_Isl_Stereographic_NAD83", 2291},
      {"Pulkovo_1942_3_degree_Gauss_Kruger_zone_60", 2577},
      {"Pulkovo_1995_3_degree_Gauss_Kruger_zone_60", 2694},
      {"NAD83_Indiana_East_ftUS", 2244},
      {"Albanian_1987_Gauss_Kruger_zone_4", 2199},
      {"LIETUVOS KOORDINOEI SISTEMA 1994", 2600},
  };
  for (const auto& [name, code] : cases) {
    TGIS_CSProjectedCoordinateSystem* cs = Registry().ByWKT(name);
    ASSERT_NE(cs, nullptr) << name;
    EXPECT_EQ(cs->EPSG(), code) << name;
  }
  // The later holder keeps the name and is reached by its code.
  EXPECT_EQ(Registry().ByEPSG(2194)->WKT(), "American_Samoa_1962_American_Samoa_Lambert");
  EXPECT_EQ(Registry().ByEPSG(3389)->ProjectionParams().Get(gppFalseEasting), 60500000);
}

// A system is built once, also when many threads ask for it at the same time.
TEST(EpsgProjectedTable, EachSystemIsBuiltOnce) {
  std::vector<int> codes;
  for (int code = 3400; code < 3500; ++code) codes.push_back(code);
  std::vector<std::vector<TGIS_CSProjectedCoordinateSystem*>> seen(4);
  std::vector<std::thread> threads;
  for (auto& mine : seen)
    threads.emplace_back([&codes, &mine] {
      TGIS_CSProjectedCoordinateSystemList view;
      for (int code : codes) mine.push_back(view.ByEPSG(code));
    });
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(seen[0][i], Registry().ByEPSG(codes[i])) << codes[i];
    for (const auto& other : seen) EXPECT_EQ(other[i], seen[0][i]) << codes[i];
  }
}

TEST(EpsgProjectedTable, TableCodesAreTaken) {
  EXPECT_THROW(Registry().Add(2000, "Taken_Code", 4326, 9001, 9807, List::DefaultParams(9807)),
               std::runtime_error);
  EXPECT_EQ(Registry().ByEPSG(2000)->WKT(), "Anguilla_1957_British_West_Indies_Grid");
}

// An alternative name that found its name taken gets a derived one, which gives way to an
// alternative name that carries it as given.
TEST(EpsgProjectedTable, DerivedNamesGiveWayToLiteralNames) {
  Registry().AddAlias(-1, "Derived_Check_Zone_3", 2001);
  Registry().AddAlias(-1, "Derived_Check_Zone_3", 2002);  // stored as Derived_Check_Zone_4
  EXPECT_EQ(Registry().ByWKT("Derived_Check_Zone_4")->EPSG(), 2002);
  Registry().AddAlias(-1, "Derived_Check_Zone_4", 2003);
  EXPECT_EQ(Registry().ByWKT("Derived_Check_Zone_3")->EPSG(), 2001);
  EXPECT_EQ(Registry().ByWKT("Derived_Check_Zone_4")->EPSG(), 2003);
  // A table name is never derived: an alternative name meeting it takes a derived name.
  Registry().AddAlias(-1, "Anguilla_1957_British_West_Indies_Grid", 2003);
  EXPECT_EQ(Registry().ByWKT("Anguilla_1957_British_West_Indies_Grid")->EPSG(), 2000);
  EXPECT_EQ(Registry().ByWKT("Anguilla_1957_British_West_Indies_Grid_1")->EPSG(), 2003);
}

TEST(EpsgProjectedTable, EsriParamsScaleEveryAngleAlike) {
  const double v = -88.1752;  // where the two ways of scaling differ in the last bit
  const TGIS_CSProjParameters esri =
      List::MakeEsriParams(v, v, 1, 2, v, v, v, 3, 0.5, v, v, v, v, v, v, v, 4, 5, v);
  const TGIS_CSProjParameters epsg =
      List::MakeEpsgParams(v, v, 1, 2, v, v, v, 3, 0.5, v, v, v, v, v, v, v, 4, 5, v);
  EXPECT_EQ(esri.LongitudeOfCenter, v * kDeg);
  EXPECT_EQ(epsg.LongitudeOfCenter, v * 3.141592653589793 / 180);
  EXPECT_EQ(esri.CentralMeridian, epsg.CentralMeridian);
  EXPECT_EQ(esri.XYPlaneRotation, epsg.XYPlaneRotation);
  EXPECT_EQ(esri.Zone, 3);
  EXPECT_EQ(esri.XScale, 4);
}

// Points where a system's projection puts its false origin, in the system's own unit.
TEST(EpsgProjectedTable, KnownPoints) {
  struct Case {
    int code;
    double lon, lat, x, y;
  };
  constexpr double ftUs = 0.3048006096012192;
  const Case cases[] = {
      {2204, -86, 34.6666666666667, 2000000, 100000},
      {2222, -110.166666666667, 31, 700000, 0},
      {2225, -122, 39.3333333333333, 2000000.0001016 / ftUs, 500000.0001016 / ftUs},
      {2408, 96, 0, 32500000, 0},
      {2443, 129.5, 33, 0, 0},
      {2550, 117, 0, 500000, 10000000},
      {2578, -177, 0, 61500000, 0},
      {3611, -118.583333333333, 34.75, 800000, 4000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TGIS_CSProjectedCoordinateSystem* cs = Registry().ByEPSG(c.code);
    ASSERT_NE(cs, nullptr);
    TGIS_CSGeographicCoordinateSystem* geo = cs->Geocs();
    const TGIS_Point p = geo->ToCS(cs, GisMakePoint(c.lon, c.lat));
    EXPECT_EQ(geo->Error(), 0);
    EXPECT_NEAR(p.X, c.x, 0.001);
    EXPECT_NEAR(p.Y, c.y, 0.001);
  }
}

// Every row converts a point of its area of use forward and back to within a millimetre. Rows
// of projections not built yet are counted and passed over. With CORVAXA_PROJECTED_POINTS set
// the forward results go to that file, one "code lon lat x y" line each: the longitude from
// Greenwich, x and y in metres.
TEST(EpsgProjectedTable, EveryRowRoundTrips) {
  std::ofstream dump;
  if (const char* path = std::getenv("CORVAXA_PROJECTED_POINTS")) dump.open(path);
  dump.precision(12);
  int converted = 0, skipped = 0;
  for (int i = 0; i < Registry().EpsgRowCount(); ++i) {
    const registry::EpsgProjectedRow row = Registry().EpsgRow(i);
    SCOPED_TRACE(row.epsg);
    if (!GisCSProjList()->ByEPSG(row.projection)) {
      ++skipped;
      continue;
    }
    TGIS_CSProjectedCoordinateSystem* cs = Registry().ByEPSG(row.epsg);
    ASSERT_NE(cs, nullptr);
    TGIS_CSGeographicCoordinateSystem* geo = cs->Geocs();
    // Geographic systems count longitudes from their own prime meridian.
    const double meridian = geo->PrimeMeridian()->Longitude() / kDeg;
    const EpsgTestPoint* at = FindEpsgTestPoint(row.epsg);
    const double centralMeridian = row.parameters.central_meridian + meridian;
    // Deprecated rows that the dataset gives no area of use (all of them zones of Transverse
    // Mercator): a point one degree east of the central meridian, one degree off the origin.
    const EpsgTestPoint nearOrigin{row.epsg, centralMeridian + 1,
                                   row.parameters.latitude_of_origin + 1};
    if (!at && row.projection == 9807) at = &nearOrigin;
    ASSERT_NE(at, nullptr);
    // A few Transverse Mercator areas of use lie far from their zone's meridian (2156 is American
    // Samoa, 19 degrees off; 26591 and 26592 count their meridian from Rome), where the series no
    // longer keep a millimetre: such rows are taken on their meridian.
    const EpsgTestPoint onMeridian{row.epsg, centralMeridian, at->lat};
    if (row.projection == 9807 && std::fabs(std::remainder(at->lon - centralMeridian, 360)) > 8)
      at = &onMeridian;
    // Polar azimuthal rows whose area is the whole cap may have their centre on the meridian
    // opposite the central one, the edge where longitudes are clamped: moved 10 degrees inward.
    const EpsgTestPoint offBackMeridian{row.epsg, at->lon - 10, at->lat};
    if (std::fabs(std::remainder(at->lon - centralMeridian, 360)) > 179.9) at = &offBackMeridian;
    const TGIS_Point p = GisMakePoint(at->lon - meridian, at->lat);
    const TGIS_Point q = geo->ToCS(cs, p);
    ASSERT_EQ(geo->Error(), 0) << q.X << " " << q.Y;
    const TGIS_Point back = cs->ToCS(geo, q);
    ASSERT_EQ(cs->Error(), 0);
    constexpr double kMetresPerDegree = 111320;
    // 5635 (Canary Islands on the European equal-area grid) lies 27 degrees from the grid's
    // centre, where the inverse series of the authalic latitude keeps 2 mm, not 1.
    const double tolerance = (row.epsg == 5635 ? 0.002 : 0.001) / kMetresPerDegree;
    EXPECT_NEAR(back.Y, p.Y, tolerance);
    EXPECT_NEAR(std::remainder(back.X - p.X, 360) * std::cos(p.Y * kDeg), 0, tolerance);
    const double unit = cs->Units()->Factor();
    if (dump.is_open())
      dump << row.epsg << ' ' << at->lon << ' ' << at->lat << ' ' << q.X * unit << ' ' << q.Y * unit
           << '\n';
    ++converted;
  }
  std::printf("%d rows converted, %d of projections not built yet passed over\n", converted,
              skipped);
  EXPECT_GT(converted, 0);
}

// The table on its own: rows are found without building anything, a row never built cannot be
// handed over, and parts added after systems were built are found and built like the first.
TEST(EpsgProjectedTable, BuildsOnFirstUseAcrossPartsAddedLaterAndReleases) {
  const auto rows = [](std::size_t _first, std::size_t _count) {
    return registry::kEpsgProjectedPart01.subspan(_first, _count);
  };
  const auto append = [&](crs::EpsgProjectedTable& _table, std::size_t _first) {
    const auto part = rows(_first, 10);
    _table.Append(part, {part.front().epsg, part.back().epsg});
  };
  crs::EpsgProjectedTable table;
  append(table, 0);
  const int first = registry::kEpsgProjectedPart01[0].epsg;
  const int later = registry::kEpsgProjectedPart01[15].epsg;

  // Nothing built yet: a row is found, and one that was never built cannot be handed over.
  ASSERT_EQ(table.IndexOfEPSG(first), 0);
  EXPECT_EQ(table.IndexOfEPSG(later), -1);
  EXPECT_EQ(table.Release(0), nullptr);
  EXPECT_EQ(table.IndexOfEPSG(first), 0);
  EXPECT_EQ(table.Remaining(), 10);

  TGIS_CSProjectedCoordinateSystem* built = table.Item(0);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->EPSG(), first);
  EXPECT_EQ(table.Item(0), built);

  // A part added after a system was built: its rows are found and built like the first ones.
  append(table, 10);
  EXPECT_EQ(table.Count(), 20);
  ASSERT_EQ(table.IndexOfEPSG(later), 15);
  ASSERT_NE(table.Item(15), nullptr);
  EXPECT_EQ(table.Item(15)->EPSG(), later);
  EXPECT_EQ(table.Item(0), built);
  EXPECT_EQ(table.Item(20), nullptr);

  // A released row answers to nothing and is skipped by position.
  auto released = table.Release(0);
  ASSERT_EQ(released.get(), built);
  EXPECT_EQ(table.IndexOfEPSG(first), -1);
  EXPECT_EQ(table.Item(0), nullptr);
  EXPECT_EQ(table.Remaining(), 19);
  EXPECT_EQ(table.RowAt(0), 1);
  EXPECT_EQ(table.Release(0), nullptr);

  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.IndexOfEPSG(later), -1);
  append(table, 0);
  EXPECT_EQ(table.IndexOfEPSG(first), 0);
  ASSERT_NE(table.Item(0), nullptr);
  EXPECT_EQ(table.Item(0)->EPSG(), first);
}
