// A SQLite table (made by the test through Qt SQL) whose columns say by their declared types what
// their values are: padded CHAR keys, dates and decimals kept as text or whole numbers, bytes in
// a code page.
#include <gtest/gtest.h>

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <string>
#include <vector>

#include "foundation/db_field.h"
#include "foundation/variant_convert.h"
#include "platform/dataset/sql/sql_data_set.h"
#include "shapes/shape.h"
#include "tests/vector/memory_layer.h"
#include "vector/data_set_table.h"

namespace {

using vector_test::AddPoint;
using vector_test::MemoryLayer;

constexpr const char* kConnection = "declared_types_test";
constexpr double kMarch5th2024 = 45356;  // days since 1899-12-30

class SqlDeclaredTypes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", kConnection);
    database.setDatabaseName(":memory:");
    ASSERT_TRUE(database.open());
    QSqlQuery sql(database);
    ASSERT_TRUE(sql.exec(
        "CREATE TABLE ports (id SMALLINT, big BIGINT, name CHAR(8), town CHAR(10), opened DATE, "
        "depth DECIMAL(6,2), berths NUMERIC(6,2), ratio REAL, note VARCHAR(20), stamp TIMESTAMP, "
        "active BOOLEAN)"));
    ASSERT_TRUE(sql.prepare("INSERT INTO ports VALUES (?, ?, ?, ?, ?, ?, ?, 0.5, ?, ?, ?)"));
    struct Row {
      int id;
      const char* name;  // padded as a CHAR column of a legacy table holds it
      const char* town;  // bytes in code page 1250, padded
      const char* opened;
      QVariant depth;
      int berths;
    };
    const Row rows[] = {{1, "Hel     ", "Hel       ", "2024-03-05", 12.25, 3},
                        {2, "Puck    ", "Gda\xF1sk    ", "1999-12-31", QVariant(), 4},
                        {4, "Gdynia  ", "\xA3\xF3\x64\x9F      ", "2000-01-01", 7, 5}};
    for (const Row& row : rows) {
      sql.bindValue(0, row.id);
      sql.bindValue(1, 123456789012LL * row.id);
      sql.bindValue(2, QString::fromLatin1(row.name));
      sql.bindValue(3, QByteArray(row.town));
      sql.bindValue(4, QString::fromLatin1(row.opened));
      sql.bindValue(5, row.depth);
      sql.bindValue(6, row.berths);
      sql.bindValue(7, QStringLiteral("kept  "));
      sql.bindValue(8, QStringLiteral("2024-03-05 06:00:00"));
      sql.bindValue(9, row.id % 2);
      ASSERT_TRUE(sql.exec());
    }
  }
  static void TearDownTestSuite() { QSqlDatabase::removeDatabase(kConnection); }
};

TEST_F(SqlDeclaredTypes, ColumnsMapToFieldKindsWithWidthScaleAndValue) {
  platform::SqlDataSet ports{kConnection, "SELECT * FROM ports ORDER BY id"};
  ports.Open();
  struct Case {
    const char* field;
    std::int32_t kind, size;           // GisDbFieldKind
    std::int32_t declaredSize, scale;  // the data field's own
    TGIS_Variant value;                // of the first record, read with code pages 1250 to 1252
  };
  const Case cases[] = {
      {"id", 3, 0, 0, 0, std::int64_t{1}},
      {"big", 3, 0, 0, 0, std::int64_t{123456789012}},
      {"name", 1, 8, 8, 0, std::string("Hel")},
      {"town", 1, 10, 10, 0, std::string("Hel")},
      {"opened", 11, 0, 0, 0, TGIS_VarDate{kMarch5th2024}},
      {"depth", 6, 0, 6, 2, 12.25},
      {"berths", 6, 0, 6, 2, 3.0},
      {"ratio", 6, 0, 0, 0, 0.5},
      {"note", 1, 20, 20, 0, std::string("kept  ")},
      {"stamp", 11, 0, 0, 0, TGIS_VarDate{kMarch5th2024 + 0.25}},
      {"active", 5, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    const platform::DataField& field = ports.FieldByName(c.field);
    std::int32_t kind = -1;
    std::int32_t size = -1;
    GisDbFieldKind(field, kind, size);
    EXPECT_EQ(kind, c.kind) << c.field;
    EXPECT_EQ(size, c.size) << c.field;
    EXPECT_EQ(field.Size(), c.declaredSize) << c.field;
    EXPECT_EQ(field.Scale(), c.scale) << c.field;
    const TGIS_Variant value = GisDbFieldToVariant(field, 1250, 1252);
    EXPECT_EQ(GisVarKind(value), GisVarKind(c.value)) << c.field;
    EXPECT_TRUE(GisVarEquals(value, c.value)) << c.field << ": " << GisVarToStrOrEmpty(value);
  }
  // The next records: a Null decimal, a decimal of two places holding a whole number, and a
  // town in code page 1250.
  ports.Next();
  EXPECT_TRUE(GisDbFieldToVariant(ports.FieldByName("depth"), 1250, 1252).IsNull());
  EXPECT_EQ(GisVarToStrOrEmpty(GisDbFieldToVariant(ports.FieldByName("town"), 1250, 1252)), "Gdańsk");
  ports.Next();
  EXPECT_TRUE(GisVarEquals(GisDbFieldToVariant(ports.FieldByName("depth"), 1250, 1252), 7.0));
  EXPECT_EQ(GisVarToStrOrEmpty(GisDbFieldToVariant(ports.FieldByName("town"), 1250, 1252)), "Łódź");
}

// Shapes with the keys of the table in the shape's own text (UTF-8, unpadded).
class SqlKeyJoin : public SqlDeclaredTypes {
 protected:
  void SetUp() override {
    layer.AddField("NAME", gisFieldTypeString, 10, 0);
    layer.AddField("TOWN", gisFieldTypeString, 10, 0);
    const char* keys[][2] = {{"Gdynia", "Gdańsk"}, {"Hel", "Hel"}, {"Puck", "Łódź"}, {"Rewa", "Rewa"}};
    for (const auto& key : keys) {
      TGIS_Shape* shape = AddPoint(layer, 1, 1);
      shape->SetField("NAME", key[0]);
      shape->SetField("TOWN", key[1]);
      shapes.push_back(shape);
    }
  }
  std::vector<std::string> JoinedIds() {
    std::vector<std::string> ids;
    for (TGIS_Shape* shape : shapes) ids.push_back(GisVarToStrOrEmpty(shape->GetField("db.id")));
    return ids;
  }
  MemoryLayer layer;
  std::vector<TGIS_Shape*> shapes;
};

TEST_F(SqlKeyJoin, PaddedCodePageAndPseudoFieldKeysJoin) {
  struct Case {
    const char* statement;
    const char* primary;
    const char* foreign;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"SELECT * FROM ports ORDER BY name", "NAME", "name", {"4", "1", "2", ""}},
      // Blob order of the 1250 bytes is the order of their decoded texts here.
      {"SELECT * FROM ports ORDER BY town", "TOWN", "town", {"2", "1", "4", ""}},
      // Uids 1 to 4 against ids 1, 2, 4.
      {"SELECT * FROM ports ORDER BY id", "GIS_UID", "id", {"1", "2", "", "4"}},
  };
  for (const Case& c : cases) {
    platform::SqlDataSet ports{kConnection, c.statement};
    ports.Open();
    vector::DataSetTable table{ports};
    layer.SetJoinPrimary(c.primary);
    layer.SetJoinForeign(c.foreign);
    layer.SetJoinCodePage(1250);
    layer.SetJoinDB(&table);
    EXPECT_EQ(JoinedIds(), c.ids) << c.primary;
    layer.SetJoinDB(nullptr);
  }
}

TEST_F(SqlKeyJoin, SettingTheTableAgainStartsItsScanAgain) {
  platform::SqlDataSet ports{kConnection, "SELECT * FROM ports ORDER BY name"};
  ports.Open();
  vector::DataSetTable table{ports};
  layer.SetJoinPrimary("NAME");
  layer.SetJoinForeign("name");
  layer.SetJoinDB(&table);
  EXPECT_EQ(GisVarToStrOrEmpty(shapes[0]->GetField("db.id")), "4");
  // The caller walks the data set to its end, then gives it to the layer again.
  while (!ports.Eof()) ports.Next();
  layer.SetJoinDB(&table);
  EXPECT_EQ(GisVarToStrOrEmpty(shapes[1]->GetField("db.id")), "1");
  // A changed code page of the table is read from its first record as well.
  while (!ports.Eof()) ports.Next();
  layer.SetJoinCodePage(1250);
  EXPECT_EQ(GisVarToStrOrEmpty(shapes[2]->GetField("db.id")), "2");
}

}  // namespace
