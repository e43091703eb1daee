/*
 * Turns a layer path into database connection values and tells which kind of storage they name.
 * The path has its aliases resolved and is then split into lines; if those hold no storage value,
 * the path may be read as a file instead, and the lines come from its layer section. Each line is
 * alias-resolved last, just before the list goes to the caller. The functions that return a single
 * value call the list-returning ones and look the name up in the result.
 */
#include "foundation/sql_connection.h"

#include <array>
#include <string_view>

#include "foundation/alias_list.h"
#include "foundation/ini_file.h"
#include "foundation/name_value_lines.h"
#include "foundation/paths.h"
#include "foundation/style_value_text.h"
#include "foundation/text_case.h"
#include "foundation/text_lines.h"
#include "foundation/text_utils.h"

namespace {

constexpr char kLayerSection[] = "Halvorix Layer";

// A value made of blanks alone comes back empty, so the checks below treat it as not set.
std::string TrimmedValue(const std::vector<std::string>& _lines, std::string_view _name) {
  return std::string(foundation::TrimBlanks(foundation::ValueOfName(_lines, _name)));
}

int32_t KindOfKeys(const std::vector<std::string>& _lines) {
  // The order is the precedence: lines that set both ADO and Sqlite give gisSqlStorageAdo.
  static constexpr std::array<std::pair<const char*, int32_t>, 6> kKeys = {{
      {"ADO", gisSqlStorageAdo},
      {"DriverName", gisSqlStorageDbExpress},
      {"Sqlite", gisSqlStorageSqlite},
      {"ADONET", gisSqlStorageAdoNet},
      {"OCI", gisSqlStorageOci},
      {"LIBPQ", gisSqlStorageLibpq},
  }};
  for (const auto& [key, kind] : kKeys)
    if (!TrimmedValue(_lines, key).empty()) return kind;
  return gisSqlStorageNone;
}

bool IsLayerDefinitionFile(const std::string& _path) {
  // Lower-casing lets ROADS.QZRLS match too.
  const std::string ext = foundation::UnicodeLowerCase(GisExtractExt(_path));
  return ext == ".qzrls" || ext == ".qzrps";
}

std::vector<std::string> LayerSection(const std::string& _absolutePath) {
  std::vector<std::string> lines;
  TGIS_IniFile(_absolutePath).ReadSectionValues(kLayerSection, lines);
  return lines;
}

void ResolveLines(std::vector<std::string>& _lines) {
  const TGIS_AliasList& aliases = GisAliasList();
  for (std::string& line : _lines) line = aliases.Resolve(line);
}

}  // namespace

namespace foundation {

std::vector<std::string> SqlConnectionLines(const std::string& _text) {
  return SplitTextLines(GisTextToString(_text, ""));
}

bool HasSqlStorage(const std::vector<std::string>& _lines) {
  return !TrimmedValue(_lines, "Storage").empty();
}

}  // namespace foundation

int32_t GisSqlStorageKind(const std::string& _path, std::vector<std::string>& _list) {
  const std::string resolved = GisAliasList().Resolve(_path);
  std::vector<std::string> lines = foundation::SqlConnectionLines(resolved);
  int32_t kind = gisSqlStorageNone;
  if (foundation::HasSqlStorage(lines)) {
    kind = KindOfKeys(lines);
  } else if (IsLayerDefinitionFile(resolved)) {
    const std::string absolute = GisAbsolutePath("", resolved);
    if (GisFileExistsNoRaise(absolute)) {
      lines = LayerSection(absolute);
      kind = KindOfKeys(lines);
    } else {
      // Here lines still holds the split path, and that is what _list receives.
      kind = gisSqlStorageAdo;
    }
  }
  // Runs after the kind is chosen, so KindOfKeys sees the values before this per-line pass changes
  // them.
  ResolveLines(lines);
  _list = std::move(lines);
  return kind;
}

int32_t GisSqlConnectionValue(const std::string& _path, const std::string& _name,
                              std::string& _value) {
  std::vector<std::string> lines;
  const int32_t kind = GisSqlStorageKind(_path, lines);
  _value = TrimmedValue(lines, _name);
  return kind;
}

void GisLayerDefinitionParams(const std::string& _path, std::vector<std::string>& _list) {
  const std::string resolved = GisAliasList().Resolve(_path);
  std::vector<std::string> lines = foundation::SqlConnectionLines(resolved);
  if (!foundation::HasSqlStorage(lines)) {
    const std::string absolute = GisAbsolutePath("", resolved);
    if (!GisFileExistsNoRaise(absolute)) return;
    lines = LayerSection(absolute);
  }
  ResolveLines(lines);
  _list = std::move(lines);
}

std::string GisLayerDefinitionValue(const std::string& _path, const std::string& _name) {
  std::vector<std::string> lines;
  // A missing file leaves lines empty, so the lookup then runs on an empty list.
  GisLayerDefinitionParams(_path, lines);
  return TrimmedValue(lines, _name);
}
