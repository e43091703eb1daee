// The well-known text that systems write of themselves, its indented form and the .prj file.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"
#include "foundation/exception.h"
#include "geodesy/datum.h"

namespace {

// Angles go into the systems as radians, so test values given in degrees are multiplied by this.
constexpr double kDeg = std::numbers::pi / 180;
// One arc-second in radians. Datum rotations are given as multiples of it, so the multiplier
// itself is the number expected in the TOWGS84 clause.
constexpr double kArcSecond = kDeg / 3600;

// Also stands inside the expected text of system 32631 and of a saved file, so a change in how the
// geographic part is written shows in several tests. The unit is pi / 180 to 15 significant
// digits.
const char* const kWgs84Wkt =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"World_Geodetic_System_1984\",SPHEROID[\"WGS_1984\",6378137,"
    "298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\","
    "0.0174532925199433]]";

// Most callers use the result at once, so pass only codes that the list holds.
TGIS_CSGeographicCoordinateSystem* Geographic(int _code) {
  return GisCSGeographicCoordinateSystemList()->ByEPSG(_code);
}

TGIS_CSProjectedCoordinateSystem* Projected(int _code) {
  return GisCSProjectedCoordinateSystemList()->ByEPSG(_code);
}

// A user-defined Transverse Mercator system on `_geogcs` in `_units`.
TGIS_CSProjectedCoordinateSystem* CustomTransverseMercator(const char* _name, int _geogcs,
                                                           int _units, double _central_meridian,
                                                           double _latitude_of_origin) {
  // Starting from the defaults of method 9807 leaves the fields not set below with valid values.
  TGIS_CSProjParameters params = TGIS_CSProjectedCoordinateSystemList::DefaultParams(9807);
  params.CentralMeridian = _central_meridian;
  params.LatitudeOfOrigin = _latitude_of_origin;
  // Given in metres whatever `_units` is; the writer converts it to the unit of the system.
  params.FalseEasting = 500000;
  params.FalseNorthing = 0;
  params.ScaleFactor = 0.9996;
  // With -1 in place of a code the list chooses one, which a test below expects to be 7000000 or
  // more. Callers give each system a name of its own.
  return GisCSProjectedCoordinateSystemList()->Prepare(-1, _name, _geogcs, _units, 9807, params);
}

std::string FileBytes(const std::string& _path) {
  // Binary mode keeps the CR LF pairs as they are on disk; text mode on Windows would turn them
  // into LF and hide a wrong line end. A file that can't be opened reads as an empty string.
  std::ifstream file(_path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class WktFile : public ::testing::Test {
 protected:
  // The test name in the path keeps tests of this fixture apart. The same seed gives the same path
  // again, so whatever an interrupted run left there is removed first; otherwise the entry counts
  // in the tests would be off.
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("corvaxa_wkt_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string Path(const char* _name) const { return (folder / _name).string(); }
  std::filesystem::path folder;
};

}  // namespace

TEST(WktWriter, ReferenceTexts) {
  EXPECT_EQ(Geographic(4326)->FullWKT(), kWgs84Wkt);
  EXPECT_EQ(Projected(32631)->FullWKT(),
            std::string("PROJCS[\"WGS_1984_UTM_Zone_31N\",") + kWgs84Wkt +
                ",PROJECTION[\"Transverse_Mercator\",AUTHORITY[\"EPSG\",\"9807\"]],PARAMETER["
                "\"Central_Meridian\",3],PARAMETER[\"Latitude_Of_Origin\",0],PARAMETER[\"False_"
                "Easting\",500000],PARAMETER[\"False_Northing\",0],PARAMETER[\"Scale_Factor\","
                "0.9996],UNIT[\"Meter\",1,AUTHORITY[\"EPSG\",\"9001\"]],AUTHORITY[\"EPSG\","
                "\"32631\"]]");
  // With no system to describe, both forms are the bare word, without brackets or line breaks.
  EXPECT_EQ(GisCSUnknownCoordinateSystem()->FullWKT(), "UNKNOWN");
  EXPECT_EQ(GisCSUnknownCoordinateSystem()->PrettyWKT(), "UNKNOWN");
}

TEST(WktWriter, EsriDatumNameOnlyWhereTheTableHasOne) {
  const std::string ed50 = Geographic(4230)->FullWKT();
  EXPECT_NE(ed50.find("GEOGCS[\"GCS_European_1950\",DATUM[\"D_European_1950\""), std::string::npos)
      << ed50;
  // The count of three further down rests on this: the geographic text has no authority, so it
  // adds none when it is nested in a projected one.
  EXPECT_EQ(ed50.find("AUTHORITY"), std::string::npos);
  EXPECT_EQ(ed50.find("PROJCS"), std::string::npos);
  const std::string utm = Projected(23031)->FullWKT();
  EXPECT_TRUE(utm.starts_with("PROJCS[\"ED_1950_UTM_Zone_31N\",GEOGCS[\"GCS_European_1950\""));
  // Exactly the three authorities of projection, unit and system; none inside the GEOGCS.
  size_t count = 0;
  for (size_t at = utm.find("AUTHORITY"); at != std::string::npos; at = utm.find("AUTHORITY", at + 1))
    ++count;
  EXPECT_EQ(count, 3u);
}

// A user-defined system carries no authority of its own; its unit still does, and false easting
// and northing come in its unit rounded to four decimals.
TEST(WktWriter, UserDefinedSystemInSurveyFeet) {
  TGIS_CSProjectedCoordinateSystem* cs =
      CustomTransverseMercator("Writer_Test_Survey_Feet", 4326, 9003, 3 * kDeg, 0);
  ASSERT_GE(cs->EPSG(), 7000000);
  const std::string wkt = cs->FullWKT();
  EXPECT_NE(wkt.find("PARAMETER[\"False_Easting\",1640416.6667]"), std::string::npos) << wkt;
  // The three closing brackets end AUTHORITY, UNIT and PROJCS in turn, so matching the end of the
  // text also proves that no authority of the system follows the unit.
  EXPECT_TRUE(wkt.ends_with(
      ",UNIT[\"US_Survey_Foot\",0.304800609601219,AUTHORITY[\"EPSG\",\"9003\"]]]"))
      << wkt;
}

// Angles come out in the geographic system's unit and longitudes from its prime meridian; the
// meridian itself stays in degrees.
TEST(WktWriter, GradsAndParisMeridian) {
  ASSERT_NE(Geographic(4807), nullptr);
  // A grad is 0.9 degrees, so the meridian at 0.9 degrees must be written as 1 and the latitude
  // 46.8 as 46.8 / 0.9 = 52. The meridian is already counted from Paris, so 2.337 is not taken off
  // it.
  TGIS_CSProjectedCoordinateSystem* cs =
      CustomTransverseMercator("Writer_Test_Paris_Grads", 4807, 9001, 1 * 0.9 * kDeg, 46.8 * kDeg);
  const std::string wkt = cs->FullWKT();
  // No closing bracket is sought here, so further digits may follow; the two parameters below
  // include theirs and must match exactly.
  EXPECT_NE(wkt.find("PRIMEM[\"Paris\",2.33722917"), std::string::npos) << wkt;
  EXPECT_NE(wkt.find("UNIT[\"Grad\",0.015707963267949"), std::string::npos) << wkt;
  EXPECT_NE(wkt.find("PARAMETER[\"Central_Meridian\",1]"), std::string::npos) << wkt;
  EXPECT_NE(wkt.find("PARAMETER[\"Latitude_Of_Origin\",52]"), std::string::npos) << wkt;
}

// TOWGS84 always carries position-vector rotations in arc-seconds and the scale in ppm; tiny
// values are written in exponent form.
TEST(WktWriter, Towgs84OfEachMethod) {
  TGIS_CSDatumList& datums = *GisCSDatumList();
  // Methods 9606 and 9607 get the same input but differ in the sign of their rotations, so 1.5
  // given to 9607 is written as -1.5. The scale keeps its sign: 0.25e-6 becomes 0.25 ppm.
  const struct {
    int method;
    const char* clause;
  } cases[] = {
      {9603, "TOWGS84[1,2,3,0,0,0,0]"},
      {9606, "TOWGS84[1,2,3,1.5,-2,5E-5,0.25]"},
      {9607, "TOWGS84[1,2,3,-1.5,2,-5E-5,0.25]"},
  };
  for (const auto& c : cases) {
    const std::string name = "Writer_Test_Datum_" + std::to_string(c.method);
    // Method 9603 has shifts only; its clause still lists seven numbers, the last four zero.
    const bool rotations = c.method != 9603;
    TGIS_CSDatum* datum = datums.PrepareEx(
        -1, name, 7030, c.method, -1, 1, 2, 3, rotations ? 1.5 * kArcSecond : 0,
        rotations ? -2 * kArcSecond : 0, rotations ? 5e-5 * kArcSecond : 0,
        rotations ? 0.25e-6 : 0, 0, 0, 0);
    // The datum's code was chosen by its list, so it is read back from the datum to tie the system
    // to it.
    TGIS_CSGeographicCoordinateSystem* cs = GisCSGeographicCoordinateSystemList()->Prepare(
        -1, "GCS_" + name, datum->EPSG(), 8901, 9122);
    EXPECT_NE(cs->FullWKT().find(c.clause), std::string::npos)
        << c.method << ": " << cs->FullWKT();
  }
}

TEST(WktWriter, PrettyLayout) {
  // Contents start at four blanks and go two deeper with each nested bracket, while a closing
  // bracket stands two blanks left of its contents. Hence the last one is indented by two, and no
  // line break follows it.
  const std::string expected =
      "GEOGCS[\r\n    \"GCS_WGS_1984\",\r\n    DATUM[\r\n      \"World_Geodetic_System_1984\",\r\n"
      "      SPHEROID[\r\n        \"WGS_1984\",\r\n        6378137,\r\n        298.257223563\r\n"
      "      ]\r\n    ],\r\n    PRIMEM[\r\n"
      "      \"Greenwich\",\r\n      0\r\n    ],\r\n    UNIT[\r\n      \"Degree\",\r\n"
      "      0.0174532925199433\r\n    ]\r\n  ]";
  EXPECT_EQ(Geographic(4326)->PrettyWKT(), expected);
}

TEST_F(WktFile, SavesLinesEndedByCrLf) {
  GisCSUnknownCoordinateSystem()->SaveAsWKTFile(Path("unknown.prj"));
  EXPECT_EQ(FileBytes(Path("unknown.prj")), "UNKNOWN\r\n");
  Geographic(4326)->SaveAsWKTFile(Path("wgs84.prj"));
  EXPECT_EQ(FileBytes(Path("wgs84.prj")), std::string(kWgs84Wkt) + "\r\n");
  Geographic(4326)->SaveAsPrettyWKTFile(Path("pretty.prj"));
  EXPECT_EQ(FileBytes(Path("pretty.prj")), Geographic(4326)->PrettyWKT() + "\r\n");
  // Saving over an existing file replaces it and leaves no temporary file behind.
  Projected(32631)->SaveAsWKTFile(Path("wgs84.prj"));
  EXPECT_EQ(FileBytes(Path("wgs84.prj")), Projected(32631)->FullWKT() + "\r\n");
  // The three are unknown.prj, wgs84.prj and pretty.prj; the second save to wgs84.prj adds no
  // entry.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3);
}

TEST_F(WktFile, FailedSaveRaisesAndKeepsTheOldFile) {
  // The parent folder doesn't exist, and the final count shows that the save doesn't create it.
  EXPECT_THROW(Geographic(4326)->SaveAsWKTFile(Path("missing/folder.prj")), EGIS_Exception);
  std::filesystem::create_directory(Path("a_folder"));
  // Here the target name is taken by a folder, which must survive. The one entry counted at the
  // end is this folder, so a failed save leaves no partial file either.
  EXPECT_THROW(Geographic(4326)->SaveAsWKTFile(Path("a_folder")), EGIS_Exception);
  EXPECT_TRUE(std::filesystem::is_directory(Path("a_folder")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}
