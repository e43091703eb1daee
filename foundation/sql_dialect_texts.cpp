/*
 * Holds the built-in SQL dialects and writes one out as name=value lines on request. A table has
 * one row per engine with the values that vary widely; the composer adds those that are the same
 * everywhere or differ for a single engine, and joins them in one fixed key order. The lookup
 * upper-cases the requested name, finds its row and composes the text afresh on each call. The
 * table is constant, so no call affects another.
 */
#include <array>
#include <string>

#include "foundation/sql_dialect.h"
#include "foundation/text_case.h"

namespace {

// What sets one dialect apart; the text of each is composed from it in one key order.
struct DialectValues {
  const char* Engine;
  const char* QuoteLeft;
  const char* QuoteRight;
  const char* MaxNameLength;
  // Only MSJET and INTERSYSTEMS give one, 255; for the others the line is written as
  // MAX_TEXTLENGTH= with no value.
  const char* MaxTextLength;
  const char* EngineOptions;
  // The three literal patterns, written under $date, $time and $datetime; the column type for
  // dates is DateType.
  const char* Date;
  const char* Time;
  const char* DateTime;
  // MODIFY for MYSQL, ORACLE and INFORMIX, plain ALTER for INTERBASE, ALTER COLUMN for the rest.
  const char* Alter;
  const char* Logical;
  const char* Blob;
  const char* Clob;
  // Type of a self-numbering column where the row has one; INTERBASE, DB2 and ORACLE repeat their
  // plain Integer type here.
  const char* Counter;
  // FUID instead of UID for ORACLE, ADVANTAGE and SAPDB.
  const char* Uid;
  const char* Integer;
  const char* BigInt;
  const char* Double;
  const char* DateType;
  // One value serves three keys; only ORACLE sets it, to empty_blob().
  const char* Geometry;  // :WKB_GEOMETRY, :GEOMETRY and :CELL
};

// The single quotes are part of the pattern, so Compose writes $date='yyyy-MM-dd'.
constexpr const char* kIsoDate = "'yyyy-MM-dd'";
constexpr const char* kIsoTime = "'HH:mm:ss.fff'";
constexpr const char* kIsoDateTime = "'yyyy-MM-dd HH:mm:ss.fff'";
// Month first, between # signs; the MSJET and INTERSYSTEMS rows use these.
constexpr const char* kJetDate = "#MM/dd/yyyy#";
constexpr const char* kJetTime = "#HH:mm:ss.fff#";
constexpr const char* kJetDateTime = "#MM/dd/yyyy HH:mm:ss.fff#";

// Rows are positional and every field is a string pointer, so two swapped values still compile.
// The size must match the number of rows: a larger one leaves a row of null pointers, and
// BuiltInSqlDialect would compare the name with a null Engine.
constexpr std::array<DialectValues, 15> kDialects = {{
    {"MSJET",   "[",          "]",      "64",         "255",
     "0",       kJetDate,     kJetTime, kJetDateTime, "ALTER COLUMN",
     "CHAR(1)", "LONGBINARY", "MEMO",   "COUNTER",    "UID",
     "INTEGER", "DOUBLE",     "DOUBLE", "DATETIME",   ""},
    {"MSSQL",      "[",
     "]",          "64",
     "",           "0",
     kIsoDate,     kIsoTime,
     kIsoDateTime, "ALTER COLUMN",
     "CHAR(1)",    "IMAGE",
     "TEXT",       "INTEGER IDENTITY(1,1)",
     "UID",        "INTEGER",
     "BIGINT",     "FLOAT",
     "DATETIME",   ""},
    {"MSSQLCE",    "[",
     "]",          "64",
     "",           "0",
     kIsoDate,     kIsoTime,
     kIsoDateTime, "ALTER COLUMN",
     "CHAR(1)",    "IMAGE",
     "NTEXT",      "INTEGER IDENTITY(1,1)",
     "UID",        "INTEGER",
     "BIGINT",     "FLOAT",
     "DATETIME",   ""},
    {"INTERBASE",
     "\"",
     "\"",
     "32",
     "",
     "4",
     kIsoDate,
     kIsoTime,
     kIsoDateTime,
     "ALTER",
     "CHAR(1)",
     "BLOB",
     "BLOB SUB_TYPE TEXT",
     "INTEGER",
     "UID",
     "INTEGER",
     "NUMERIC(18,0)",
     "DOUBLE PRECISION",
     "TIMESTAMP",
     ""},
    {"MYSQL",      "`",
     "`",          "64",
     "",           "0",
     kIsoDate,     kIsoTime,
     kIsoDateTime, "MODIFY",
     "CHAR(1)",    "MEDIUMBLOB",
     "LONGTEXT",   "INTEGER AUTO_INCREMENT",
     "UID",        "INTEGER",
     "BIGINT",     "DOUBLE",
     "DATETIME",   ""},
    {"DB2",    "\"",         "\"",           "18",      "",           "0",    kIsoDate,
     kIsoTime, kIsoDateTime, "ALTER COLUMN", "CHAR(1)", "BLOB(50 K)", "CLOB", "INTEGER",
     "UID",    "INTEGER",    "BIGINT",       "DOUBLE",  "TIMESTAMP",  ""},
    {"ORACLE",
     "\"",
     "\"",
     "30",
     "",
     "1",
     kIsoDate,
     kIsoTime,
     kIsoDateTime,
     "MODIFY",
     "CHAR(1)",
     "BLOB",
     "CLOB",
     "NUMERIC(9,0)",
     "FUID",
     "NUMERIC(9,0)",
     "NUMERIC(18,0)",
     "DOUBLE PRECISION",
     "DATE",
     "empty_blob()"},
    {"INFORMIX",
     "\"",
     "\"",
     "18",
     "",
     "0",
     kIsoDate,
     kIsoTime,
     kIsoDateTime,
     "MODIFY",
     "CHAR(1)",
     "BYTE",
     "TEXT",
     "SERIAL",
     "UID",
     "INTEGER",
     "INT8",
     "FLOAT",
     "DATETIME YEAR TO FRACTION",
     ""},
    {"ADVANTAGE", "\"",         "\"",           "32",      "",          "0",    kIsoDate,
     kIsoTime,    kIsoDateTime, "ALTER COLUMN", "CHAR(1)", "BLOB",      "MEMO", "AUTOINC",
     "FUID",      "INTEGER",    "INTEGER",      "DOUBLE",  "TIMESTAMP", ""},
    {"SAPDB",
     "\"",
     "\"",
     "32",
     "",
     "0",
     kIsoDate,
     kIsoTime,
     kIsoDateTime,
     "ALTER COLUMN",
     "CHAR(1)",
     "LONG BYTE",
     "LONG",
     "SERIAL",
     "FUID",
     "INTEGER",
     "FIXED(18,0)",
     "DOUBLE PRECISION",
     "TIMESTAMP",
     ""},
    {"POSTGRESQL", "\"",     "\"",         "63",           "",        "0",
     kIsoDate,     kIsoTime, kIsoDateTime, "ALTER COLUMN", "CHAR(1)", "BYTEA",
     "TEXT",       "SERIAL", "UID",        "INTEGER",      "BIGINT",  "DOUBLE PRECISION",
     "TIMESTAMP",  ""},
    {"BLACKFISHSQL",
     "\"",
     "\"",
     "32",
     "",
     "4",
     kIsoDate,
     kIsoTime,
     kIsoDateTime,
     "ALTER COLUMN",
     "CHAR(1)",
     "VARBINARY",
     "LONGVARCHAR",
     "INTEGER AUTOINCREMENT",
     "UID",
     "INTEGER",
     "BIGINT",
     "DOUBLE",
     "TIMESTAMP",
     ""},
    {"SQLITE",     "\"",
     "\"",         "32",
     "",           "0",
     kIsoDate,     kIsoTime,
     kIsoDateTime, "ALTER COLUMN",
     "BOOL",       "BLOB",
     "TEXT",       "INTEGER PRIMARY KEY AUTOINCREMENT",
     "UID",        "INTEGER",
     "BIGINT",     "DOUBLE",
     "DATETIME",   ""},
    {"SYBASE",
     "\"",
     "\"",
     "29",
     "",
     "0",
     "'yyyy/MM/dd'",
     kIsoTime,
     "'yyyy/MM/dd HH:mm:ss.fff'",
     "ALTER COLUMN",
     "CHAR(1)",
     "LONG BINARY",
     "LONG VARCHAR",
     "INTEGER IDENTITY",
     "UID",
     "INTEGER",
     "BIGINT",
     "DOUBLE",
     "DATETIME",
     ""},
    {"INTERSYSTEMS", "\"",
     "\"",           "64",
     "255",          "0",
     kJetDate,       kJetTime,
     kJetDateTime,   "ALTER COLUMN",
     "CHAR(1)",      "IMAGE",
     "LONGVARCHAR",  "INTEGER IDENTITY",
     "UID",          "INTEGER",
     "BIGINT",       "DOUBLE",
     "TIMESTAMP",    ""},
}};

std::string Compose(const DialectValues& _d) {
  // A std::string makes the comparisons below test characters rather than pointer values.
  const std::string engine = _d.Engine;
  const bool postgres = engine == "POSTGRESQL";
  const bool db2 = engine == "DB2";
  const bool interbase = engine == "INTERBASE";
  // Values that are equal for all engines, or differ for just one, are written here rather than in
  // the table. PostgreSQL has system columns xmin and xmax, names a table cannot declare; _xmin
  // and _xmax avoid the clash. An empty value still yields its line, as in VARCHAR_LEN= for MSSQL,
  // so every dialect has the same keys in the same order.
  const std::pair<const char*, std::string> lines[] = {
      {"ENGINE", _d.Engine},
      {"ALTER", _d.Alter},
      {"VARCHAR_LEN", db2 ? "SET DATA TYPE" : ""},
      {"VARCHAR_TYPE", postgres ? "TYPE" : ""},
      {"VARCHAR", "VARCHAR"},
      {"VARCHAR(2048)", std::string("VARCHAR(2048)")},
      {"BIGINT", _d.BigInt},
      {"INTEGER", _d.Integer},
      {"SMALLINT", "SMALLINT"},
      {"BYTE", "SMALLINT"},
      {"DOUBLE", _d.Double},
      {"DATE", _d.DateType},
      {"LOGICAL", _d.Logical},
      {"BLOB", _d.Blob},
      {"CLOB", _d.Clob},
      {"COUNTER", _d.Counter},
      {"UID", _d.Uid},
      {"AS", "AS"},
      {"DESC", "DESC"},
      {"DESC_IB", interbase ? "DESC" : ""},
      {"DROP COLUMN", interbase ? "DROP" : "DROP COLUMN"},
      {"_IDX_", db2 ? "_" : "_IDX_"},
      {"XMIN", postgres ? "_xmin" : "XMIN"},
      {"XMAX", postgres ? "_xmax" : "XMAX"},
      {"YMIN", postgres ? "_ymin" : "YMIN"},
      {"YMAX", postgres ? "_ymax" : "YMAX"},
      {":WKB_GEOMETRY", _d.Geometry},
      {":GEOMETRY", _d.Geometry},
      {":CELL", _d.Geometry},
      {"MAX_NAMELENGTH", _d.MaxNameLength},
      {"MAX_TEXTLENGTH", _d.MaxTextLength},
      {"QUOTE LEFT", _d.QuoteLeft},
      {"QUOTE RIGHT", _d.QuoteRight},
      {"ENGINEOPTIONS", _d.EngineOptions},
      {"$date", _d.Date},
      {"$time", _d.Time},
      {"$datetime", _d.DateTime},
  };
  std::string text;
  for (const auto& [key, value] : lines) {
    // The break goes between lines, not after the last: DB2 starts with ENGINE=DB2, then
    // ALTER=ALTER COLUMN, then VARCHAR_LEN=SET DATA TYPE.
    if (!text.empty()) text += "\r\n";
    text += std::string(key) + "=" + value;
  }
  return text;
}

}  // namespace

namespace foundation {

std::string BuiltInSqlDialect(std::string_view _dialectName) {
  // Engine names in the table must be upper case to be found: mysql becomes MYSQL and matches that
  // row. The whole name counts, so MSSQL does not pick MSSQLCE.
  const std::string name = UnicodeUpperCase(_dialectName);
  for (const DialectValues& d : kDialects)
    if (name == d.Engine) return Compose(d);
  // Composed texts begin with ENGINE=, so an empty result can only mean an unknown name;
  // GisSqlDialect raises on it.
  return {};
}

}  // namespace foundation
