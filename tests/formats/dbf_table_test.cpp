// dBASE tables built byte by byte: structure, values of every type, code pages and damaged
// headers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "formats/vector/shp/cpg_code_page.h"
#include "formats/vector/shp/dbf_field_table.h"
#include "formats/vector/shp/dbf_file.h"
#include "foundation/code_page.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "tests/formats/shp_test_support.h"

namespace {

using shp_test::ByteWriter;
using shp_test::Column;
using shp_test::MakeTable;

// Stores the bytes under the given name in the scratch directory and returns the path for the
// table to open. Loops pass the same name again and again, so each pass relies on its write
// replacing the table before it.
std::string writeTable(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const auto path = shp_test::ScratchDir("dbf") / name;
  shp_test::WriteBytes(path, bytes);
  return path.string();
}

TEST(DbfTable, StructureNamesAndTypes) {
  // Names are compared without regard to case, so "name" collides with "NAME" and becomes
  // "name01", and the third becomes "NAME02". A name already 11 characters long has its last two
  // replaced instead of growing: the second "LONGNAME_10" turns into "LONGNAME_01".
  const auto path = writeTable("names.dbf",
                               MakeTable({{"NAME", 'C', 4, 0},
                                          {"name", 'N', 3, 0},
                                          {"NAME", 'F', 5, 2},
                                          {"LONGNAME_10", 'L', 1, 0},
                                          {"LONGNAME_10", 'D', 8, 0},
                                          {"_DUMMY", 'C', 1, 0}},
                                         {}));
  shp::FieldTable fields;
  TGIS_FileDBF table(path, fields);
  const char* names[] = {"NAME", "name01", "NAME02", "LONGNAME_10", "LONGNAME_01", "_DUMMY"};
  const TGIS_FieldType types[] = {gisFieldTypeString, gisFieldTypeNumber, gisFieldTypeFloat,
                                  gisFieldTypeBoolean, gisFieldTypeDate, gisFieldTypeString};
  ASSERT_EQ(fields.FieldCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(fields.Field(i).Name(), names[i]);
    EXPECT_EQ(fields.Field(i).FieldType(), types[i]) << i;
    EXPECT_TRUE(fields.Field(i).Saved());
    // The _DUMMY column still counts as a field and keeps its index, but comes up marked as
    // deleted.
    EXPECT_EQ(fields.Field(i).Deleted(), i == 5) << i;
  }
  EXPECT_EQ(fields.Field(2).Width(), 5);
  EXPECT_EQ(fields.Field(2).Decimal(), 2);
  EXPECT_EQ(fields.CodePage(), 1252);
  EXPECT_EQ(table.RecordsCount(), 0);
  // With no rows even record 1 is out of range, which gives Empty and not Null.
  EXPECT_TRUE(table.GetField(1, "NAME", -1).IsEmpty());

  // The lower-case "n" belongs here because type letters are matched exactly: "N" is a number
  // column, "n" is refused like an unsupported type.
  for (char letter : {'M', 'B', 'I', 'n'}) {
    const auto memo = writeTable("memo.dbf", MakeTable({{"NOTE", letter, 10, 0}}, {}));
    shp::FieldTable f;
    try {
      TGIS_FileDBF t(memo, f);
      ADD_FAILURE() << letter;
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(std::string(e.Message()), "0011 Wrong or incompatible field type") << letter;
    }
  }
}

TEST(DbfTable, ValuesOfEveryType) {
  // A row is one run of cells without separators, here 6 + 9 + 10 + 8 + 12 + 1 + 8 = 54 bytes. The
  // blanks in each literal are part of the layout: dropping one shifts every later column of that
  // row.
  const auto path = writeTable(
      "values.dbf",
      MakeTable({{"S", 'C', 6, 0},
                 {"I9", 'N', 9, 0},
                 {"I10", 'N', 10, 0},
                 {"R", 'N', 8, 3},
                 {"F", 'F', 12, 0},
                 {"B", 'L', 1, 0},
                 {"D", 'D', 8, 0}},
                 {"caf\xe9  " "      -42" "9876543210" "  -1,250" "  1.5E+002  " "y" "20240229",
                  "      " "*********" "          " "********" "            " "?" "2023    ",
                  "ab    " "     12.5" "        7x" "     abc" "        -0.5" "F" "20230230"}));
  shp::FieldTable fields;
  TGIS_FileDBF table(path, fields);
  ASSERT_EQ(table.RecordsCount(), 3);

  // The byte E9 is decoded through the table's code page, and the blanks that pad the cell to six
  // bytes are cut off.
  EXPECT_EQ(GisVarToStrOrEmpty(table.GetField(1, "S", -1)), "caf\u00e9");
  // The declared width picks the integer type, not the value. Nine characters always fit 32 bits,
  // while ten may not: 9876543210 is above 2147483647, so a column of width 10 gives Int64.
  const TGIS_Variant i9 = table.GetField(1, "I9", -1);
  EXPECT_EQ(i9.Type(), TGIS_VarType::Int32);
  EXPECT_EQ(GisVarToInt64(i9), -42);
  const TGIS_Variant i10 = table.GetField(1, "I10", -1);
  EXPECT_EQ(i10.Type(), TGIS_VarType::Int64);
  EXPECT_EQ(GisVarToInt64(i10), 9876543210);
  // A comma is accepted as the decimal separator: "-1,250" is -1.25, not -1250.
  EXPECT_EQ(GisVarToDoubleOrZero(table.GetField(1, "R", -1)), -1.25);
  EXPECT_EQ(GisVarToDoubleOrZero(table.GetField(1, "F", -1)), 150);
  EXPECT_EQ(table.GetField(1, "B", -1).Type(), TGIS_VarType::Boolean);
  EXPECT_EQ(GisVarToBoolean(table.GetField(1, "B", -1)), true);
  const TGIS_Variant date = table.GetField(1, "D", -1);
  ASSERT_EQ(date.Type(), TGIS_VarType::Date);
  // Dates count as days from 1899-12-30, which is day 0.
  EXPECT_EQ(GisVarToDoubleOrZero(date), 45351);  // 2024-02-29

  // Blank and starred values are Null; a four-digit date is none.
  for (const char* f : {"I9", "I10", "R", "F", "B", "D"})
    EXPECT_TRUE(table.GetField(2, f, -1).IsNull()) << f;
  EXPECT_EQ(GisVarToStrOrEmpty(table.GetField(2, "S", -1)), "");

  // Number text that is no number reads as 0; an invalid date as Null; "F" as false.
  EXPECT_EQ(GisVarToInt64(table.GetField(3, "I9", -1)), 0);
  EXPECT_EQ(GisVarToInt64(table.GetField(3, "I10", -1)), 0);
  EXPECT_EQ(GisVarToDoubleOrZero(table.GetField(3, "R", -1)), 0);
  // An F column keeps its fraction although it declares no decimals.
  EXPECT_EQ(GisVarToDoubleOrZero(table.GetField(3, "F", -1)), -0.5);
  EXPECT_EQ(table.GetField(3, "B", -1).Type(), TGIS_VarType::Boolean);
  EXPECT_EQ(GisVarToBoolean(table.GetField(3, "B", -1)), false);
  EXPECT_TRUE(table.GetField(3, "D", -1).IsNull());

  // By index, and out of range.
  EXPECT_EQ(GisVarToStrOrEmpty(table.GetField(3, "", 0)), "ab");
  // Records count from 1, so with three rows both 0 and 4 are outside. A record or field that does
  // not exist gives Empty, whereas a blank cell in an existing one gives Null; callers can tell
  // the two apart.
  EXPECT_TRUE(table.GetField(0, "S", -1).IsEmpty());
  EXPECT_TRUE(table.GetField(4, "S", -1).IsEmpty());
  EXPECT_TRUE(table.GetField(1, "NOPE", -1).IsEmpty());
  EXPECT_TRUE(table.GetField(1, "", 7).IsEmpty());
}

// Dates as other programs write them, the calendar's first day and GDAL's blank-padded years
// among them, read as OGR reads them.
TEST(DbfTable, DatesOfEveryEraReadAsOgrReadsThem) {
  // The cases around 1899-12-30 matter because that date is day number 0 and the one before it is
  // negative: neither may be mistaken for a missing date. 29 February is taken in 2024 but not in
  // 2023.
  const struct {
    const char* cell;
    const char* text;  // empty: no date
  } cases[] = {{"00010101", "0001-01-01"}, {"   10101", "0001-01-01"},
               {"01000228", "0100-02-28"}, {" 1000228", "0100-02-28"},
               {"18991229", "1899-12-29"}, {"18991230", "1899-12-30"},
               {"20240229", "2024-02-29"}, {"20230229", ""},
               {"        ", ""},           {"00000000", ""}};
  std::vector<std::string> rows;
  for (const auto& c : cases) rows.push_back(std::string(c.cell).substr(0, 8));
  const auto path = writeTable("dates.dbf", MakeTable({{"D", 'D', 8, 0}}, rows));
  shp::FieldTable fields;
  TGIS_FileDBF table(path, fields);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TGIS_Variant value = table.GetField(static_cast<int>(i + 1), "D", -1);
    // Null is mapped to an empty string so that cells without a date compare equal to the empty
    // text of their case.
    EXPECT_EQ(value.IsNull() ? std::string() : foundation::VarToText(value), cases[i].text)
        << "[" << cases[i].cell << "]";
  }
}

// Unlike an N column, where such text reads as 0, an F column raises an exception. It comes from
// GetField and not from opening the table, which is why the table is built outside the try block.
TEST(DbfTable, FloatTextThatIsNoNumberNamesTheField) {
  const auto path = writeTable("badfloat.dbf", MakeTable({{"F", 'F', 4, 0}}, {"abcd"}));
  shp::FieldTable fields;
  TGIS_FileDBF table(path, fields);
  try {
    table.GetField(1, "F", -1);
    ADD_FAILURE();
  } catch (const EGIS_Exception& e) {
    // The first 14 characters hold the error number and the quoted field name.
    EXPECT_EQ(std::string(e.Message()).substr(0, 14), "0051 Field \"F\"");
  }
}

TEST(DbfTable, BinaryValuesOfSharedFieldDescriptions) {
  // Tables of other formats store numbers and dates in binary; their readers set the widths.
  ByteWriter row;
  row.IntLE(-7).Double(2.5).Int16LE(2021).Byte(3).Byte(4).IntLE(43'200'000)
      .Int16LE(1999).Byte(12).Byte(31).IntLE(3'600'000);
  std::string cells(row.bytes.begin(), row.bytes.end());
  const auto path = writeTable("binary.dbf", MakeTable({{"I", 'C', 4, 0}, {"R", 'C', 8, 0},
                                                        {"DT", 'C', 8, 0}, {"PD", 'C', 4, 0},
                                                        {"T", 'C', 4, 0}},
                                                       {cells}));
  shp::FieldTable fields;
  TGIS_FileDBF table(path, fields);
  // PD and T get the same type, decimals and width, yet one must read as a date and the other as a
  // time of day. Taken as year, month and day, the bytes of T, 80 EE 36 00, would have month 54
  // and day 0, which is no date.
  const struct {
    TGIS_FieldType type;
    int decimal;
  } kinds[] = {{gisFieldTypeNumber, 0}, {gisFieldTypeNumber, 2}, {gisFieldTypeDate, 0},
               {gisFieldTypeDate, 0}, {gisFieldTypeDate, 0}};
  for (int i = 0; i < 5; ++i) {
    // The header declared these columns as text. The table works on the same field descriptions
    // the caller holds, so changing them after opening decides how GetField decodes the bytes.
    fields.Field(i).SetFieldType(kinds[i].type);
    fields.Field(i).SetDecimal(kinds[i].decimal);
    fields.Field(i).SetBinary(fields.Field(i).Width());
  }
  EXPECT_EQ(GisVarToInt64(table.GetField(1, "I", -1)), -7);
  EXPECT_EQ(GisVarToDoubleOrZero(table.GetField(1, "R", -1)), 2.5);
  EXPECT_EQ(GisVarToDoubleOrZero(table.GetField(1, "DT", -1)), 44259.5);  // 2021-03-04 12:00
  EXPECT_EQ(GisVarToDoubleOrZero(table.GetField(1, "PD", -1)), 36525);    // 1999-12-31
  EXPECT_DOUBLE_EQ(GisVarToDoubleOrZero(table.GetField(1, "T", -1)), 1.0 / 24);
}

TEST(DbfTable, LanguageDriverAndCodePageFile) {
  struct Case {
    std::uint8_t driver;
    int codePage;
  };
  // A driver byte of 0x00 and the unrecognised 0x99 both give code page 0, which leaves the choice
  // to the process setting.
  for (const Case c : {Case{0x57, 1252}, Case{0x03, 1252}, Case{0xC9, 1251}, Case{0x26, 866},
                       Case{0x13, 932}, Case{0x00, 0}, Case{0x99, 0}}) {
    const auto path = writeTable("driver.dbf", MakeTable({{"S", 'C', 1, 0}}, {}, c.driver));
    shp::FieldTable fields;
    TGIS_FileDBF table(path, fields);
    EXPECT_EQ(fields.CodePage(), c.codePage) << int(c.driver);
  }
  // Text in code page 0 follows the process's setting.
  const auto path = writeTable("cp0.dbf", MakeTable({{"S", 'C', 1, 0}}, {"\xe9"}, 0));
  shp::FieldTable fields;
  TGIS_FileDBF table(path, fields);
  // The setting is changed after the table was opened and still takes effect, so text is decoded
  // when it is read. E9 is U+0439 in code page 1251. The setting is global to the process and is
  // put back to 0 below so that it does not leak into other tests.
  GisSetSystemCodePage(1251);
  EXPECT_EQ(GisVarToStrOrEmpty(table.GetField(1, "S", -1)), "\u0439");
  GisSetSystemCodePage(0);

  const auto dir = shp_test::ScratchDir("cpg");
  struct CpgCase {
    const char* text;
    int codePage;
  };
  // Blanks and line ends around the text are ignored, and encoding names work as well as numbers;
  // 88595 stands for ISO 8859-5, code page 28595. Unknown or empty text returns the caller's
  // fallback, here 77, as does a file that does not exist.
  for (const CpgCase c : {CpgCase{"utf-8\r\n", 65001}, CpgCase{"  1251 ", 1251},
                          CpgCase{"88595", 28595}, CpgCase{"big5", 950}, CpgCase{"klingon", 77},
                          CpgCase{"", 77}}) {
    shp_test::WriteBytes(dir / "a.cpg", std::vector<std::uint8_t>(c.text, c.text + std::string(c.text).size()));
    EXPECT_EQ(shp::ReadCpgCodePage((dir / "a.cpg").string(), 77), c.codePage) << c.text;
  }
  EXPECT_EQ(shp::ReadCpgCodePage((dir / "missing.cpg").string(), 77), 77);
}

TEST(DbfTable, DamagedHeadersAreRefused) {
  const auto good = MakeTable({{"S", 'C', 4, 0}, {"N", 'N', 4, 0}}, {"abcd1234", "efgh5678"});
  struct Case {
    const char* name;
    std::size_t at;
    std::vector<std::uint8_t> bytes;
  };
  // Offsets 4, 8 and 10 hold the row count (32 bits), the header length and the row length (16
  // bits each), lowest byte first. The file has two rows, so a count of 3 runs past its end; a
  // header of 16 bytes is shorter than the fixed 32-byte part; and rows of 5 bytes cannot hold a
  // deletion mark and two cells of 4.
  const Case cases[] = {
      {"rows_past_end", 4, {3, 0, 0, 0}},
      {"negative_rows", 4, {0, 0, 0, 0x80}},
      {"header_past_end", 8, {0xFF, 0x7F}},
      {"header_beyond_32k_past_end", 8, {0x00, 0x80}},
      {"header_short", 8, {0x10, 0}},
      {"row_narrower_than_fields", 10, {5, 0}},
  };
  for (const Case& c : cases) {
    // Each case patches a fresh copy, so exactly one header value is wrong at a time.
    auto bytes = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.at));
    const auto path = writeTable("damaged.dbf", bytes);
    shp::FieldTable fields;
    try {
      TGIS_FileDBF table(path, fields);
      ADD_FAILURE() << c.name;
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(std::string(e.Message()).substr(0, 10), "0084 Layer") << c.name;
    }
  }
  // A file cut inside its header.
  const auto cut = writeTable("cut.dbf", {good.begin(), good.begin() + 20});
  shp::FieldTable fields;
  // Twenty bytes end before the fixed 32-byte part is complete, so not even the header can be read
  // in full.
  EXPECT_THROW(TGIS_FileDBF(cut, fields), EGIS_Exception);
}

// Integer columns hold decimal digits: a hexadecimal text is no number, and a value beyond the
// 64-bit range is kept as floating point instead of becoming 0.
TEST(DbfTable, IntegerColumnsReadDecimalDigitsOnly) {
  // The column is 20 wide to hold the 20 digits of the first value; the shorter ones are padded on
  // the left. The third row is the largest 64-bit integer, and the fourth lies one below the
  // smallest.
  const auto path = writeTable("integers.dbf", MakeTable({{"N", 'N', 20, 0}},
                                                         {"99999999999999999999",
                                                          "                0x10",
                                                          " 9223372036854775807",
                                                          "-9223372036854775809",
                                                          "                 -17"}));
  shp::FieldTable fields;
  TGIS_FileDBF table(path, fields);
  const TGIS_Variant huge = table.GetField(1, "N", -1);
  EXPECT_EQ(huge.Type(), TGIS_VarType::Double);
  EXPECT_DOUBLE_EQ(GisVarToDoubleOrZero(huge), 1e20);
  EXPECT_EQ(GisVarToInt64(table.GetField(2, "N", -1)), 0);
  // Compared as an integer because a detour through double would round 9223372036854775807 up to
  // 2^63.
  EXPECT_EQ(GisVarToInt64(table.GetField(3, "N", -1)), INT64_MAX);
  EXPECT_DOUBLE_EQ(GisVarToDoubleOrZero(table.GetField(4, "N", -1)), -9223372036854775809.0);
  EXPECT_EQ(GisVarToInt64(table.GetField(5, "N", -1)), -17);
}

// Integers some writers put in exponent form are read as their value; one a 32-bit column cannot
// hold reads as empty, and the layer says so.
TEST(DbfTable, IntegerColumnsReadExponentForms) {
  // The width sets the range. In width 9 the value must fit 32 bits: 1e9 does, 3e9 and 1e18 do not
  // and read as Null. In width 18, 1e18 fits 64 bits, 1e20 is kept as floating point, and 1e400
  // exceeds even a double and reads as Null.
  const struct {
    const char* text;
    std::uint8_t width;
    std::optional<double> value;  // nothing: empty
  } cases[] = {
      {"1e5", 9, 100000},        {"-2.5E3", 9, -2500},   {"1e9", 9, 1e9},
      {"1e18", 9, std::nullopt}, {"3e9", 9, std::nullopt}, {"1e18", 18, 1e18},
      {"1e20", 18, 1e20},        {"1.5e-1", 9, 0.15},    {"1e400", 18, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in width " + std::to_string(c.width));
    // Numbers are aligned to the right. The text must not be longer than the width, or this
    // unsigned subtraction would wrap round to a huge length.
    std::string padded(static_cast<std::size_t>(c.width) - std::strlen(c.text), ' ');
    padded += c.text;
    const auto path = writeTable("exponents.dbf", MakeTable({{"N", 'N', c.width, 0}}, {padded}));
    shp::FieldTable fields;
    TGIS_FileDBF table(path, fields);
    const TGIS_Variant v = table.GetField(1, "N", -1);
    if (!c.value) {
      EXPECT_TRUE(v.IsNull());
    } else {
      EXPECT_DOUBLE_EQ(GisVarToDoubleOrZero(v), *c.value);
    }
  }
}

// Header and row lengths are unsigned 16-bit numbers: tables past 32,767 bytes of either are
// valid and were once taken for corrupt.
TEST(DbfTable, HeaderAndRowsBeyond32KBytesAreRead) {
  struct Case {
    const char* name;
    int count;
    std::uint8_t width;
  };
  // The first case exceeds the limit in the header, 1100 descriptors of 32 bytes being 35,200
  // bytes; the second in the row, 140 cells of 254 bytes being 35,560.
  for (const Case c : {Case{"1100 fields", 1100, 1}, Case{"140 wide texts", 140, 254}}) {
    std::vector<Column> columns;
    std::string row;
    for (int i = 0; i < c.count; ++i) {
      columns.push_back({"F" + std::to_string(i), 'C', c.width, 0});
      std::string cell(c.width, ' ');
      // Neighbouring cells start with different letters, so reading one column off gives a wrong
      // value.
      cell[0] = static_cast<char>('a' + i % 26);
      row += cell;
    }
    const auto path = writeTable("wide.dbf", MakeTable(columns, {row, row}));
    shp::FieldTable fields;
    TGIS_FileDBF table(path, fields);
    ASSERT_EQ(fields.FieldCount(), c.count) << c.name;
    EXPECT_EQ(table.RecordsCount(), 2) << c.name;
    const int last = c.count - 1;
    // The last field of the second row lies behind the whole header and a whole row, so a wrong
    // length of either would miss it. Its letter is "h" for field 1099 and "j" for field 139.
    EXPECT_EQ(GisVarToStrOrEmpty(table.GetField(2, "F" + std::to_string(last), -1)),
              std::string(1, static_cast<char>('a' + last % 26)))
        << c.name;
  }
}

}  // namespace
