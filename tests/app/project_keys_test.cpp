// The program's keys and points in a project file.

#include "app/project_keys.h"

#include <gtest/gtest.h>

#include "foundation/ini_file.h"
#include "tests/foundation/scratch_folder.h"

namespace {

// Tests how the program's keys and point list pass through an ini file. WriteProjectKeys puts them
// into a TGIS_IniFile, with the writer kind deciding which optional keys go in, and
// ReadProjectKeys returns the keys and refills the caller's point vector. TwoPoints supplies the
// sample points for the full round trip and for the case where a shorter list is saved over a
// longer one. The remaining cases cover the project extension and the defaults used for absent or
// unreadable values.
std::vector<tPointObj> TwoPoints() {
  return {{"Bouée Nord", "ED50 / UTM zone 31N", 52.25, 1.5, -12.5, 23031, true},
          {"Wreck", "WGS 84", -33.75, 151.125, 0, 4326, false}};
}

}  // namespace

// The extension matches in either case and must be the last one, so a trailing ".bak" disqualifies
// the name.
TEST(ProjectKeys, ExtensionNamesAProject) {
  EXPECT_TRUE(IsProjectPath("/home/a/Survey.QZRGP"));
  EXPECT_TRUE(IsProjectPath("survey.qzrgp"));
  EXPECT_FALSE(IsProjectPath("ZIRE"));
  EXPECT_FALSE(IsProjectPath(""));
  EXPECT_FALSE(IsProjectPath("/home/a/survey.qzrgp.bak"));
}

TEST(ProjectKeys, SavedKeysAndPointsReadBack) {
  ScratchFolder scratch;
  const std::string path = scratch.File("survey.qzrgp");
  ProjectKeys keys;
  keys.GeogEPSG = 4326;
  keys.ProjEPSG = 23031;
  keys.ChartEPSG = 23031;
  keys.ChartScale = 0.0125;
  keys.InputLat = 51.123456789;
  keys.InputLon = -1234.5678901234567;  // 15 significant digits would not read back equal
  // One third has no finite decimal form, so it reads back equal only if enough digits are
  // written; 17 significant digits suffice for a double.
  keys.InputNorth = 1.0 / 3;
  keys.ChartCentre = {431234.5, 6519876.25};
  {
    TGIS_IniFile ini(path);
    // Written before the program's keys, so the section already exists as "Halvorix" when they
    // arrive; a second "[HALVORIX]" heading would split the project's settings.
    ini.WriteString("Halvorix", "Zoom", "0.5");  // a key of the engine's in the same section
    WriteProjectKeys(ini, ProjectKeyWriter::SaveProject, keys, TwoPoints());
    ini.UpdateFile();
  }
  const std::string text = ScratchFolder::Read(path);
  EXPECT_NE(text.find("Projected EPSG=23031"), std::string::npos);
  EXPECT_NE(text.find("Chart Scale=0.0125"), std::string::npos);
  EXPECT_NE(text.find("Point No 1 Name=Bouée Nord"), std::string::npos);
  EXPECT_EQ(text.find("[HALVORIX]"),
            std::string::npos);  // one main section, as the engine spelt it

  // A new object on the same path, so the values come from the file and not from the writer's
  // memory.
  TGIS_IniFile ini(path);
  std::vector<tPointObj> points;
  const ProjectKeys read = ReadProjectKeys(ini, points);
  EXPECT_EQ(read.GeogEPSG, 4326);
  EXPECT_EQ(read.ChartEPSG, 23031);
  EXPECT_DOUBLE_EQ(read.ChartScale, 0.0125);
  EXPECT_DOUBLE_EQ(read.InputLat, 51.123456789);
  // Compared exactly, because EXPECT_DOUBLE_EQ would let a last-digit loss of up to 4 ULPs pass.
  EXPECT_EQ(read.InputLon, -1234.5678901234567);
  EXPECT_EQ(read.InputNorth, 1.0 / 3);
  EXPECT_DOUBLE_EQ(read.ChartCentre.Y, 6519876.25);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].PtName, "Bouée Nord");
  EXPECT_EQ(points[0].PtCS, "ED50 / UTM zone 31N");
  EXPECT_DOUBLE_EQ(points[0].PtHt84, -12.5);
  EXPECT_EQ(points[0].PtEPSG, 23031);
  EXPECT_TRUE(points[0].PtLive);
  EXPECT_DOUBLE_EQ(points[1].PtLon84, 151.125);
  EXPECT_FALSE(points[1].PtLive);
  EXPECT_EQ(ini.ReadString("Halvorix", "Zoom", ""), "0.5");
}

TEST(ProjectKeys, EachWriterWritesItsOwnKeys) {
  const struct {
    ProjectKeyWriter writer;
    bool formats, centre;
  } cases[] = {{ProjectKeyWriter::Closing, false, true},
               {ProjectKeyWriter::NewProject, true, false},
               {ProjectKeyWriter::SaveProject, true, true}};
  for (const auto& c : cases) {
    TGIS_IniFile ini("");
    WriteProjectKeys(ini, c.writer, ProjectKeys{}, {});
    // The fallback "-" comes back only when the key is absent, as no writer is expected to store
    // it.
    const auto has = [&ini](const char* key) {
      return ini.ReadString("HALVORIX", key, "-") != "-";
    };
    EXPECT_TRUE(has("Geographical EPSG") && has("Projected EPSG") && has("Chart EPSG") &&
                has("Chart Scale"));
    EXPECT_EQ(has("Degree Format"), c.formats);
    EXPECT_EQ(has("Numeric Precision"), c.formats);
    EXPECT_TRUE(has("Input North"));
    EXPECT_EQ(has("Chart Centre X"), c.centre);
    // An empty list still writes its count, so a reader finds 0 rather than a count left by an
    // earlier save.
    EXPECT_EQ(ini.ReadString("POINTS", "Number of Points", ""), "0");
  }
}

TEST(ProjectKeys, MissingCommaAndLeftOverValues) {
  TGIS_IniFile ini("");
  // Starts with a stale entry to show that reading replaces the list instead of adding to it.
  std::vector<tPointObj> points{{"old", "x", 1, 1, 1, 1, true}};
  ProjectKeys read = ReadProjectKeys(ini, points);
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(read.GeogEPSG, 4230);
  EXPECT_EQ(read.ProjEPSG, 23031);
  EXPECT_DOUBLE_EQ(read.ChartScale, 0.1);
  EXPECT_DOUBLE_EQ(read.InputLon, 1.6);
  EXPECT_DOUBLE_EQ(read.ChartCentre.X, 425000);

  // Two points saved, then one deleted and saved again: the second point's keys stay unread.
  WriteProjectKeys(ini, ProjectKeyWriter::SaveProject, ProjectKeys{}, TwoPoints());
  // "Wreck" moves from Point No 2 to Point No 1 and the count drops to 1, while the old No 2 keys
  // remain in the file.
  WriteProjectKeys(ini, ProjectKeyWriter::SaveProject, ProjectKeys{}, {TwoPoints()[1]});
  ReadProjectKeys(ini, points);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].PtName, "Wreck");
  EXPECT_EQ(ini.ReadString("POINTS", "Point No 2 Name", ""), "Wreck");

  // Written elsewhere with a decimal comma, or not a number at all.
  ini.WriteString("HALVORIX", "Input Lat", "53,75");
  ini.WriteString("HALVORIX", "Chart Scale", "big");
  // Raising the count to 2 brings the left-over No 2 keys back into use, so the next lines can
  // damage them one by one.
  ini.WriteString("POINTS", "Number of Points", "2");
  ini.WriteString("POINTS", "Point No 2 Name", "");
  // The saved value was false, so reading true below shows the default applied to unreadable text.
  ini.WriteString("POINTS", "Point No 2 PtLive", "x");
  ini.DeleteKey("POINTS", "Point No 2 PtEPSG");
  read = ReadProjectKeys(ini, points);
  EXPECT_DOUBLE_EQ(read.InputLat, 53.75);
  EXPECT_DOUBLE_EQ(read.ChartScale, 0.1);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].PtName, "");
  EXPECT_TRUE(points[1].PtLive);
  EXPECT_EQ(points[1].PtEPSG, 4326);

  // A count the file cannot back is capped, a negative one reads as none.
  ini.WriteString("POINTS", "Number of Points", "-5");
  ReadProjectKeys(ini, points);
  EXPECT_TRUE(points.empty());
  ini.WriteString("POINTS", "Number of Points", "99999999999");
  ReadProjectKeys(ini, points);
  EXPECT_TRUE(points.empty());  // beyond a 32-bit integer: unreadable, the default 0
}
