/*
 * Checks the texts behind SQL statements: date macros expanded into literals, identifiers renamed
 * or searched for, and the dialect tables that supply type names, quotes and date patterns. A
 * dialect is fetched as one text and split into name=value lines, which serve both for looking up
 * values and as the patterns of the macros. Results that depend on the clock are compared by shape
 * only. One test puts a dialect file beside the program and removes it again, as the lookup reads
 * from the disk too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/conversion_error.h"
#include "foundation/exception.h"
#include "foundation/name_value_lines.h"
#include "foundation/silent_abort.h"
#include "foundation/sql_date_macros.h"
#include "foundation/sql_dialect.h"
#include "foundation/sql_identifiers.h"
#include "foundation/text_lines.h"

namespace {

// The text with every digit written as 9.
std::string Shape(std::string text) {
  for (char& c : text)
    if (c >= '0' && c <= '9') c = '9';
  return text;
}

std::vector<std::string> DialectLines(const std::string& name) {
  return foundation::SplitTextLines(GisSqlDialect(name));
}

TEST(SqlDateMacros, WritesLiteralsInTheDialectsPatterns) {
  const std::vector<std::string> jet = DialectLines("MSJET");
  // With no patterns given, the macros fall back to forms such as 2020-03-05 and 14:07:09.045.
  const std::vector<std::string> none;
  struct Case {
    const std::vector<std::string>* formats;
    std::string sql;
    std::string expected;
  };
  // Parts left out take their lowest value: $date(2020) becomes 2020-01-01 and $time(14, 7) gets
  // zero seconds. Milliseconds are a number, not a fraction, so 45 is written as 045. Text in
  // single quotes, double quotes or brackets is copied as it stands, macros included.
  const std::vector<Case> cases = {
      {&jet, "d = $date(2020,3,5)", "d = #03/05/2020#"},
      {&jet, "$time(14, 7)", "#14:07:00.000#"},
      {&none, "$datetime(2020,3,5,14,7,9,45)", "2020-03-05 14:07:09.045"},
      {&none, "$date(2020)", "2020-01-01"},
      {&none, "$date( \"2020\" , 2 )", "2020-02-01"},
      {&none, "'$date(2020,1,1)' \"$date(1,1,1)\" [$now]",
       "'$date(2020,1,1)' \"$date(1,1,1)\" [$now]"},
      {&none, "'it''s $now'", "'it''s $now'"},
      {&none, "a$date(2020) b", "a$date(2020) b"},  // "$" inside a name is part of it
      {&none, "[$date(2020,2,30)]x", "[$date(2020,2,30)]x"},
      {&none, "x$date(2020,2,30)y", "x$date(2020,2,30)y"},
      {&none, "($date(2020,2,30))", "()"},   // no such day: nothing
      {&none, "($date(2020,1,1,1))", "()"},  // too many arguments: nothing
      {&none, "$date", ""},                  // no argument list: nothing
      {&none, "$time(25)", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GisExpandSqlDateMacros(c.sql, *c.formats), c.expected) << c.sql;
}

TEST(SqlDateMacros, NowAndTodayFollowTheClock) {
  EXPECT_EQ(Shape(GisExpandSqlDateMacros("$today ", {})), "9999-99-99 ");
  // $now is written with the $datetime pattern and takes no arguments, so the "(x)" after it stays
  // in the text.
  EXPECT_EQ(Shape(GisExpandSqlDateMacros("$now (x)", {"$datetime=yyyyMMddHHmmss"})),
            "99999999999999 (x)");
}

TEST(SqlDateMacros, UnknownMacrosAbortAndBadArgumentsRaise) {
  EXPECT_THROW(GisExpandSqlDateMacros("$tomorrow", {}), EAbort);
  // A known macro followed by something other than "(" aborts, whereas "$date" at the very end of
  // the text gives nothing.
  EXPECT_THROW(GisExpandSqlDateMacros("$date 2020", {}), EAbort);
  EXPECT_THROW(GisExpandSqlDateMacros("$date(x)", {}), EConvertError);
  EXPECT_THROW(GisExpandSqlDateMacros("$date()", {}), EConvertError);  // the list holds ")"
}

TEST(SqlIdentifiers, RenameAndReferencesSeeOnlyPlainNames) {
  EXPECT_EQ(GisSqlRenameIdentifier("A = 'A'", "a", "B"), "B = 'A'");
  // Of the six places with an "a", only the first and the last are renamed: quoted, bracketed and
  // dotted names stay, and A1 is a different name.
  EXPECT_EQ(GisSqlRenameIdentifier("a+\"a\"*[a]-a.b-A1-a", "A", "x"), "x+\"a\"*[a]-a.b-A1-x");
  // The doubled quote does not close the literal, so the "a" before the real closing quote is left
  // alone.
  EXPECT_EQ(GisSqlRenameIdentifier("'it''s a' a", "a", "b"), "'it''s a' b");
  EXPECT_FALSE(GisSqlReferencesAny("\"A\" = 1", "A"));
  // The names to look for come one to a line and match without regard to case.
  EXPECT_TRUE(GisSqlReferencesAny("x > 1 AND road = 'a'", "name\nROAD"));
  // The "e5" inside the number 1e5 is no name, and neither is a word inside a literal.
  EXPECT_FALSE(GisSqlReferencesAny("1e5 + 'road'", "road\ne5"));
}

TEST(SqlDialect, BuiltInTablesHoldTheirTellingValues) {
  struct Case {
    std::string dialect;
    std::string key;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"postgresql", "ENGINE", "POSTGRESQL"},
      {"POSTGRESQL", "XMIN", "_xmin"},
      {"POSTGRESQL", "MAX_NAMELENGTH", "63"},
      {"MSJET", "$date", "#MM/dd/yyyy#"},
      {"MSJET", "QUOTE LEFT", "["},
      {"MSJET", "MAX_TEXTLENGTH", "255"},
      {"MSSQL", "COUNTER", "INTEGER IDENTITY(1,1)"},
      {"MYSQL", "QUOTE RIGHT", "`"},
      {"ORACLE", "INTEGER", "NUMERIC(9,0)"},
      {"ORACLE", ":CELL", "empty_blob()"},
      {"ORACLE", "ALTER", "MODIFY"},
      {"ORACLE", "UID", "FUID"},
      {"SQLITE", "LOGICAL", "BOOL"},
      {"DB2", "_IDX_", "_"},
      {"DB2", "VARCHAR_LEN", "SET DATA TYPE"},
      {"INTERBASE", "DROP COLUMN", "DROP"},
      {"INTERBASE", "ENGINEOPTIONS", "4"},
      {"SYBASE", "$datetime", "'yyyy/MM/dd HH:mm:ss.fff'"},
      {"INTERSYSTEMS", "$time", "#HH:mm:ss.fff#"},
      {"BLACKFISHSQL", "BLOB", "VARBINARY"},
  };
  // Both lookups are covered: the dialect by name, in lower case too, and the key within its
  // lines.
  for (const Case& c : cases)
    EXPECT_EQ(foundation::ValueOfName(DialectLines(c.dialect), c.key), c.value)
        << c.dialect << " " << c.key;
  // The tables are all of one length, so a line lost from or added to a single dialect shows up
  // here.
  for (const char* name :
       {"MSJET", "MSSQL", "MSSQLCE", "INTERBASE", "MYSQL", "DB2", "ORACLE", "INFORMIX", "ADVANTAGE",
        "SAPDB", "POSTGRESQL", "BLACKFISHSQL", "SQLITE", "SYBASE", "INTERSYSTEMS"})
    EXPECT_EQ(DialectLines(name).size(), 37u) << name;
}

TEST(SqlDialect, DialectFileBesideTheProgramComesFirst) {
  // The test program's own folder stands for the program's; the name is the process's own, so
  // that runs of the executable beside each other do not remove each other's file.
  const std::string name = "CORVAXA_TEST_DIALECT_" + std::to_string(::getpid());
  const std::string path = std::string(CORVAXA_BINARY_DIR) + "/" + name;
  {
    std::ofstream(path, std::ios::binary) << "ENGINE=CUSTOM\r\nQUOTE LEFT=<";
  }
  // The file's text comes back unchanged, with its CR LF and without a line end added after the
  // last line.
  EXPECT_EQ(GisSqlDialect(name), "ENGINE=CUSTOM\r\nQUOTE LEFT=<");
  // Only the name part is looked for, wherever the text points.
  EXPECT_EQ(GisSqlDialect("/nowhere/../" + name), "ENGINE=CUSTOM\r\nQUOTE LEFT=<");
  std::remove(path.c_str());
  // With the file gone the same name is unknown again, so its text was not kept from the earlier
  // calls.
  EXPECT_THROW(GisSqlDialect(name), EGIS_Exception);
}

TEST(SqlDialect, UnknownDialectRaises) {
  try {
    GisSqlDialect("FOXPRO");
    // Reached only when nothing was thrown; it also leaves the test at once.
    FAIL();
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.Message(), "0146 Unsupported dialect FOXPRO");
  }
  // A path in the name reaches no file outside the dialect folders.
  EXPECT_THROW(GisSqlDialect("/etc/hostname"), EGIS_Exception);
}

}  // namespace
