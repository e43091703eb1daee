// dBASE tables written from a field list and read back: structure, the text forms of values,
// the hidden placeholder column, appending and the end marker.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/vector/shp/dbf_field_table.h"
#include "formats/vector/shp/dbf_file.h"
#include "formats/vector/shp/dbf_value_text.h"
#include "foundation/variant_convert.h"
#include "tests/formats/shp_test_support.h"

namespace {

void addField(shp::FieldTable& fields, const std::string& name, TGIS_FieldType type, int width,
              int decimal) {
  fields.AddFieldInternal(name, type, width, decimal);
  fields.Field(fields.FieldCount() - 1).SetExportName(name);
}

// A value too wide for its column gives up decimals before it gives up the value; it counts as
// rounded only where digits other than zeros went.
TEST(DbfValueText, NumbersFitTheirColumns) {
  struct Case {
    TGIS_Variant value;
    int size;
    int decimal;
    const char* text;  // null: too wide for the column
    bool rounded;
  };
  const Case cases[] = {
      {12.345, 6, 2, " 12.35", false},
      {123456.0, 6, 2, "123456", false},
      {-123456.0, 6, 2, nullptr, false},
      {12345.678, 6, 2, " 12346", true},
      {123456, 4, 0, nullptr, false},
      {-123456, 4, 0, nullptr, false},
      {-999, 4, 0, "-999", false},
      {-42, 5, 0, "  -42", false},
      {TGIS_VarNull{}, 3, 0, "   ", false},
      {TGIS_Variant(), 4, 1, " 0.0", false},
      {"abc", 4, 1, " 0.0", false},
      {"2.5", 5, 2, " 2.50", false},
      {true, 4, 1, "-1.0", false},
      // OGR's columns and the values they hold.
      {-3.5e12, 20, 6, "-3500000000000.00000", false},
      {99999999999999.5, 20, 6, "99999999999999.50000", false},
      {1.25e-13, 24, 15, "       0.000000000000125", false},
      {5e-06, 33, 6, "                         0.000005", false},
      {1e20, 20, 6, nullptr, false},
      // A carry into a new digit: the column's own decimals were zeros.
      {9.9996, 5, 3, "10.00", false},
      {1234567.123456, 12, 6, "1234567.1235", true},
  };
  for (const Case& c : cases) {
    const std::optional<shp::DbfNumber> number = shp::DbfNumberText(c.value, c.size, c.decimal);
    EXPECT_EQ(number.has_value(), c.text != nullptr) << GisVarToStrOrEmpty(c.value);
    if (number && c.text) {
      EXPECT_EQ(number->Text, c.text);
      EXPECT_EQ(number->Rounded, c.rounded) << c.text;
    }
  }
}

TEST(DbfValueText, FloatsInExponentForm) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {123.456789012345, "1.23456789012345E+02"},
      {-123.456789012345, "-1.2345678901234E+02"},
      {0, "0.00000000000000E+00"},
      {1e-99, "1.00000000000000E-99"},
      // Three exponent digits keep the magnitude and give up a decimal.
      {1e-150, "1.0000000000000E-150"},
      {1e150, "1.0000000000000E+150"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shp::DbfFloatText(c.value), c.text) << c.value;
    EXPECT_EQ(std::string(c.text).size(), 20u);
  }
}

TEST(DbfTableWriting, WrittenTableReadsBack) {
  const auto dir = shp_test::ScratchDir("dbf_write");
  const std::string path = (dir / "t.dbf").string();
  shp::FieldTable fields;
  fields.SetCodePage(1250);
  addField(fields, "NAME_OF_TWELVE", gisFieldTypeString, 300, 0);
  addField(fields, "amount", gisFieldTypeNumber, 6, 5);
  addField(fields, "COUNT", gisFieldTypeNumber, 25, 0);
  addField(fields, "RATIO", gisFieldTypeFloat, 8, 2);
  addField(fields, "OK", gisFieldTypeBoolean, 3, 0);
  addField(fields, "WHEN", gisFieldTypeDate, 3, 0);
  addField(fields, "GONE", gisFieldTypeString, 5, 0);
  fields.Field(6).SetDeleted(true);
  const std::vector<std::map<std::string, TGIS_Variant>> rows = {
      {{"NAME_OF_TWELVE", "\u017e\u00e1k"}, {"amount", -123456.5}, {"COUNT", 7}, {"RATIO", 0.25},
       {"OK", true}, {"WHEN", TGIS_VarDate{45351.5}}},
      {{"NAME_OF_TWELVE", TGIS_VarNull{}}, {"amount", TGIS_VarNull{}}, {"COUNT", 123456789012LL},
       {"RATIO", TGIS_VarNull{}}, {"OK", "n"}, {"WHEN", TGIS_VarNull{}}},
  };
  {
    TGIS_FileDBF table(path, fields, gisStreamCreate);
    table.WriteHeader();
    table.WriteStructure();
    table.WriteHeader();
    for (const auto& row : rows)
      table.AddRecord([&](const std::string& name) {
        const auto it = row.find(name);
        return it == row.end() ? TGIS_Variant() : it->second;
      });
    EXPECT_EQ(table.NumbersTooWide(), 1);
    EXPECT_EQ(table.NumbersRounded(), 0);
    table.WriteHeader();
  }
  // Widths and decimals brought to what the columns hold; a number column keeps its width.
  EXPECT_EQ(fields.Field(0).NewWidth(), 254);
  EXPECT_EQ(fields.Field(1).NewDecimal(), 4);
  EXPECT_EQ(fields.Field(2).NewWidth(), 25);
  EXPECT_EQ(fields.Field(3).NewWidth(), 20);

  const auto bytes = shp_test::ReadBytes(path);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[29], 0xC8);
  EXPECT_EQ(std::string(bytes.begin() + 32, bytes.begin() + 43), std::string("NAME_OF_TWE"));
  EXPECT_EQ(bytes.back(), 26);

  shp::FieldTable read;
  TGIS_FileDBF table(path, read);
  ASSERT_EQ(read.FieldCount(), 6);
  EXPECT_EQ(read.CodePage(), 1250);
  EXPECT_EQ(read.Field(1).Name(), "AMOUNT");
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(table.Header().HeaderSize + 2 * table.Header().RecordSize + 1));
  EXPECT_EQ(GisVarToStrOrEmpty(table.GetField(1, "NAME_OF_TWE", -1)), "\u017e\u00e1k");
  EXPECT_TRUE(table.GetField(1, "AMOUNT", -1).IsNull());  // too wide: written missing
  EXPECT_EQ(GisVarToInt64(table.GetField(1, "COUNT", -1)), 7);
  EXPECT_EQ(GisVarToDoubleOrZero(table.GetField(1, "RATIO", -1)), 0.25);
  EXPECT_TRUE(GisVarToBoolean(table.GetField(1, "OK", -1)));
  EXPECT_EQ(GisVarToDoubleOrZero(table.GetField(1, "WHEN", -1)), 45351);
  EXPECT_EQ(GisVarToStrOrEmpty(table.GetField(2, "NAME_OF_TWE", -1)), "");
  EXPECT_TRUE(table.GetField(2, "AMOUNT", -1).IsNull());
  EXPECT_EQ(GisVarToInt64(table.GetField(2, "COUNT", -1)), 123456789012LL);
  EXPECT_TRUE(table.GetField(2, "RATIO", -1).IsNull());
  EXPECT_FALSE(GisVarToBoolean(table.GetField(2, "OK", -1)));
  EXPECT_TRUE(table.GetField(2, "WHEN", -1).IsNull());
}

// A layer without fields gets no column: its rows hold their deletion flags alone, as other
// writers leave them, where a placeholder column would show as a field in every other reader.
TEST(DbfTableWriting, LayerWithoutFieldsGetsNoColumn) {
  const auto dir = shp_test::ScratchDir("dbf_no_fields");
  const std::string path = (dir / "t.dbf").string();
  shp::FieldTable fields;
  fields.SetCodePage(65001);
  {
    TGIS_FileDBF table(path, fields, gisStreamCreate);
    table.WriteHeader();
    table.WriteStructure();
    table.WriteHeader();
  }
  auto bytes = shp_test::ReadBytes(path);
  // Header, the terminator and the end marker straight after it.
  ASSERT_EQ(bytes.size(), 32u + 2u);
  EXPECT_EQ(bytes[29], 0);  // UTF-8 has no language-driver byte
  EXPECT_EQ(bytes[32], 13);
  EXPECT_EQ(bytes[33], 26);
  {
    // Appended rows start where the last row ended, over the old end marker.
    shp::FieldTable appendFields;
    TGIS_FileDBF table(path, appendFields, gisStreamAppend);
    table.ReadHeader(false);
    table.AddRecord([](const std::string&) { return TGIS_Variant(); });
    table.AddRecord([](const std::string&) { return TGIS_Variant(); });
    table.WriteHeader();
  }
  bytes = shp_test::ReadBytes(path);
  EXPECT_EQ(std::string(bytes.begin() + 33, bytes.end()), "  \x1a");
  shp::FieldTable read;
  TGIS_FileDBF table(path, read);
  EXPECT_EQ(table.RecordsCount(), 2);
  EXPECT_EQ(table.Header().RecordSize, 1);
  EXPECT_EQ(read.FieldCount(), 0);
}

TEST(DbfTableWriting, CopiedRowsFollowTheTargetFields) {
  const auto dir = shp_test::ScratchDir("dbf_copy");
  shp::FieldTable source;
  addField(source, "A", gisFieldTypeString, 3, 0);
  addField(source, "B", gisFieldTypeNumber, 4, 0);
  {
    TGIS_FileDBF table((dir / "s.dbf").string(), source, gisStreamCreate);
    table.WriteHeader();
    table.WriteStructure();
    for (int i = 1; i <= 3; ++i)
      table.AddRecord([&](const std::string& name) { return name == "A" ? TGIS_Variant("r" + std::to_string(i)) : TGIS_Variant(i * 10); });
    table.WriteHeader();
  }
  shp::FieldTable read;
  TGIS_FileDBF from((dir / "s.dbf").string(), read);
  shp::FieldTable target;
  addField(target, "B", gisFieldTypeNumber, 5, 1);
  addField(target, "C", gisFieldTypeString, 2, 0);
  {
    TGIS_FileDBF to((dir / "t.dbf").string(), target, gisStreamCreate);
    from.CopyHeader(to);
    to.WriteHeader();
    to.WriteStructure();
    to.WriteHeader();
    from.CopyRecords(&to, &target);
  }
  shp::FieldTable copied;
  TGIS_FileDBF table((dir / "t.dbf").string(), copied);
  ASSERT_EQ(table.RecordsCount(), 3);
  for (int uid = 1; uid <= 3; ++uid) {
    EXPECT_EQ(GisVarToDoubleOrZero(table.GetField(uid, "B", -1)), uid * 10);
    EXPECT_EQ(GisVarToStrOrEmpty(table.GetField(uid, "C", -1)), "");
  }
}

}  // namespace
