#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A layer's path may name a database instead of a file: an SQL connection text (name=value lines,
// "\n" standing for a line break in a one-line text) whose "Storage" key is set, or a
// layer-definition file (".qzrls" for vector layers, ".qzrps" for pixel stores) holding such
// lines in its section "Halvorix Layer". Names of the lines are compared without regard to case.

// Storage kinds, decided by the first of these keys with a non-empty value.
inline constexpr int32_t gisSqlStorageNone = 0;
inline constexpr int32_t gisSqlStorageAdo = 1;        // "ADO"
inline constexpr int32_t gisSqlStorageDbExpress = 2;  // "DriverName"
inline constexpr int32_t gisSqlStorageSqlite = 3;     // "Sqlite"
inline constexpr int32_t gisSqlStorageAdoNet = 4;     // "ADONET"
inline constexpr int32_t gisSqlStorageOci = 5;        // "OCI"
inline constexpr int32_t gisSqlStorageLibpq = 6;      // "LIBPQ"

// The storage kind of a path, and in `_list` its connection values (every line alias-resolved):
// - a connection text with a "Storage" value: its lines; the kind from its keys;
// - else a ".qzrls" or ".qzrps" path: the values of the file's layer section, the kind from its
//   keys whatever "Storage" says; a missing file gives kind ADO;
// - else kind none, and the lines of the path itself.
int32_t GisSqlStorageKind(const std::string& _path, std::vector<std::string>& _list);

// The storage kind of the path, and in `_value` the trimmed value of `_name` among its connection
// values.
int32_t GisSqlConnectionValue(const std::string& _path, const std::string& _name,
                              std::string& _value);

// `_list` becomes the lines of a connection text with a "Storage" value, else the values of the
// layer section of the existing file the path names; a missing file leaves `_list` as it was.
// Every line put into `_list` is alias-resolved.
void GisLayerDefinitionParams(const std::string& _path, std::vector<std::string>& _list);

// The trimmed value of `_name` among GisLayerDefinitionParams of the path.
std::string GisLayerDefinitionValue(const std::string& _path, const std::string& _name);

namespace foundation {

// The name=value lines of a connection text, "\n" read as a line break.
std::vector<std::string> SqlConnectionLines(const std::string& _text);
// True when the lines hold a non-blank "Storage" value, which makes them a connection text.
bool HasSqlStorage(const std::vector<std::string>& _lines);

}  // namespace foundation
