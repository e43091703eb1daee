// MapInfo CoordSys clauses: what systems are written as, what clauses read as, round trips over
// the registered systems, custom datums and the clauses that are refused.

#include "crs/mapinfo_clause.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>
#include <charconv>
#include <algorithm>
#include <numbers>
#include <stdexcept>
#include <string>

#include "crs/cs_factory.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/mapinfo_maps.h"
#include "crs/projected_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"
#include "foundation/conversion_error.h"
#include "geodesy/datum.h"
#include "geodesy/datum_transform.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection.h"
#include "geodesy/projection_list.h"
#include "geodesy/units.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

std::string ClauseOf(int _code) {
  TGIS_CSCoordinateSystem* cs = TGIS_CSFactory::ByEPSG(_code);
  if (!cs) return "no system " + std::to_string(_code);
  return GisCSToMapInfoCoordSys(*cs);
}

// A UTM-like Transverse Mercator record with false easting `_fe` metres.
TGIS_CSProjParameters Tm(double _fe) {
  TGIS_CSProjParameters p = TGIS_CSProjectedCoordinateSystemList::DefaultParams(9807);
  p.CentralMeridian = 3 * kDeg;
  p.LatitudeOfOrigin = 0;
  p.ScaleFactor = 0.9996;
  p.FalseEasting = _fe;
  p.FalseNorthing = 0;
  return p;
}

const TGIS_CSTransformAbstract& ShiftOf(const TGIS_CSCoordinateSystem* _cs) {
  auto* gcs = dynamic_cast<const TGIS_CSGeographicCoordinateSystem*>(_cs);
  if (!gcs || !gcs->Datum()->Transform()) throw std::runtime_error("no datum shift");
  return *gcs->Datum()->Transform();
}

}  // namespace

TEST(MapinfoClause, WrittenClauses) {
  EXPECT_EQ(ClauseOf(4230), " CoordSys Earth Projection 1, 28");
  EXPECT_EQ(ClauseOf(4326), " CoordSys Earth Projection 1, 104");
  EXPECT_EQ(ClauseOf(23031), " CoordSys Earth Projection 8, 28, \"m\", 3,0,0.9996,500000,0");
  EXPECT_EQ(GisCSToMapInfoCoordSys(*GisCSUnknownCoordinateSystem()),
            " CoordSys NonEarth Units \"m\"");
}

// The web maps' Mercator goes as GDAL writes it, the Mercator type on datum 157, and reads back
// as the sphere's formulas on WGS 84: a point 60 degrees north lands where 3857 puts it. Moved
// off Greenwich, it has no clause (GDAL's reading of datum 157 keeps no central meridian).
TEST(MapinfoClause, WebMercatorAsGdalWritesIt) {
  const std::string clause = " CoordSys Earth Projection 10, 157, \"m\", 0";
  for (int code : {3857, 3785}) EXPECT_EQ(ClauseOf(code), clause);
  TGIS_CSCoordinateSystem* back = GisMapInfoCoordSysToCS(clause);
  TGIS_CSCoordinateSystem* web = TGIS_CSFactory::ByEPSG(3857);
  TGIS_Point3D a = GisMakePoint3D(12 * kDeg, 60 * kDeg, 0), b = a;
  back->FromWGS3D_Ref(a);
  web->FromWGS3D_Ref(b);
  EXPECT_NEAR(a.X, b.X, 1e-6);
  EXPECT_NEAR(a.Y, b.Y, 1e-6);
  TGIS_CSProjParameters params = TGIS_CSProjectedCoordinateSystemList::DefaultParams(1024);
  params.CentralMeridian = 10 * kDeg;
  TGIS_CSProjectedCoordinateSystem* moved = GisCSProjectedCoordinateSystemList()->Prepare(
      -1, "Mapinfo_Test_Web_Mercator_10E", 4326, 9001, 1024, params);
  EXPECT_EQ(GisCSToMapInfoCoordSys(*moved), " CoordSys NonEarth Units \"m\"");
}

TEST(MapinfoClause, UnitsOfProjectedSystems) {
  auto* pcs = GisCSProjectedCoordinateSystemList();
  // US survey feet: the unit by the name MapInfo reads ("survey ft"), false easting in feet.
  TGIS_CSCoordinateSystem* feet =
      pcs->Prepare(-1, "Test_TM_Survey_Feet", 4326, 9003, 9807, Tm(500000 * 0.3048006096012192));
  EXPECT_EQ(GisCSToMapInfoCoordSys(*feet),
            " CoordSys Earth Projection 8, 104, \"survey ft\", 3,0,0.9996,500000,0");
  // A unit without a MapInfo number is no mile: the clause is in metres, its false easting
  // converted. Nor are Clarke's link or the link, which readers take as another length.
  TGIS_CSCoordinateSystem* clarkeFeet =
      pcs->Prepare(-1, "Test_TM_Clarke_Feet", 4326, 9005, 9807, Tm(1000 * 0.3047972654));
  EXPECT_EQ(GisCSToMapInfoCoordSys(*clarkeFeet),
            " CoordSys Earth Projection 8, 104, \"m\", 3,0,0.9996,304.7972654,0");
  for (int link : {9039, 9098}) {
    TGIS_CSCoordinateSystem* links = pcs->Prepare(-1, "Test_TM_Links_" + std::to_string(link),
                                                  4326, link, 9807, Tm(200));
    EXPECT_EQ(GisCSToMapInfoCoordSys(*links),
              " CoordSys Earth Projection 8, 104, \"m\", 3,0,0.9996,200,0")
        << link;
  }
  // A projection without a type is no clause.
  TGIS_CSCoordinateSystem* southTm =
      pcs->Prepare(-1, "Test_TM_South", 4326, 9001, 9808,
                   TGIS_CSProjectedCoordinateSystemList::DefaultParams(9808));
  EXPECT_EQ(GisCSToMapInfoCoordSys(*southTm), " CoordSys NonEarth Units \"m\"");
}

// Each parameter layout written and read back, on the projections the registry holds.
TEST(MapinfoClause, ParameterLayouts) {
  const auto params = [](int _proj, double _cm, double _lat, double _sp1, double _sp2, double _fe) {
    TGIS_CSProjParameters p = TGIS_CSProjectedCoordinateSystemList::DefaultParams(_proj);
    p.CentralMeridian = _cm * kDeg;
    p.LatitudeOfOrigin = _lat * kDeg;
    p.StandardParallel_1 = _sp1 * kDeg;
    p.StandardParallel_2 = _sp2 * kDeg;
    p.FalseEasting = _fe;
    p.FalseNorthing = 0;
    p.ScaleFactor = 1;
    return p;
  };
  const struct {
    int projection;
    TGIS_CSProjParameters parameters;
    const char* clause;
  } cases[] = {
      // Standard parallels are written smaller first.
      {9802, params(9802, 3, 46.5, 49, 44, 700000),
       " CoordSys Earth Projection 3, 104, \"m\", 3,46.5,44,49,700000,0"},
      {9805, params(9805, 10, 0, 0, 0, 0), " CoordSys Earth Projection 10, 104, \"m\", 10"},
      {810034, params(810034, -20, 0, 0, 0, 0), " CoordSys Earth Projection 11, 104, \"m\", -20"},
      {810054, params(810054, 5, 45, 0, 0, 1000),
       " CoordSys Earth Projection 20, 104, \"m\", 5,45,1,1000,0"},
  };
  for (const auto& c : cases) {
    if (!GisCSProjList()->ByEPSG(c.projection)) continue;
    TGIS_CSCoordinateSystem* cs = GisCSProjectedCoordinateSystemList()->Prepare(
        -1, "Test_Layout_" + std::to_string(c.projection), 4326, 9001, c.projection, c.parameters);
    EXPECT_EQ(GisCSToMapInfoCoordSys(*cs), c.clause);
    EXPECT_EQ(GisCSToMapInfoCoordSys(*GisMapInfoCoordSysToCS(c.clause)), c.clause);
  }
}

TEST(MapinfoClause, ReadsTheUtmZoneBack) {
  const auto* pcs = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(
      GisMapInfoCoordSysToCS(" CoordSys Earth Projection 8, 28, \"m\", 3,0,0.9996,500000,0"));
  ASSERT_NE(pcs, nullptr);
  EXPECT_EQ(pcs->Geocs()->EPSG(), 4230);
  EXPECT_EQ(pcs->Units()->EPSG(), 9001);
  EXPECT_EQ(pcs->ProjectionEPSG(), 9807);
  TGIS_CSProjAbstract* proj = const_cast<TGIS_CSProjectedCoordinateSystem*>(pcs)->Projection();
  EXPECT_NEAR(proj->CentralMeridian(), 3 * kDeg, 1e-12);
  EXPECT_NEAR(proj->ScaleFactor(), 0.9996, 1e-12);
  EXPECT_NEAR(proj->FalseEasting(), 500000, 1e-6);
}

TEST(MapinfoClause, FormsThatReadAlike) {
  const char* const utm31Wgs = "CoordSys Earth Projection 8, 104, \"m\", 3, 0, 0.9996, 500000, 0";
  const int expected = GisMapInfoCoordSysToCS(utm31Wgs)->EPSG();
  ASSERT_NE(expected, 0);
  for (const char* clause : {
           "coordsys earth projection 8,104,\"m\",3,0,0.9996,500000,0",
           "CoordSys Earth Projection 8, 104, \"M\", 3, 0, 0.9996, 500000, 0 Bounds (0, 0) (1e6, "
           "1e7)",
           "CoordSys Earth Projection 8, 104, 7, 3, 0, 0.9996, 500000, 0",
           "8, 104, 7, 3, 0, 0.9996, 500000, 0",
           "8\t104\t\"m\"\t3\t0\t0.9996\t500000\t0",
       })
    EXPECT_EQ(GisMapInfoCoordSysToCS(clause)->EPSG(), expected) << clause;
}

TEST(MapinfoClause, ClausesWithoutASystem) {
  for (const char* clause : {
           "",
           "   ",
           "CoordSys NonEarth Units \"m\" Bounds (0, 0) (1000, 1000)",
           "CoordSys Earth Projection 0, 0",
           "CoordSys Earth Projection 1, 9",
           "CoordSys Earth Projection 35, 104, \"m\", 0",
           "CoordSys Earth Projection 1008, 104, \"m\", 3, 0, 1, 0, 0",
           "CoordSys Earth Projection 8, 104, \"rd\", 3, 0, 1, 0, 0",
           "CoordSys Earth Projection 1, 999, 49, 1, 2, 3",
       })
    EXPECT_EQ(GisMapInfoCoordSysToCS(clause), GisCSUnknownCoordinateSystem()) << clause;
}

TEST(MapinfoClause, AProjectionTheRegistryLacksGivesTheUnknownSystem) {
  // Every type of the built-in table names a registered projection, so the table gets a type
  // whose code no projection has (99 is no type the format defines). The row is added in a
  // child process, so that the tables of the other tests stay as built.
  constexpr int kUnregistered = 899999;
  ASSERT_EQ(GisCSProjList()->ByEPSG(kUnregistered), nullptr);
  EXPECT_EXIT(
      {
        auto row = std::make_unique<TGIS_CSAbstract>(kUnregistered, "99");
        GisCSMapinfoProjectionsMap()->Add(row.get());
        row.release();
        const bool unknown =
            GisCSMapinfoProjectionsMap()->ByWKT("99") != nullptr &&
            GisMapInfoCoordSysToCS("CoordSys Earth Projection 99, 28, \"m\", 3, 0, 0.999, 0, 0") ==
                GisCSUnknownCoordinateSystem();
        std::exit(unknown ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // The same clause of a type whose projection is registered builds a system.
  EXPECT_NE(GisMapInfoCoordSysToCS("CoordSys Earth Projection 8, 28, \"m\", 3, 0, 0.999, 0, 0"),
            GisCSUnknownCoordinateSystem());
}

TEST(MapinfoClause, RefusedClauses) {
  for (const char* clause : {
           "CoordSys",
           "CoordSys Earth Projection 8",
           "CoordSys Earth Projection A, 104",
           "CoordSys Earth Projection 1, 104x",
           "CoordSys Earth Projection 1, 999, x, 1, 2, 3",
           "CoordSys Earth Projection 1, 999, 4, 1, y, 3",
           "CoordSys Earth Projection 1, 999, 4, 1, NAN, 3",
           "CoordSys Earth Projection 1, 99999999999, 4",
           "8",
           // Too few numbers for the type: the rest would be read as defaults.
           "CoordSys Earth Projection 8, 104, \"m\", 3",
           "CoordSys Earth Projection 3, 104, \"m\", 3, 45, 30",
           "8, 104, \"m\", 3, 0, 0.9996",
           // Numbers in notations no clause has.
           "CoordSys Earth Projection 8, 104, \"m\", 0x1p1, 0, 0.9996, 500000, 0",
           "CoordSys Earth Projection 8, 104, \"m\", 3, 0, 0.9996, 0x7A120, 0",
           "CoordSys Earth Projection 1, 999, 4, 0x10, 2, 3",
           // A cone of two parallels with one at a pole.
           "CoordSys Earth Projection 3, 104, \"m\", 3, 45, 30, 90, 0, 0",
           "CoordSys Earth Projection 3, 104, \"m\", 3, 45, -90, 60, 0, 0",
           // A plan in a unit no table holds.
           "CoordSys NonEarth Units \"furlongs\" Bounds (0, 0) (1000, 1000)",
       })
    EXPECT_THROW(GisMapInfoCoordSysToCS(clause), EConvertError) << clause;
}

// A word ends the list of values: after every value the type takes it is read past, before
// them the clause is cut short, and its missing values would place it elsewhere.
TEST(MapinfoClause, AWordEndsTheList) {
  for (const char* stop : {"X", "Y2"}) {
    const std::string whole =
        std::string("CoordSys Earth Projection 8, 104, \"m\", 3, 0, 0.9996, 500000, 0 ") + stop;
    auto* pcs = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(GisMapInfoCoordSysToCS(whole));
    ASSERT_NE(pcs, nullptr) << whole;
    EXPECT_NEAR(pcs->Projection()->CentralMeridian(), 3 * kDeg, 1e-12) << whole;
    EXPECT_EQ(pcs->Projection()->FalseEasting(), 500000) << whole;
    const std::string cut =
        std::string("CoordSys Earth Projection 8, 104, \"m\", 3, ") + stop + ", 0.9996, 500000";
    EXPECT_THROW(GisMapInfoCoordSysToCS(cut), EConvertError) << cut;
  }
}

TEST(MapinfoClause, AbsurdParametersAreRefused) {
  for (const char* clause : {"CoordSys Earth Projection 8, 104, \"m\", 3, 0, 0, 500000, 0",
                             "CoordSys Earth Projection 8, 104, \"m\", 3, 0, -1, 500000, 0",
                             "CoordSys Earth Projection 8, 104, \"m\", 3, 0, 0.9996, 1e308, 0",
                             "CoordSys Earth Projection 3, 104, \"m\", 3, 45, 90, 90, 0, 0",
                             // A value that is no finite number is no end of the list: read so,
                             // the projection's default would take its place.
                             "CoordSys Earth Projection 8, 104, \"m\", 3, INF, 0.9996, 500000",
                             "CoordSys Earth Projection 8, 104, \"m\", NaN, 0, 0.9996, 500000",
                             "CoordSys Earth Projection 8, 104, \"m\", 3, 0, 1e400, 500000, 0"})
    EXPECT_THROW(GisMapInfoCoordSysToCS(clause), EConvertError) << clause;
}

TEST(MapinfoClause, CustomDatums) {
  const TGIS_CSCoordinateSystem* three =
      GisMapInfoCoordSysToCS("CoordSys Earth Projection 1, 999, 4, -87, -98, -121");
  const TGIS_CSTransformAbstract& translation = ShiftOf(three);
  EXPECT_EQ(translation.Method(), 9603);
  EXPECT_EQ(translation.EllipsoidEPSG(), 7022);
  EXPECT_EQ(translation.A(), -87);
  EXPECT_EQ(translation.B(), -98);
  EXPECT_EQ(translation.C(), -121);

  const TGIS_CSTransformAbstract& seven = ShiftOf(GisMapInfoCoordSysToCS(
      "CoordSys Earth Projection 1, 9999, 4, -87, -98, -121, 1, 2, 3, 1.5, 0"));
  EXPECT_EQ(seven.Method(), 9607);
  EXPECT_NEAR(seven.D(), 1 * 4.84813681109536e-6, 1e-18);
  EXPECT_NEAR(seven.F(), 3 * 4.84813681109536e-6, 1e-18);
  EXPECT_NEAR(seven.G(), 1.5e-6, 1e-18);

  const auto* zero = dynamic_cast<const TGIS_CSGeographicCoordinateSystem*>(
      GisMapInfoCoordSysToCS("CoordSys Earth Projection 1, 0"));
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->Datum()->Ellipsoid()->EPSG(), 7030);
  if (const TGIS_CSTransformAbstract* shift = zero->Datum()->Transform()) {
    EXPECT_TRUE(shift->A() == 0 && shift->B() == 0 && shift->C() == 0 && shift->G() == 0);
  }

  // The unit and the parameters follow the three datum values.
  const auto* projected = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(GisMapInfoCoordSysToCS(
      "CoordSys Earth Projection 8, 999, 4, -87, -98, -121, \"m\", 3, 0, 0.9996, 500000, 0"));
  ASSERT_NE(projected, nullptr);
  EXPECT_EQ(projected->Geocs(), three);
  EXPECT_EQ(projected->Units()->EPSG(), 9001);
}

// A geographic system on a datum no row holds keeps its shift in the clause.
TEST(MapinfoClause, CustomDatumsAreWrittenWithTheirShift) {
  const struct {
    const char* read;
    const char* written;
  } cases[] = {
      {"CoordSys Earth Projection 1, 999, 4, -80, -90, -100",
       " CoordSys Earth Projection 1, 999, 4, -80,-90,-100"},
      {"CoordSys Earth Projection 1, 9999, 4, -87, -98, -121, 1, 2, 3, 1.5, 0",
       " CoordSys Earth Projection 1, 9999, 4, -87,-98,-121,1,2,3,1.5,0"},
  };
  for (const auto& c : cases) {
    TGIS_CSCoordinateSystem* read = GisMapInfoCoordSysToCS(c.read);
    EXPECT_EQ(GisCSToMapInfoCoordSys(*read), c.written);
    EXPECT_EQ(GisMapInfoCoordSysToCS(c.written), read) << c.written;
  }
  // A position-vector shift is written with the rotations a coordinate-frame reader expects.
  const TGIS_CSDatum* datum =
      GisCSDatumList()->PrepareEx(-1, "Test_Position_Vector", 7022, 9606, 1, 1, 2, 3,
                                  5 * 4.84813681109536e-6, 0, 0, 2e-6, 0, 0, 0);
  TGIS_CSGeographicCoordinateSystem* gcs = GisCSGeographicCoordinateSystemList()->Prepare(
      -1, "GCS_Test_Position_Vector", datum->EPSG(), 8901, 9122);
  EXPECT_EQ(GisCSToMapInfoCoordSys(*gcs),
            " CoordSys Earth Projection 1, 9999, 4, 1,2,3,-5,0,0,2,0");
}

namespace {

// Two clauses alike: the same words, and numbers equal to 1e-8 relative.
void ExpectSameClause(const std::string& _a, const std::string& _b, int _code) {
  const auto split = [](const std::string& _s) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = _s.find(',', from)) != std::string::npos; from = at + 1)
      parts.push_back(_s.substr(from, at - from));
    parts.push_back(_s.substr(from));
    for (std::string& part : parts)
      while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    return parts;
  };
  const std::vector<std::string> a = split(_a), b = split(_b);
  ASSERT_EQ(a.size(), b.size()) << _code << ": " << _a << " | " << _b;
  for (std::size_t i = 0; i < a.size(); ++i) {
    double x = 0, y = 0;
    const auto [ea, ca] = std::from_chars(a[i].data(), a[i].data() + a[i].size(), x);
    const auto [eb, cb] = std::from_chars(b[i].data(), b[i].data() + b[i].size(), y);
    if (ca == std::errc() && cb == std::errc() && ea == a[i].data() + a[i].size() &&
        eb == b[i].data() + b[i].size())
      EXPECT_NEAR(x, y, 1e-8 * std::max(1.0, std::fabs(x))) << _code << ": " << _a << " | " << _b;
    else
      EXPECT_EQ(a[i], b[i]) << _code;
  }
}

}  // namespace

// Systems whose plain clause would move the data: a geographic system without a datum row keeps
// its own shift, and a Mercator true to scale off the equator goes as the type with a standard
// parallel. Each reads back to the system's own place (checked for all systems elsewhere).
TEST(MapinfoClause, ClausesThatKeepThePlace) {
  const struct {
    int code;
    const char* clause;
  } cases[] = {
      // Beijing 1954 has no datum row: its translations as datum 999 on Krassowsky (3).
      {2404,
       " CoordSys Earth Projection 8, 999, 3, 12.646,-155.176,-80.863, \"m\", "
       "84,0,1,28500000,0"},
      // Mercator with a standard parallel of 42 degrees.
      {3388, " CoordSys Earth Projection 26, 1001, \"m\", 51,42"},
      {3395, " CoordSys Earth Projection 10, 104, \"m\", 0"},
      {2227,
       " CoordSys Earth Projection 3, 74, \"survey ft\", -120.5,36.5,37.0666666666667,"
       "38.4333333333333,6561666.667,1640416.667"},
      // One-parallel Lambert with a scale below 1: the two parallels of true scale (GDAL's
      // numbers), and with scale 1 the origin parallel twice.
      // Madrid 1870 counts from Madrid: a custom datum on its ellipsoid (Struve, 47), whose
      // longitudes count from Greenwich as the engine's do.
      {2062,
       " CoordSys Earth Projection 3, 999, 47, 0,0,0, \"m\", -3.687375,40,"
       "37.1779838189295,42.7830326356105,600000,600000"},
      // Maracaibo has neither a datum row nor a shift: its ellipsoid (International, 4) without
      // one, where WGS 84 would move it by 200 m.
      {2101,
       " CoordSys Earth Projection 3, 999, 4, 0,0,0, \"m\", -71.6056177777778,10.1666666666667,"
       "10.1666666666667,10.1666666666667,0,-52684.972"},
      // NTF counts from Paris: datum 1002 would have readers count the central meridian from
      // Paris too, 2.3 degrees east of where it is.
      {27571,
       " CoordSys Earth Projection 3, 999, 30, -168,-60,320, \"m\", 2.33722917,49.5,"
       "48.5985265333386,50.3959079908815,600000,1200000"},
      // Polar stereographic as the stereographic type at the pole, with the scale there: its
      // own (variant A) or that of its standard parallel (variant B, either pole).
      {5041, " CoordSys Earth Projection 20, 104, \"m\", 0,90,0.994,2000000,2000000"},
      {3413, " CoordSys Earth Projection 20, 104, \"m\", -45,90,0.969858190326352,0,0"},
      {3031, " CoordSys Earth Projection 20, 104, \"m\", 0,-90,0.972769012891797,0,0"},
      // A geographic system on Bern without a datum row: its meridian ends the custom datum,
      // which then takes the seven-value form, translations or a full shift.
      {4801,
       " CoordSys Earth Projection 1, 9999, 10, 674.374,15.056,405.346,0,0,0,0,7.4395833333333"},
      {4805,
       " CoordSys Earth Projection 1, 9999, 10, 601.705,84.263,485.227,-4.7354,-1.3145,-5.393,"
       "-2.3887,-17.6666666666666"},
      // Hotine centred at its origin with a central line due east: the Swiss type.
      {21781,
       " CoordSys Earth Projection 25, 1003, \"m\", 7.43958333333333,46.9524055555556,600000,"
       "200000"},
  };
  for (const auto& c : cases) ExpectSameClause(ClauseOf(c.code), c.clause, c.code);

  // A Mercator given by a scale factor below 1 is written with the parallel of that scale.
  const double es = 0.0066943799901413165;  // WGS 84
  const double phi = 30 * kDeg;
  TGIS_CSProjParameters p = TGIS_CSProjectedCoordinateSystemList::DefaultParams(9805);
  p.CentralMeridian = 10 * kDeg;
  p.ScaleFactor = std::cos(phi) / std::sqrt(1 - es * std::sin(phi) * std::sin(phi));
  TGIS_CSCoordinateSystem* scaled =
      GisCSProjectedCoordinateSystemList()->Prepare(-1, "Test_Mercator_Scale", 4326, 9001, 9805, p);
  ExpectSameClause(GisCSToMapInfoCoordSys(*scaled),
                   " CoordSys Earth Projection 26, 104, \"m\", 10,30", 0);
  const TGIS_Point wgs{12 * kDeg, 35 * kDeg};
  const TGIS_Point a = scaled->FromWGS(wgs);
  const TGIS_Point b = GisMapInfoCoordSysToCS(GisCSToMapInfoCoordSys(*scaled))->FromWGS(wgs);
  EXPECT_NEAR(a.X, b.X, 0.001);
  EXPECT_NEAR(a.Y, b.Y, 0.001);

  // A Swiss clause read back is written with the centre it was read with.
  TGIS_CSCoordinateSystem* swiss = GisMapInfoCoordSysToCS(
      " CoordSys Earth Projection 25, 1003, \"m\", 7.5,46.5,600000,200000");
  ExpectSameClause(GisCSToMapInfoCoordSys(*swiss),
                   " CoordSys Earth Projection 25, 1003, \"m\", 7.5,46.5,600000,200000", 0);
  // A one-parallel Lambert magnifying at its origin has no parallels of true scale.
  TGIS_CSProjParameters lambert = TGIS_CSProjectedCoordinateSystemList::DefaultParams(9801);
  lambert.CentralMeridian = 0;
  lambert.LatitudeOfOrigin = 45 * kDeg;
  lambert.ScaleFactor = 1.001;
  lambert.FalseEasting = lambert.FalseNorthing = 0;
  EXPECT_EQ(GisCSToMapInfoCoordSys(*GisCSProjectedCoordinateSystemList()->Prepare(
                -1, "Test_Lambert_Magnifying", 4326, 9001, 9801, lambert)),
            " CoordSys NonEarth Units \"m\"");
}

// Clauses read as other readers take them, with PROJ's figures for what they read: a
// stereographic clause with its origin at a pole is the polar aspect scaled there by its factor
// ("+proj=stere +lat_0=90 +k=1"); the Hotine type is the azimuth form counted from the natural
// origin with its grid unturned ("+proj=omerc +no_uoff +gamma=90"). A custom datum's last value
// is the meridian the longitudes count from.
TEST(MapinfoClause, ReadsThePolarStereographicTheHotineAndTheMeridianOfACustomDatum) {
  const struct {
    const char* clause;
    int projection;
    double lon, lat, x, y;
  } cases[] = {
      {" CoordSys Earth Projection 20, 104, \"m\", 0,90,1,0,0", 9810, 10, 60, 594994.9496,
       -3374384.0405},
      {" CoordSys Earth Projection 20, 104, \"m\", 0,90,0.994,2000000,2000000", 9810, 10, 60,
       2000000 + 0.994 * 594994.9496, 2000000 - 0.994 * 3374384.0405},
      {" CoordSys Earth Projection 20, 104, \"m\", 0,-90,1,0,0", 9810, 10, -60, 594994.9496,
       3374384.0405},
      {" CoordSys Earth Projection 7, 104, \"m\", -86,45.3091666666667,337.25556,0.9996,"
       "2546731.496,-4354009.816",
       9812, -85, 44, 7676375.8371, -4371919.2770},
  };
  for (const auto& c : cases) {
    auto* pcs =
        dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(GisMapInfoCoordSysToCS(c.clause));
    ASSERT_NE(pcs, nullptr) << c.clause;
    EXPECT_EQ(pcs->ProjectionEPSG(), c.projection) << c.clause;
    const TGIS_Point p = pcs->FromWGS({c.lon * kDeg, c.lat * kDeg});
    EXPECT_NEAR(p.X, c.x, 1e-3) << c.clause;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.clause;
  }

  auto* bern = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(GisMapInfoCoordSysToCS(
      " CoordSys Earth Projection 1, 9999, 10, 0,0,0,0,0,0,0,7.4395833333333"));
  ASSERT_NE(bern, nullptr);
  EXPECT_NEAR(bern->PrimeMeridian()->Longitude(), 7.4395833333333 * kDeg, 1e-12);
  // Degrees east of Bern.
  EXPECT_NEAR(bern->FromWGS({8 * kDeg, 47 * kDeg}).X, 8 - 7.4395833333333, 1e-9);
  // Translations with a meridian stay translations.
  EXPECT_EQ(bern->Datum()->Transform() ? bern->Datum()->Transform()->Method() : 9603, 9603);
  // A meridian beyond half a turn names no system.
  for (const char* clause : {" CoordSys Earth Projection 1, 9999, 10, 0,0,0,0,0,0,0,1e308",
                             " CoordSys Earth Projection 8, 9999, 10, 0,0,0,0,0,0,0,-181, \"m\", "
                             "0,0,1,0,0"})
    EXPECT_EQ(GisMapInfoCoordSysToCS(clause), GisCSUnknownCoordinateSystem()) << clause;
}

// Every registered geographic system with a datum number, and every projected system with a
// clause, reads back as itself.
TEST(MapinfoClause, RoundTripOverTheRegistries) {
  int geographic = 0;
  auto* gcsList = GisCSGeographicCoordinateSystemList();
  for (int i = 0; i < gcsList->Count(); ++i) {
    auto* gcs = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(gcsList->getWKTObject(i));
    if (!gcs || gcs->MasterEPSG() > 0 || !GisCSMapinfoDatumsMap()->ByEPSG(gcs->EPSG())) continue;
    EXPECT_EQ(GisMapInfoCoordSysToCS(GisCSToMapInfoCoordSys(*gcs)), gcs) << gcs->EPSG();
    ++geographic;
  }
  EXPECT_GT(geographic, 100);

  int projected = 0;
  auto* pcsList = GisCSProjectedCoordinateSystemList();
  for (int i = 0; i < pcsList->Count(); ++i) {
    auto* pcs = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(pcsList->getWKTObject(i));
    if (!pcs || pcs->MasterEPSG() > 0) continue;
    // A few ESRI systems stand on world projections this build does not have yet.
    if (!GisCSProjList()->ByEPSG(pcs->ProjectionEPSG())) continue;
    const std::string clause = GisCSToMapInfoCoordSys(*pcs);
    if (clause.find("NonEarth") != std::string::npos) continue;
    auto* back = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(GisMapInfoCoordSysToCS(clause));
    ASSERT_NE(back, nullptr) << clause;
    // A unit that no clause names exactly comes back as the metre.
    if (clause.find("\"m\"") == std::string::npos) {
      EXPECT_EQ(back->Units()->EPSG(), pcs->Units()->EPSG()) << pcs->EPSG();
    }
    // A custom datum may read back as a registered geographic system with the same shift and a
    // datum number; where it lands is checked by the placement test.
    if (clause.find(", 999, ") != std::string::npos ||
        clause.find(", 9999, ") != std::string::npos)
      continue;
    // Several methods share one MapInfo type (Mercator 1SP and 2SP, the Lambert azimuthal
    // variants), clause numbers carry 15 digits, and a clause may find a registered system that
    // differs below the registry's matching tolerance (a few millimetres of false origin): the
    // system read back writes the same clause, its numbers equal to 1e-8 relative.
    ExpectSameClause(GisCSToMapInfoCoordSys(*back), clause, pcs->EPSG());
    ++projected;
  }
  EXPECT_GT(projected, 3000);
}

// Krovak's origin is the centre of its oblique cone and its standard parallel the pseudo one:
// the clause carries those (the parameters GDAL writes) and reads back into the same fields,
// the axes turned to the east and the north as GDAL reads the type. S-JTSK on Ferro (datum 146
// to a reader, which counts clause longitudes from Ferro) is written as a custom datum counted
// from Greenwich.
TEST(MapinfoClause, KrovakCentreAndPseudoStandardParallel) {
  // The EPSG grids give southing and westing, which the type cannot say.
  for (int code : {5513, 2065, 5514}) EXPECT_EQ(ClauseOf(code), " CoordSys NonEarth Units \"m\"");
  auto* back = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(GisMapInfoCoordSysToCS(
      " CoordSys Earth Projection 32, 146, \"m\", 17,48,78,30,1000,2000"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ProjectionEPSG(), 9819);
  TGIS_CSProjAbstract* proj = back->Projection();
  EXPECT_EQ(proj->XScale(), -1);
  EXPECT_NEAR(proj->LongitudeOfCenter(), 17 * kDeg, 1e-12);
  EXPECT_NEAR(proj->LatitudeOfCenter(), 48 * kDeg, 1e-12);
  EXPECT_NEAR(proj->PseudoStandardParallel_1(), 78 * kDeg, 1e-12);
  EXPECT_NEAR(proj->Azimuth(), 30 * kDeg, 1e-12);
  EXPECT_NEAR(proj->ScaleFactor(), 0.9999, 1e-12);
  EXPECT_NEAR(proj->FalseEasting(), 1000, 1e-9);
  EXPECT_NEAR(proj->FalseNorthing(), 2000, 1e-9);
  EXPECT_EQ(GisCSToMapInfoCoordSys(*back),
            " CoordSys Earth Projection 32, 9999, 10, 570.8,85.7,462.8,-4.998,-1.587,-5.261,3.56,"
            "0, \"m\", 17,48,78,30,1000,2000");
}

// Datum numbers read from a longitude/latitude clause stand on the ellipsoid GDAL reads for them
// (both axes to the millimetre);
// Lithuanian Pulkovo 1942 (1018) also places a point where PROJ does with GDAL's definition of it
// (International 1924, coordinate-frame shift).
TEST(MapinfoClause, DatumNumbersReadAsGdalReadsThem) {
  const struct {
    int number;
    double a;
    double inverse_flattening;
  } cases[] = {
      {28, 6378388.000, 297.000000000},   {33, 6378137.000, 298.257222101},
      {74, 6378137.000, 298.257222101},   {104, 6378137.000, 298.257223563},
      {1000, 6377397.155, 299.152812800}, {1001, 6378245.000, 298.300000000},
      {1002, 6378249.200, 293.466021300}, {1010, 6378388.000, 297.000000000},
      {1015, 6377397.155, 299.152812800}, {1016, 6378388.000, 297.000000000},
      {1018, 6378388.000, 297.000000000}, {1019, 6378388.000, 297.000000000},
      {1020, 6377397.155, 299.152812800}, {1021, 6377397.155, 299.152812800},
      {1022, 6378249.145, 293.465000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    auto* gcs = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(GisMapInfoCoordSysToCS(
        "CoordSys Earth Projection 1, " + std::to_string(c.number)));
    ASSERT_NE(gcs, nullptr);
    const TGIS_CSEllipsoid* ellipsoid = gcs->Datum()->Ellipsoid();
    EXPECT_NEAR(ellipsoid->SemiMajor(), c.a, 1e-3);
    EXPECT_NEAR(ellipsoid->SemiMinor(), c.a * (1 - 1 / c.inverse_flattening), 1e-3);
  }
  auto* lithuania = GisMapInfoCoordSysToCS("CoordSys Earth Projection 1, 1018");
  const TGIS_Point wgs = lithuania->ToWGS({24, 55});
  ASSERT_EQ(lithuania->Error(), 0);
  // cs2cs +ellps=intl +towgs84=-40.59527,-18.54979,-69.33956,2.508,1.8319,-2.6114,-4.2991
  EXPECT_NEAR(wgs.X / kDeg, 23.99807139, 1e-8);
  EXPECT_NEAR(wgs.Y / kDeg, 54.99901869, 1e-8);
  EXPECT_EQ(GisCSToMapInfoCoordSys(*lithuania), " CoordSys Earth Projection 1, 1018");
}
