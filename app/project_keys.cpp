/*
 * Writes the program's state and the target points into an ini file as text and reads them back.
 * Both directions go through small typed helpers, and the key texts in WriteProjectKeys and
 * ReadProjectKeys must match letter for letter, since a key that is not found quietly gives its
 * default. The stored number of points decides how many point keys are read. The caller owns the
 * ini object and the points.
 */
#include "app/project_keys.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <optional>

#include "foundation/ini_file.h"
#include "foundation/number_text.h"
#include "styling/style_value_texts.h"

namespace {

const std::string kMain = kProjectMainSection;
const std::string kPoints = "POINTS";

// Number 3 with field "PtLat84" gives "Point No 3 PtLat84".
std::string PointKey(std::size_t number, const char* field) {
  return "Point No " + std::to_string(number) + " " + field;
}

void WriteInt(TGIS_IniFile& ini, const std::string& section, const std::string& key, int value) {
  ini.WriteString(section, key, std::to_string(value));
}

void WriteFloat(TGIS_IniFile& ini, const std::string& section, const std::string& key,
                double value) {
  // The shortest text that reads back to the same double: a position saved and reopened is the
  // position that was saved, to the last bit.
  ini.WriteString(section, key, GisFloatToText(value));
}

std::optional<std::string> Value(TGIS_IniFile& ini, const std::string& section,
                                 const std::string& key) {
  // A value that cannot be a stored one tells a missing key from an empty value.
  static const std::string kMissing = "\n";
  std::string text = ini.ReadString(section, key, kMissing);
  if (text == kMissing) return std::nullopt;
  return text;
}

// Parses in 64 bits and then checks the range, so 3000000000 gives the fallback instead of
// wrapping to a negative number.
int ReadInt(TGIS_IniFile& ini, const std::string& section, const std::string& key, int fallback) {
  const auto text = Value(ini, section, key);
  if (!text) return fallback;
  const auto value = foundation::TryTextToInt64(*text);
  if (!value || *value < INT_MIN || *value > INT_MAX) return fallback;
  return static_cast<int>(*value);
}

double ReadFloat(TGIS_IniFile& ini, const std::string& section, const std::string& key,
                 double fallback) {
  const auto text = Value(ini, section, key);
  if (!text) return fallback;
  // A text such as "52,5" that is refused here gets a second try with the comma.
  if (auto value = foundation::TryTextToFloat(*text, '.')) return *value;
  if (auto value = foundation::TryTextToFloat(*text, ',')) return *value;
  return fallback;
}

}  // namespace

// Only the last extension counts: "a/trip.qzrgp" passes, while an empty path or a file named just
// ".qzrgp" has no extension and fails.
bool IsProjectPath(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // std::toupper is undefined for negative values other than EOF, so the bytes of non-ASCII
  // letters go in as unsigned char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return extension == kProjectExtension;
}

void WriteProjectKeys(TGIS_IniFile& ini, ProjectKeyWriter writer, const ProjectKeys& keys,
                      const std::vector<tPointObj>& points) {
  // Closing writes the centre without the formats, NewProject the formats without the centre, and
  // SaveProject both. A key left out here keeps whatever value the file already holds.
  const bool withFormats =
      writer == ProjectKeyWriter::NewProject || writer == ProjectKeyWriter::SaveProject;
  const bool withCentre =
      writer == ProjectKeyWriter::Closing || writer == ProjectKeyWriter::SaveProject;

  WriteInt(ini, kMain, "Geographical EPSG", keys.GeogEPSG);
  WriteInt(ini, kMain, "Projected EPSG", keys.ProjEPSG);
  WriteInt(ini, kMain, "Chart EPSG", keys.ChartEPSG);
  if (withFormats) {
    WriteInt(ini, kMain, "Degree Format", keys.DegFormat);
    WriteInt(ini, kMain, "Distance Format", keys.DistFormat);
    WriteInt(ini, kMain, "Numeric Precision", keys.NumPrecision);
  }
  WriteFloat(ini, kMain, "Chart Scale", keys.ChartScale);
  WriteFloat(ini, kMain, "Input Lat", keys.InputLat);
  WriteFloat(ini, kMain, "Input Lon", keys.InputLon);
  WriteFloat(ini, kMain, "Input Ht", keys.InputHt);
  WriteFloat(ini, kMain, "Input East", keys.InputEast);
  WriteFloat(ini, kMain, "Input North", keys.InputNorth);
  if (withCentre) {
    WriteFloat(ini, kMain, "Chart Centre X", keys.ChartCentre.X);
    WriteFloat(ini, kMain, "Chart Centre Y", keys.ChartCentre.Y);
  }

  // This number hides leftovers from the reader: when 5 points shrink to 3, the keys of points 4
  // and 5 stay in the file but are not read.
  WriteInt(ini, kPoints, "Number of Points", static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    const tPointObj& point = points[i];
    // The keys count from 1, the vector from 0; the reading loop starts at 1 to match.
    const std::size_t number = i + 1;
    ini.WriteString(kPoints, PointKey(number, "Name"), point.PtName);
    ini.WriteString(kPoints, PointKey(number, "CS"), point.PtCS);
    WriteFloat(ini, kPoints, PointKey(number, "PtLat84"), point.PtLat84);
    WriteFloat(ini, kPoints, PointKey(number, "PtLon84"), point.PtLon84);
    WriteFloat(ini, kPoints, PointKey(number, "PtHt84"), point.PtHt84);
    WriteInt(ini, kPoints, PointKey(number, "PtEPSG"), point.PtEPSG);
    WriteInt(ini, kPoints, PointKey(number, "PtLive"), point.PtLive ? 1 : 0);
  }
}

// Each fallback is the member's own initial value, so the defaults live in ProjectKeys alone. The
// three format members keep theirs, as they are not read here.
ProjectKeys ReadProjectKeys(TGIS_IniFile& ini, std::vector<tPointObj>& points) {
  ProjectKeys keys;
  keys.GeogEPSG = ReadInt(ini, kMain, "Geographical EPSG", keys.GeogEPSG);
  keys.ProjEPSG = ReadInt(ini, kMain, "Projected EPSG", keys.ProjEPSG);
  keys.ChartEPSG = ReadInt(ini, kMain, "Chart EPSG", keys.ChartEPSG);
  keys.ChartScale = ReadFloat(ini, kMain, "Chart Scale", keys.ChartScale);
  keys.InputLat = ReadFloat(ini, kMain, "Input Lat", keys.InputLat);
  keys.InputLon = ReadFloat(ini, kMain, "Input Lon", keys.InputLon);
  keys.InputHt = ReadFloat(ini, kMain, "Input Ht", keys.InputHt);
  keys.InputEast = ReadFloat(ini, kMain, "Input East", keys.InputEast);
  keys.InputNorth = ReadFloat(ini, kMain, "Input North", keys.InputNorth);
  keys.ChartCentre.X = ReadFloat(ini, kMain, "Chart Centre X", keys.ChartCentre.X);
  keys.ChartCentre.Y = ReadFloat(ini, kMain, "Chart Centre Y", keys.ChartCentre.Y);

  // The points read replace those passed in; they are not added to them.
  points.clear();
  // A count of -5 reads no points, and one of 2000000000 stops at kMaxPoints, so a damaged number
  // cannot start an endless loop.
  const int count = std::clamp(ReadInt(ini, kPoints, "Number of Points", 0), 0, kMaxPoints);
  for (int i = 1; i <= count; ++i) {
    const auto number = static_cast<std::size_t>(i);
    tPointObj point;
    // A point with missing keys is still added, under the name "NULL" and at 0, 0, so the points
    // after it keep their places.
    point.PtName = ini.ReadString(kPoints, PointKey(number, "Name"), "NULL");
    point.PtCS = ini.ReadString(kPoints, PointKey(number, "CS"), "NULL");
    point.PtLat84 = ReadFloat(ini, kPoints, PointKey(number, "PtLat84"), 0);
    point.PtLon84 = ReadFloat(ini, kPoints, PointKey(number, "PtLon84"), 0);
    point.PtHt84 = ReadFloat(ini, kPoints, PointKey(number, "PtHt84"), 0);
    // 4326 is the EPSG code of WGS 84 latitude and longitude.
    point.PtEPSG = ReadInt(ini, kPoints, PointKey(number, "PtEPSG"), 4326);
    // A missing key counts as drawn, and so does any number but 0.
    point.PtLive = ReadInt(ini, kPoints, PointKey(number, "PtLive"), 1) != 0;
    points.push_back(std::move(point));
  }
  return keys;
}
