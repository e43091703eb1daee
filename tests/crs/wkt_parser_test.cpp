// Reading well-known text: what resolves to which system, what is abandoned, and the values the
// reader converts on the way.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "crs/cs_factory.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"
#include "crs/wkt_parser.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

const char* const kWgs84 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"World_Geodetic_System_1984\",SPHEROID[\"WGS_1984\",6378137,"
    "298.257223563],TOWGS84[0,0,0,0,0,0,0]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\","
    "0.0174532925199433]]";

// The code ByWKT gives; -1 for no system at all (a text the reader abandoned).
int Resolve(const std::string& _wkt) {
  const TGIS_CSCoordinateSystem* cs = TGIS_CSFactory::ByWKT(_wkt);
  return cs ? cs->EPSG() : -1;
}

std::string Utm31(const std::string& _geogcs) {
  return "PROJCS[\"Some_UTM\"," + _geogcs +
         ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000],"
         "PARAMETER[\"False_Northing\",0],PARAMETER[\"Central_Meridian\",3],PARAMETER[\"Scale_"
         "Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0],UNIT[\"Meter\",1]]";
}

}  // namespace

TEST(WktParser, TextsThatResolve) {
  const struct {
    const char* what;
    std::string wkt;
    int code;
  } cases[] = {
      {"own text", kWgs84, 4326},
      {"own indented text", GisCSGeographicCoordinateSystemList()->ByEPSG(4326)->PrettyWKT(), 4326},
      {"own projected text", GisCSProjectedCoordinateSystemList()->ByEPSG(23031)->FullWKT(), 23031},
      {"authority wins", "GEOGCS[\"Nonsense\",DATUM[\"X\",SPHEROID[\"Y\",1,2]],AUTHORITY[\"EPSG\",\"4326\"]]",
       4326},
      {"lower-case keywords and blanks", "geogcs [\"GCS_WGS_1984\", datum [\"D_WGS_1984\", spheroid "
       "[\"WGS_1984\", 6378137, 298.257223563]], primem [\"Greenwich\", 0], unit [\"Degree\", "
       "0.0174532925199433]]", 4326},
      {"typographic quotes", "GEOGCS[\xE2\x80\x9CX\xE2\x80\x9D,AUTHORITY[\xE2\x80\x9C" "EPSG\xE2\x80\x9D,"
       "\xE2\x80\x9C" "4326\xE2\x80\x9D]]", 4326},
      {"blanks inside a number", "GEOGCS[\"GCS_WGS_1984\",DATUM[\"World_Geodetic_System_1984\","
       "SPHEROID[\"WGS_1984\",6 378 137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\","
       "0.0174532925199433]]", 4326},
      {"closing brackets missing at the end", std::string(kWgs84).substr(0, std::string(kWgs84).size() - 1),
       4326},
      {"unknown sections skipped", "GEOGCS[\"GCS_WGS_1984\",DATUM[\"World_Geodetic_System_1984\","
       "SPHEROID[\"WGS_1984\",6378137,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]]],PRIMEM["
       "\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433],AXIS[\"Lat\",NORTH],EXTENSION[\"a\",[[\"b\"]]]]",
       4326},
      {"ESRI UTM text", Utm31(kWgs84), 32631},
      {"PROJCS without GEOGCS is on WGS 84", Utm31("AXIS[\"E\",EAST]"), 32631},
      {"GEOGCS by code without UNIT keeps its degrees", Utm31("GEOGCS[\"x\",AUTHORITY[\"EPSG\",\"4326\"]]"),
       32631},
      {"round brackets", "GEOGCS(\"WGS 84\",DATUM(\"x\",SPHEROID(\"y\",6378137,298.257223563)))", 0},
      {"unknown projection gives no GEOGCS fallback",
       "PROJCS[\"p\"," + std::string(kWgs84) + ",PROJECTION[\"No_Such_Projection\"]]", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolve(c.wkt), c.code) << c.what << ": " << c.wkt;
}

// Hostile and broken texts end as no system (abandoned) or the unknown system, never a crash.
TEST(WktParser, TextsThatAreAbandoned) {
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  const std::string deepSections = [] {
    std::string s;
    for (int i = 0; i < 10000; ++i) s += "GEOGCS[";
    return s;
  }();
  const struct {
    const char* what;
    std::string wkt;
    int code;
  } cases[] = {
      {"PRIMEM without number", "GEOGCS[\"g\",PRIMEM[\"Greenwich\"]]", -1},
      {"UNIT with a name and no number", "GEOGCS[\"g\",UNIT[\"Degree\"]]", -1},
      {"number cut off at the end", "GEOGCS[\"g\",PRIMEM[\"Greenwich\",0", -1},
      {".5 is no number", "PROJCS[\"p\",PARAMETER[\"Scale_Factor\",.5]]", -1},
      {"huge number", "GEOGCS[\"g\",DATUM[\"d\",SPHEROID[\"s\",1e999,298]]]", -1},
      {"NaN", "GEOGCS[\"g\",DATUM[\"d\",SPHEROID[\"s\",NaN,298]]]", -1},
      {"malformed TOWGS84", "GEOGCS[\"g\",DATUM[\"d\",TOWGS84[1,2,3x]]]", -1},
      {"unreadable authority code", "GEOGCS[\"g\",AUTHORITY[\"EPSG\",\"43x26\"]]", -1},
      {"10,000 open brackets in an unknown section", "X" + deep, -1},
      {"10,000 nested GEOGCS", deepSections, -1},
      {"bare word", "NOT_A_SYSTEM", 0},
      {"only a quote", "\"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolve(c.wkt), c.code) << c.what;
}

// Definitions no formula can use are abandoned, never turned into positions: the projection's
// parameters and the figure of the earth, whatever their digits.
TEST(WktParser, AbsurdDefinitionsAreAbandoned) {
  const auto tm = [](const std::string& _fe, const std::string& _cm, const std::string& _k) {
    return "PROJCS[\"t\"," + std::string(kWgs84) +
           ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\"," + _fe +
           "],PARAMETER[\"False_Northing\",0],PARAMETER[\"Central_Meridian\"," + _cm +
           "],PARAMETER[\"Scale_Factor\"," + _k +
           "],PARAMETER[\"Latitude_Of_Origin\",0],UNIT[\"Meter\",1]]";
  };
  const auto lcc = [](const char* _sp1, const char* _sp2) {
    return "PROJCS[\"l\"," + std::string(kWgs84) +
           ",PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"Central_Meridian\",3],"
           "PARAMETER[\"Standard_Parallel_1\"," + _sp1 + "],PARAMETER[\"Standard_Parallel_2\"," +
           _sp2 + "],PARAMETER[\"Latitude_Of_Origin\",45],UNIT[\"Meter\",1]]";
  };
  const auto onFigure = [](const char* _a, const char* _rf) {
    return "PROJCS[\"f\",GEOGCS[\"g\",DATUM[\"Figure_Test_Datum\",SPHEROID[\"Figure_Test\"," +
           std::string(_a) + "," + _rf + "]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\","
           "0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"Central_"
           "Meridian\",3],PARAMETER[\"Scale_Factor\",0.9996],UNIT[\"Meter\",1]]";
  };
  const std::string longMeridian = "3" + std::string(300000, '0');
  const struct {
    const char* what;
    std::string wkt;
  } cases[] = {
      {"scale factor 0", tm("500000", "3", "0")},
      {"scale factor -1", tm("500000", "3", "-1")},
      {"scale factor 1e308", tm("500000", "3", "1e308")},
      {"false easting 1e308", tm("1e308", "3", "0.9996")},
      {"false easting -1e308", tm("-1e308", "3", "0.9996")},
      {"central meridian 1e308", tm("500000", "1e308", "0.9996")},
      {"central meridian of 300,001 digits", tm("500000", longMeridian, "0.9996")},
      {"standard parallel beyond the pole", lcc("30", "100")},
      {"both standard parallels at the north pole", lcc("90", "90")},
      {"both standard parallels at the south pole", lcc("-90", "-90")},
      {"inverse flattening 0.5", onFigure("6378137", "0.5")},
      {"semi-major axis 1e308", onFigure("1e308", "298")},
      // No semi-minor axis; within the sphere's tolerance of an inverse flattening of 0.
      {"inverse flattening 1", onFigure("6378137", "1")},
      {"inverse flattening 1e-300", onFigure("6378137", "1e-300")},
      {"prime meridian 1e300", std::string("GEOGCS[\"g\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
                               "6378137,298.257223563]],PRIMEM[\"Greenwich\",1e300],UNIT["
                               "\"Degree\",0.0174532925199433]]")},
      {"prime meridian beyond a turn", std::string("GEOGCS[\"g\",DATUM[\"D_WGS_1984\",SPHEROID["
                                       "\"WGS_1984\",6378137,298.257223563]],PRIMEM[\"Far\","
                                       "400],UNIT[\"Degree\",0.0174532925199433]]")},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolve(c.wkt), -1) << c.what;
  // The same texts with sound numbers resolve.
  EXPECT_GT(Resolve(tm("500000", "3", "0.9996")), 0);
  EXPECT_GT(Resolve(lcc("30", "60")), 0);
  EXPECT_GT(Resolve(onFigure("6378137", "298")), 0);
}

TEST(WktParser, NestingUpToTheCapIsRead) {
  std::string nested = "X[";
  for (int i = 1; i < T_Parser::kMaxNesting; ++i) nested += "Y[";
  EXPECT_EQ(Resolve(std::string(kWgs84) + nested), 4326);
  EXPECT_EQ(Resolve(std::string(kWgs84) + nested + "Z["), -1);
}

TEST(WktParser, Towgs84Values) {
  const struct {
    const char* towgs84;
    double a, b, c, d, e, f, g;
  } cases[] = {
      {"TOWGS84[-87,-98,-121]", -87, -98, -121, 0, 0, 0, 0},
      {"TOWGS84[1,2,3,3600,0,-1,1]", 1, 2, 3, kDeg, 0, -kDeg / 3600, 1e-6},
  };
  for (const auto& c : cases) {
    T_Parser parser;
    parser.Parse(std::string("GEOGCS[\"g\",DATUM[\"Parser_Test_Datum\",SPHEROID[\"International_1924\","
                             "6378388,297],") +
                 c.towgs84 + "]]");
    const T_ToWgs84& t = parser.Geogcs.Datum.TOWGS84;
    EXPECT_TRUE(t.Any);
    const double got[] = {t.A, t.B, t.C, t.D, t.E, t.F, t.G};
    const double want[] = {c.a, c.b, c.c, c.d, c.e, c.f, c.g};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(got[i], want[i], 1e-15) << c.towgs84 << " value " << i;
  }
}

// Parameter names in any case and their alternatives; Zone rounds halves to even; angles are
// converted with the GEOGCS's unit, the false easting with the PROJCS's.
TEST(WktParser, ParameterNamesAndConversions) {
  const struct {
    const char* parameter;
    TGIS_CSProjParameter field;
    double value;
  } cases[] = {
      {"PARAMETER[\"central_MERIDIAN\",3]", gppCentralMeridian, 3 * 0.9 * kDeg},
      {"PARAMETER[\"Longitude_Of_Origin\",10]", gppCentralMeridian, 10 * 0.9 * kDeg},
      {"PARAMETER[\"Rectified_Grid_Angle\",10]", gppXYPlaneRotation, 10 * 0.9 * kDeg},
      {"PARAMETER[\"Central_Parallel\",20]", gppXYPlaneRotation, 20 * 0.9 * kDeg},
      {"PARAMETER[\"Zone\",30.5]", gppZone, 30},
      {"PARAMETER[\"Zone\",31.5]", gppZone, 32},
      {"PARAMETER[\"False_Easting\",1000]", gppFalseEasting, 304.8},
      {"PARAMETER[\"Auxiliary_Sphere_Type\",1],PARAMETER[\"Scale_Factor\",0.5]", gppScaleFactor, 0.5},
  };
  for (const auto& c : cases) {
    T_Parser parser;
    parser.Parse(std::string("PROJCS[\"Parser_Test_Grads\",GEOGCS[\"g\",DATUM[\"d\",SPHEROID["
                             "\"International_1924\",6378388,297]],PRIMEM[\"Greenwich\",0],UNIT["
                             "\"Grad\",0.015707963267948967]],PROJECTION[\"Transverse_Mercator\"],") +
                 c.parameter + ",UNIT[\"Foot\",0.3048]]");
    EXPECT_NEAR(parser.Projcs.Parameters.Get(c.field), c.value, 1e-12) << c.parameter;
    EXPECT_GT(parser.Projcs.EPSG, 0) << c.parameter;
  }
}

namespace {

// Real texts as writers leave them in .prj files: the dialect's UTM and geographic systems, a
// state plane in US feet (its unit is what a lost UNIT would change), and OGC text with its
// AXIS and AUTHORITY clauses.
const char* const kRealTexts[] = {
    "PROJCS[\"WGS_1984_UTM_Zone_18N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_unknown\",SPHEROID["
    "\"WGS84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\","
    "0.017453292519943295]],PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\","
    "0],PARAMETER[\"central_meridian\",-75],PARAMETER[\"scale_factor\",0.9996],PARAMETER["
    "\"false_easting\",500000],PARAMETER[\"false_northing\",0],UNIT[\"Meter\",1]]",
    "GEOGCS[\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\",SPHEROID[\"Clarke_1866\","
    "6378206.4,294.9786982]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.017453292519943295]]",
    "PROJCS[\"NAD_1983_StatePlane_North_Carolina_FIPS_3200_Feet\",GEOGCS[\"GCS_North_American_"
    "1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Lambert_"
    "Conformal_Conic\"],PARAMETER[\"False_Easting\",2000000.002616666],PARAMETER[\"False_"
    "Northing\",0.0],PARAMETER[\"Central_Meridian\",-79.0],PARAMETER[\"Standard_Parallel_1\","
    "34.33333333333334],PARAMETER[\"Standard_Parallel_2\",36.16666666666666],PARAMETER["
    "\"Latitude_Of_Origin\",33.75],UNIT[\"Foot_US\",0.3048006096012192]]",
    "PROJCS[\"ETRS89 / LAEA Europe\",GEOGCS[\"ETRS89\",DATUM[\"European_Terrestrial_Reference_"
    "System_1989\",SPHEROID[\"GRS 1980\",6378137,298.257222101,AUTHORITY[\"EPSG\",\"7019\"]],"
    "TOWGS84[0,0,0,0,0,0,0],AUTHORITY[\"EPSG\",\"6258\"]],PRIMEM[\"Greenwich\",0,AUTHORITY["
    "\"EPSG\",\"8901\"]],UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],"
    "AUTHORITY[\"EPSG\",\"4258\"]],PROJECTION[\"Lambert_Azimuthal_Equal_Area\"],PARAMETER["
    "\"latitude_of_center\",52],PARAMETER[\"longitude_of_center\",10],PARAMETER[\"false_"
    "easting\",4321000],PARAMETER[\"false_northing\",3210000],UNIT[\"metre\",1,AUTHORITY["
    "\"EPSG\",\"9001\"]],AXIS[\"Northing\",NORTH],AXIS[\"Easting\",EAST],AUTHORITY[\"EPSG\","
    "\"3035\"]]",
};

// Where a few places of the systems' areas land: equal for two readings of one system.
std::vector<TGIS_Point3D> Landings(TGIS_CSCoordinateSystem* _cs) {
  TGIS_CSCoordinateSystem* wgs = TGIS_CSFactory::ByEPSG(4326);
  std::vector<TGIS_Point3D> out;
  for (const auto& [lon, lat] : {std::pair{-78.5, 35.5}, std::pair{-75.0, 40.0},
                                 std::pair{10.0, 52.0}, std::pair{3.0, 45.0}})
    out.push_back(wgs->ToCS3D(_cs, {lon * kDeg, lat * kDeg, 0, 0}));
  return out;
}

// A reading of a damaged copy of `_whole`: refused (no system, or the unknown one) or the same
// system; never another one with defaults for what was lost.
void ExpectSameOrRefused(const std::string& _damaged, TGIS_CSCoordinateSystem* _whole) {
  TGIS_CSCoordinateSystem* cs = TGIS_CSFactory::ByWKT(_damaged);
  if (!cs || cs->EPSG() == 0 || cs == _whole) return;
  const std::vector<TGIS_Point3D> want = Landings(_whole);
  const std::vector<TGIS_Point3D> got = Landings(cs);
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].X, want[i].X, 1e-3) << _damaged;
    EXPECT_NEAR(got[i].Y, want[i].Y, 1e-3) << _damaged;
  }
}

}  // namespace

// A text cut at any place, or with any one keyword or parameter name changed, reads as the whole
// text's system or is refused; a text lacking only closing brackets at its end reads.
TEST(WktParser, CutOrChangedTextsNeverReadAsAnotherSystem) {
  for (const std::string whole : kRealTexts) {
    TGIS_CSCoordinateSystem* system = TGIS_CSFactory::ByWKT(whole);
    ASSERT_TRUE(system && system->EPSG() != 0) << whole;
    // Cut before its first bracket, a text is a name to look up, not well-known text.
    for (std::size_t cut = whole.find('[') + 1; cut < whole.size(); ++cut)
      ExpectSameOrRefused(whole.substr(0, cut), system);
    // Nothing but closing brackets missing: the last clause closed, those around it not.
    std::size_t closing = whole.size();
    while (closing > 0 && whole[closing - 1] == ']') --closing;
    for (std::size_t cut = closing + 1; cut < whole.size(); ++cut)
      EXPECT_EQ(TGIS_CSFactory::ByWKT(whole.substr(0, cut)), system) << whole.substr(0, cut);
    // Each keyword and each quoted name with its last letter changed.
    for (std::size_t at = 1; at < whole.size(); ++at) {
      if (whole[at] != '[' && whole[at] != '"') continue;
      if (whole[at] == '"' && whole[at - 1] == '[') continue;  // an opening quote
      std::string changed = whole;
      changed[at - 1] = changed[at - 1] == 'X' ? 'Y' : 'X';
      ExpectSameOrRefused(changed, system);
    }
  }
}

// Why a damaged text is refused: the engine's message says it. A whole text that merely leaves a
// parameter out keeps its default, as other readers take it.
TEST(WktParser, DamagedTextsAreRefusedWithWhy) {
  const std::string utm = kRealTexts[0];
  const auto changed = [&](const std::string& _from, const std::string& _to) {
    std::string text = utm;
    text.replace(text.find(_from), _from.size(), _to);
    return text;
  };
  const struct {
    std::string wkt;
    const char* why;
  } cases[] = {
      {utm.substr(0, utm.find("0.9996") + 4), "it ends inside a clause"},
      {utm.substr(0, utm.find("\"scale_factor\"")), "it ends inside a clause"},
      {utm.substr(0, utm.find(",UNIT[\"Meter\"")), "its UNIT is missing"},
      {utm.substr(0, utm.find(",PARAMETER[\"scale_factor\"")),
       "its parameter False_Easting is missing"},
      {utm.substr(0, utm.find(",PROJECTION")), "its PROJECTION is missing or unknown"},
      {std::string(kRealTexts[1]).substr(0, std::string(kRealTexts[1]).find(",PRIMEM")),
       "its PRIMEM is missing"},
      {changed("SPHEROID", "SPHEROIX"), "its SPHEROID is missing"},
      {changed("GEOGCS", "GEOGCX"), "its GEOGCS is missing or unreadable"},
      {changed("false_easting", "false_eastinx"), "its parameter False_Easting is missing"},
      {changed("6378137", "NaN"), "a name without its finite number"},
      // Units of no size, negative or not a number, as PROJ refuses them.
      {changed("\"Meter\",1", "\"Meter\",0"), "its UNIT \"Meter\" is not a positive size"},
      {changed("\"Meter\",1", "\"Meter\",-1"), "its UNIT \"Meter\" is not a positive size"},
      {changed("0.017453292519943295", "0"), "its UNIT \"Degree\" is not a positive size"},
      {changed("\"Meter\",1", "\"Meter\",nan"), "a name without its finite number"},
      // Units below a billionth of a metre or radian, which PROJ converts with no unit.
      {changed("\"Meter\",1", "\"Meter\",1e-12"),
       "its UNIT \"Meter\" is too small to measure anything"},
      {changed("\"Meter\",1", "\"Meter\",1e-308"),
       "its UNIT \"Meter\" is too small to measure anything"},
      {changed("0.017453292519943295", "9.9e-10"),
       "its UNIT \"Degree\" is too small to measure anything"},
      {changed("\"Meter\",1", "\"Meter\",1e-9"), nullptr},
      // A parameter of two values: which one was meant is unknown (PROJ's grammar refuses it).
      {changed("\"false_northing\",0", "\"false_northing\",0,5"),
       "its PARAMETER \"false_northing\" holds more than one number"},
      {changed("\"false_northing\",0", "\"false_northing\",0,AUTHORITY[\"EPSG\",\"8807\"]"),
       nullptr},
      // Datum shifts that are no number, or no datum's.
      {changed("298.257223563]", "298.257223563],TOWGS84[1e300,0,0,0,0,0,0]"),
       "its TOWGS84 holds a value no datum's shift has"},
      {changed("298.257223563]", "298.257223563],TOWGS84[1,nan,0,0,0,0,0]"),
       "its TOWGS84 holds a value that is no number"},
      {changed("298.257223563]", "298.257223563],TOWGS84[0,0,0,0,0,0,-1e6]"),
       "its TOWGS84 holds a value no datum's shift has"},
      {changed("298.257223563]", "298.257223563],TOWGS84[-87,-98,-121,0,0,0,0]"), nullptr},
      {changed(",PARAMETER[\"false_northing\",0]", ""), nullptr},
      {utm.substr(0, utm.size() - 1), nullptr},
  };
  for (const auto& c : cases) {
    const std::string refusal = TGIS_CSFactory::Refusal(c.wkt);
    if (c.why) {
      EXPECT_EQ(refusal, std::string("Well-known text refused: ") + c.why) << c.wkt;
      EXPECT_EQ(TGIS_CSFactory::ByWKT(c.wkt), nullptr) << c.wkt;
    } else {
      EXPECT_EQ(refusal, "") << c.wkt;
      EXPECT_GT(Resolve(c.wkt), 0) << c.wkt;
    }
  }
}
