// A vector layer joined to a database table through Qt SQL (SQLite made by the test).
#include <gtest/gtest.h>

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/variant_convert.h"
#include "platform/dataset/sql/sql_data_set.h"
#include "shapes/shape.h"
#include "tests/support/sweep_seed.h"
#include "tests/vector/memory_layer.h"
#include "vector/data_set_table.h"

namespace {

using vector_test::AddPoint;
using vector_test::MemoryLayer;

constexpr const char* kConnection = "join_test";

// Ports by id (sorted as a merge join likes it): a decimal with two places, one without, a
// padded name kept as bytes in code page 1250, a Null depth.
class SqlJoin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", kConnection);
    database.setDatabaseName(":memory:");
    ASSERT_TRUE(database.open());
    QSqlQuery sql(database);
    ASSERT_TRUE(sql.exec("CREATE TABLE ports (id INTEGER, name CHAR(12), town VARCHAR(20), "
                         "depth NUMERIC(6,2), berths NUMERIC(6,0))"));
    ASSERT_TRUE(sql.prepare("INSERT INTO ports VALUES (?, ?, ?, ?, ?)"));
    struct Row {
      int id;
      const char* name;
      const char* town;
      QVariant depth;
    };
    const Row rows[] = {{1, "\xA3\xF3\x64\x9F      ", "Łódź", 12.25},
                        {2, "Gdynia      ", "Gdynia", QVariant()},
                        {3, "Hel         ", "Hel", 4.5},
                        {5, "Puck        ", "Puck", 2.75}};
    for (const Row& row : rows) {
      sql.bindValue(0, row.id);
      sql.bindValue(1, QByteArray(row.name));
      sql.bindValue(2, QString::fromUtf8(row.town));
      sql.bindValue(3, row.depth);
      sql.bindValue(4, row.id * 10);
      ASSERT_TRUE(sql.exec());
    }
  }
  static void TearDownTestSuite() { QSqlDatabase::removeDatabase(kConnection); }

  void SetUp() override {
    ports.Open();
    layer.AddField("PORT_ID", gisFieldTypeNumber, 5, 0);
    for (int key : {1, 2, 4, 5, 2}) {
      TGIS_Shape* shape = AddPoint(layer, key, key);
      shape->SetField("PORT_ID", key);
      shapes.push_back(shape);
    }
    layer.SetJoinPrimary("PORT_ID");
    layer.SetJoinForeign("id");
    layer.SetJoinCodePage(1250);
    layer.SetJoinDB(&table);
  }

  platform::SqlDataSet ports{kConnection, "SELECT * FROM ports ORDER BY id"};
  vector::DataSetTable table{ports};
  MemoryLayer layer;
  std::vector<TGIS_Shape*> shapes;
};

TEST_F(SqlJoin, DataSetGivesFieldsByNameAndWalksTheRecords) {
  ASSERT_TRUE(ports.Active());
  EXPECT_EQ(ports.FieldCount(), 5);
  EXPECT_EQ(ports.FindField("DEPTH"), &ports.Field(3));
  EXPECT_EQ(ports.FindField("harbour"), nullptr);
  EXPECT_THROW(ports.FieldByName("harbour"), platform::EDataSetError);
  int records = 0;
  for (ports.First(); !ports.Eof(); ports.Next()) ++records;
  EXPECT_EQ(records, 4);
  EXPECT_THROW(ports.FieldByName("id").Value(), platform::EDataSetError);
  ports.First();
  EXPECT_EQ(std::get<std::int64_t>(ports.FieldByName("id").Value()), 1);

  platform::SqlDataSet broken{kConnection, "SELECT * FROM nowhere"};
  EXPECT_THROW(broken.Open(), platform::EDataSetError);
  EXPECT_FALSE(broken.Active());
  EXPECT_TRUE(broken.Eof());
}

TEST_F(SqlJoin, JoinedFieldsReadByNameWithAndWithoutPrefix) {
  struct Expected {
    const char* name;  // 8-bit, padded, code page 1250
    const char* town;  // decoded by the driver
    const char* depth;
    const char* berths;
  };
  const Expected expected[] = {{"Łódź", "Łódź", "12.25", "10"},
                               {"Gdynia", "Gdynia", "", "20"},
                               {"", "", "", ""},  // key 4 is not in the table
                               {"Puck", "Puck", "2.75", "50"},
                               {"Gdynia", "Gdynia", "", "20"}};  // a key behind the last one
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    for (const std::string prefix : {"", "db."}) {
      EXPECT_EQ(GisVarToStrOrEmpty(shapes[i]->GetField(prefix + "name")), expected[i].name) << i;
      EXPECT_EQ(GisVarToStrOrEmpty(shapes[i]->GetField(prefix + "TOWN")), expected[i].town) << i;
      EXPECT_EQ(GisVarToStrOrEmpty(shapes[i]->GetField(prefix + "depth")), expected[i].depth) << i;
      EXPECT_EQ(GisVarToStrOrEmpty(shapes[i]->GetField(prefix + "berths")), expected[i].berths) << i;
    }
  }
  // The Null depth reads as Null, a missing key as no value.
  EXPECT_TRUE(shapes[1]->GetFieldEx("depth").IsNull());
  EXPECT_TRUE(shapes[2]->GetFieldEx("depth").IsEmpty());
  EXPECT_TRUE(shapes[0]->GetField("harbour").IsEmpty());
}

// Counts the steps a join takes through a data set.
class CountingDataSet : public platform::DataSet {
 public:
  explicit CountingDataSet(platform::DataSet& _inner) : FInner(_inner) {}
  bool Active() const override { return FInner.Active(); }
  std::int32_t FieldCount() const override { return FInner.FieldCount(); }
  const platform::DataField& Field(std::int32_t _index) const override { return FInner.Field(_index); }
  void First() override {
    ++firsts;
    FInner.First();
  }
  void Next() override {
    ++nexts;
    FInner.Next();
  }
  bool Eof() const override { return FInner.Eof(); }
  int firsts = 0;
  int nexts = 0;

 private:
  platform::DataSet& FInner;
};

TEST_F(SqlJoin, AscendingKeysMoveForwardOnceAndASmallerKeyStartsAgain) {
  CountingDataSet counted(ports);
  vector::DataSetTable merge(counted);
  // Table 1, 2, 3, 5: keys 1, 2, 4 (missing: stops on 5), 5 take three steps in all.
  for (auto [key, found] : {std::pair{1, true}, {2, true}, {4, false}, {5, true}})
    EXPECT_EQ(merge.Locate(0, key, 1250, 1252), found) << key;
  EXPECT_EQ(counted.nexts, 3);
  EXPECT_EQ(counted.firsts, 0);
  EXPECT_EQ(GisVarToStrOrEmpty(merge.JoinedValue(1, 1250, 1252)), "Puck");
  // A key behind the last one goes back to the first record.
  EXPECT_TRUE(merge.Locate(0, 2, 1250, 1252));
  EXPECT_EQ(counted.firsts, 1);
  EXPECT_EQ(GisVarToStrOrEmpty(merge.JoinedValue(2, 1250, 1252)), "Gdynia");
  // No key, no search.
  EXPECT_FALSE(merge.Locate(0, TGIS_VarNull{}, 1250, 1252));
}

TEST_F(SqlJoin, AClosedDataSetTurnsTheJoinOff) {
  EXPECT_EQ(GisVarToStrOrEmpty(shapes[0]->GetField("town")), "Łódź");
  ports.Close();
  EXPECT_TRUE(shapes[1]->GetField("town").IsEmpty());
  ports.Open();
  EXPECT_TRUE(shapes[3]->GetField("town").IsEmpty());
  layer.SetJoinDB(&table);
  EXPECT_EQ(GisVarToStrOrEmpty(shapes[3]->GetField("town")), "Puck");
}

TEST_F(SqlJoin, QueriesSelectShapesByJoinedFields) {
  std::vector<int> found;
  for (TGIS_Shape* shape = layer.FindFirst(layer.Extent(), "depth > 3 AND db.name <> 'Gdynia'",
                                            nullptr, "");
       shape; shape = layer.FindNext())
    found.push_back(static_cast<int>(shape->Uid()));
  EXPECT_EQ(found, (std::vector<int>{1}));
}

}  // namespace

namespace {

// The keys as a text, each drawn from a few letters of both cases, digits, "_" and a blank, so
// that case and punctuation decide many orders.
std::string RandomKey(std::mt19937& _random) {
  static constexpr char kLetters[] = "aAbB_0 zZ";
  std::uniform_int_distribution<int> length(1, 4);
  std::uniform_int_distribution<int> letter(0, static_cast<int>(sizeof kLetters) - 2);
  std::string key;
  for (int n = length(_random); n > 0; --n) key += kLetters[letter(_random)];
  return key;
}

}  // namespace

// Text keys joined through a table in SQLite's own ORDER BY order give what SQLite's own LEFT
// JOIN gives, shape by shape: letter case and punctuation sort as the database sorts them.
TEST(SqlJoinSweep, TextKeysJoinAsTheDatabaseJoinsThem) {
  constexpr const char* kSweepConnection = "join_sweep";
  {
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", kSweepConnection);
    database.setDatabaseName(":memory:");
    ASSERT_TRUE(database.open());
  }
  std::mt19937 random(SweepSeed());
  // The fixed cases first: "road_1" sorts before "roads" in the database, after it upper-cased.
  std::vector<std::vector<std::string>> tables{{"road_1", "roads", "A", "a", "B", "_"}};
  std::vector<std::vector<std::string>> keysOf{{"roads", "a", "A", "road_1", "b", "_", "x"}};
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> rows;
    for (int i = 0; i < 30; ++i) rows.push_back(RandomKey(random));
    std::vector<std::string> keys;
    for (int i = 0; i < 60; ++i) keys.push_back(RandomKey(random));
    tables.push_back(rows);
    keysOf.push_back(keys);
  }
  for (std::size_t round = 0; round < tables.size(); ++round) {
    QSqlDatabase database = QSqlDatabase::database(kSweepConnection);
    QSqlQuery sql(database);
    ASSERT_TRUE(sql.exec("DROP TABLE IF EXISTS t"));
    ASSERT_TRUE(sql.exec("DROP TABLE IF EXISTS s"));
    ASSERT_TRUE(sql.exec("CREATE TABLE t (k TEXT, v INTEGER)"));
    ASSERT_TRUE(sql.exec("CREATE TABLE s (uid INTEGER, k TEXT)"));
    ASSERT_TRUE(sql.prepare("INSERT INTO t VALUES (?, ?)"));
    // Each key once, so that the database's answer is one value.
    std::vector<std::string> unique;
    for (const std::string& key : tables[round])
      if (std::find(unique.begin(), unique.end(), key) == unique.end()) unique.push_back(key);
    for (std::size_t i = 0; i < unique.size(); ++i) {
      sql.bindValue(0, QString::fromStdString(unique[i]));
      sql.bindValue(1, static_cast<int>(i + 1));
      ASSERT_TRUE(sql.exec());
    }
    MemoryLayer layer;
    layer.AddField("KEY", gisFieldTypeString, 10, 0);
    ASSERT_TRUE(sql.prepare("INSERT INTO s VALUES (?, ?)"));
    for (const std::string& key : keysOf[round]) {
      TGIS_Shape* shape = AddPoint(layer, 0, 0);
      shape->SetField("KEY", key);
      sql.bindValue(0, static_cast<int>(shape->Uid()));
      sql.bindValue(1, QString::fromStdString(key));
      ASSERT_TRUE(sql.exec());
    }
    platform::SqlDataSet rows{kSweepConnection, "SELECT * FROM t ORDER BY k"};
    rows.Open();
    vector::DataSetTable table{rows};
    layer.SetJoinPrimary("KEY");
    layer.SetJoinForeign("k");
    layer.SetJoinDB(&table);
    ASSERT_TRUE(sql.exec("SELECT s.uid, t.v FROM s LEFT JOIN t ON s.k = t.k ORDER BY s.uid"));
    int missed = 0;
    while (sql.next()) {
      const TGIS_Shape* shape = layer.GetShape(sql.value(0).toLongLong());
      ASSERT_NE(shape, nullptr);
      const std::string expected = sql.value(1).isNull() ? "" : sql.value(1).toString().toStdString();
      const std::string joined =
          GisVarToStrOrEmpty(const_cast<TGIS_Shape*>(shape)->GetField("v"));
      if (joined != expected) ++missed;
      EXPECT_EQ(joined, expected) << "round " << round << ", key [" << GisVarToStrOrEmpty(
                                         const_cast<TGIS_Shape*>(shape)->GetField("KEY"))
                                  << "]";
    }
    EXPECT_EQ(missed, 0) << "round " << round;
    layer.SetJoinDB(nullptr);
  }
  QSqlDatabase::removeDatabase(kSweepConnection);
}
