#pragma once

#include <string>
#include <string_view>

// The SQL dialect tables the database layers shape their statements with: name=value lines, one
// text per dialect, keyed ENGINE, ALTER, VARCHAR_LEN, VARCHAR_TYPE, VARCHAR, VARCHAR(2048),
// BIGINT, INTEGER, SMALLINT, BYTE, DOUBLE, DATE, LOGICAL, BLOB, CLOB, COUNTER, UID, AS, DESC,
// DESC_IB, DROP COLUMN, _IDX_, XMIN, XMAX, YMIN, YMAX, :WKB_GEOMETRY, :GEOMETRY, :CELL,
// MAX_NAMELENGTH, MAX_TEXTLENGTH, QUOTE LEFT, QUOTE RIGHT, ENGINEOPTIONS, $date, $time, $datetime.

// The dialect text of `_dialectName`: a dialect file of that name beside the program or in the
// "SQLDialect" folder of the engine's data folder (GisCommonFilesFolder) when one exists, else
// the built-in text of MSJET, MSSQL, MSSQLCE, INTERBASE, MYSQL, DB2, ORACLE, INFORMIX, ADVANTAGE,
// SAPDB, POSTGRESQL, BLACKFISHSQL, SQLITE, SYBASE or INTERSYSTEMS (any letter case). Only the name
// part of `_dialectName` is looked for, so a dialect name cannot reach files elsewhere. Raises
// EGIS_Exception with GIS_RS_ERR_UNSUPPORTEDDIALECT for any other name.
std::string GisSqlDialect(std::string_view _dialectName);

namespace foundation {

// The built-in text of a dialect (any letter case); empty for a name that has none.
std::string BuiltInSqlDialect(std::string_view _dialectName);

}  // namespace foundation
