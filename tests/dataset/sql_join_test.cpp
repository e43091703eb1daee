// A vector layer joined to a database table through Qt SQL (SQLite made by the test).
#include <gtest/gtest.h>

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <iconv.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/utf8.h"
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
constexpr const char* kSweepConnection = "join_sweep";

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

// One join of a sweep: a table t(k, v) in SQLite's own ORDER BY order, shapes whose layer keys
// stand for the keys of a table s(uid, k) (in the shapes' order, so that the merge goes back
// now and then), and SQLite's LEFT JOIN of s to t as what the layer must find, shape by shape.
struct JoinRound {
  const char* tableColumn;  // the declaration of t.k
  const char* soughtColumn;  // of s.k
  std::vector<QVariant> rows;  // t.k, each once
  std::vector<QVariant> sought;  // s.k
  std::vector<TGIS_Variant> layerKeys;  // the layer's key of each s.k
  TGIS_FieldType keyType = gisFieldTypeString;
  int joinCodePage = 0;
};

// How many shapes found another record (or none) than SQLite's join; each is reported.
int JoinMisses(const JoinRound& _round, const std::string& _name) {
  QSqlQuery sql(QSqlDatabase::database(kSweepConnection));
  EXPECT_TRUE(sql.exec("DROP TABLE IF EXISTS t"));
  EXPECT_TRUE(sql.exec("DROP TABLE IF EXISTS s"));
  EXPECT_TRUE(sql.exec(QString("CREATE TABLE t (%1, v INTEGER)").arg(_round.tableColumn)));
  EXPECT_TRUE(sql.exec(QString("CREATE TABLE s (uid INTEGER, %1)").arg(_round.soughtColumn)));
  EXPECT_TRUE(sql.prepare("INSERT INTO t VALUES (?, ?)"));
  for (std::size_t i = 0; i < _round.rows.size(); ++i) {
    sql.bindValue(0, _round.rows[i]);
    sql.bindValue(1, static_cast<int>(i + 1));
    EXPECT_TRUE(sql.exec());
  }
  MemoryLayer layer;
  layer.AddField("KEY", _round.keyType, 40, 0);
  EXPECT_TRUE(sql.prepare("INSERT INTO s VALUES (?, ?)"));
  for (std::size_t i = 0; i < _round.sought.size(); ++i) {
    TGIS_Shape* shape = AddPoint(layer, 0, 0);
    shape->SetField("KEY", _round.layerKeys[i]);
    sql.bindValue(0, static_cast<int>(shape->Uid()));
    sql.bindValue(1, _round.sought[i]);
    EXPECT_TRUE(sql.exec());
  }
  platform::SqlDataSet rows{kSweepConnection, "SELECT * FROM t ORDER BY k"};
  rows.Open();
  vector::DataSetTable table{rows};
  layer.SetJoinPrimary("KEY");
  layer.SetJoinForeign("k");
  if (_round.joinCodePage != 0) layer.SetJoinCodePage(_round.joinCodePage);
  layer.SetJoinDB(&table);
  EXPECT_TRUE(sql.exec("SELECT s.uid, t.v FROM s LEFT JOIN t ON s.k = t.k ORDER BY s.uid"));
  int misses = 0;
  while (sql.next()) {
    TGIS_Shape* shape = layer.GetShape(sql.value(0).toLongLong());
    EXPECT_NE(shape, nullptr);
    if (!shape) continue;
    const std::string expected = sql.value(1).isNull() ? "" : sql.value(1).toString().toStdString();
    const std::string joined = GisVarToStrOrEmpty(shape->GetField("v"));
    if (joined == expected) continue;
    ++misses;
    ADD_FAILURE() << _name << ": key [" << GisVarToStrOrEmpty(shape->GetField("KEY"))
                  << "] joined [" << joined << "], SQLite [" << expected << "]";
  }
  layer.SetJoinDB(nullptr);
  return misses;
}

// A fresh in-memory database for the sweeps of one test.
struct SweepDatabase {
  SweepDatabase() {
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", kSweepConnection);
    database.setDatabaseName(":memory:");
    EXPECT_TRUE(database.open());
  }
  ~SweepDatabase() { QSqlDatabase::removeDatabase(kSweepConnection); }
};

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

// Each key once, in the order first drawn.
template <typename T>
std::vector<T> Unique(const std::vector<T>& _keys) {
  std::vector<T> unique;
  for (const T& key : _keys)
    if (std::find(unique.begin(), unique.end(), key) == unique.end()) unique.push_back(key);
  return unique;
}

// UTF-8 text in a code page, by glibc's iconv (the bytes another program stores).
QByteArray Encoded(const std::string& _text, const char* _codePage) {
  iconv_t convert = iconv_open(_codePage, "UTF-8");
  EXPECT_NE(convert, reinterpret_cast<iconv_t>(-1)) << _codePage;
  std::string in = _text;
  std::string out(in.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  EXPECT_NE(iconv(convert, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1))
      << _text;
  iconv_close(convert);
  return QByteArray(out.data(), static_cast<qsizetype>(out.size() - outLeft));
}

}  // namespace

// Text keys joined through a table in SQLite's own ORDER BY order give what SQLite's own LEFT
// JOIN gives, shape by shape: letter case and punctuation sort as the database sorts them.
TEST(SqlJoinSweep, TextKeysJoinAsTheDatabaseJoinsThem) {
  const SweepDatabase database;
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
    JoinRound join{"k TEXT", "k TEXT", {}, {}, {}};
    for (const std::string& key : Unique(tables[round]))
      join.rows.push_back(QString::fromStdString(key));
    for (const std::string& key : keysOf[round]) {
      join.sought.push_back(QString::fromStdString(key));
      join.layerKeys.push_back(key);
    }
    EXPECT_EQ(JoinMisses(join, "round " + std::to_string(round)), 0) << "round " << round;
  }
}

// 8-bit keys stored in code page 1250 (bytes SQLite sorts and joins as stored) join through the
// layer's join code page: the sought key is encoded and compared by its bytes, never by its
// decoded text, whose order differs ("Z" 5A before "Ś" 8C before "Ł" A3 as bytes). No key ends
// in a blank: the join passes over trailing blanks as the padding of a fixed-width column, as
// SQL compares such texts, where SQLite counts them.
TEST(SqlJoinSweep, EightBitKeysJoinByTheirStoredBytes) {
  const SweepDatabase database;
  std::mt19937 random(SweepSeed());
  const std::u32string letters = U"aąbcćdeęlłnńoósśzźżAĄCĆEĘLŁNŃOÓSŚZŹŻčďěňřšťůžČŘŠŽőűŐŰ 0_";
  const auto key = [&] {
    std::string text;
    for (int n = std::uniform_int_distribution<int>(1, 5)(random); n > 0; --n)
      foundation::AppendUtf8(text, letters[random() % letters.size()]);
    if (text.back() == ' ') text.back() = '_';
    return text;
  };
  std::vector<std::vector<std::string>> tables{
      {"Łódź", "Óbuda", "Zabrze", "Ćmielów", "Ąb", "Śrem"}};
  std::vector<std::vector<std::string>> keysOf{
      {"Łódź", "Óbuda", "Zabrze", "Ćmielów", "Ąb", "Śrem", "Łomża", "Zabrze"}};
  for (int round = 0; round < 10; ++round) {
    std::vector<std::string> rows, keys;
    for (int i = 0; i < 30; ++i) rows.push_back(key());
    // Keys present and absent, in any order.
    for (int i = 0; i < 30; ++i)
      keys.push_back(random() % 2 ? rows[random() % rows.size()] : key());
    tables.push_back(rows);
    keysOf.push_back(keys);
  }
  for (std::size_t round = 0; round < tables.size(); ++round) {
    JoinRound join{"k CHAR(20)", "k BLOB", {}, {}, {}, gisFieldTypeString, 1250};
    for (const std::string& row : Unique(tables[round]))
      join.rows.push_back(Encoded(row, "CP1250"));
    for (const std::string& sought : keysOf[round]) {
      join.sought.push_back(Encoded(sought, "CP1250"));
      join.layerKeys.push_back(sought);
    }
    EXPECT_EQ(JoinMisses(join, "round " + std::to_string(round)), 0) << "round " << round;
  }
}

// Keys of another type than the column compare as the database compares them: a text key with
// a column of numbers as the number it reads as (blanks, signs, leading zeros and exponents
// allowed, "" and "0x10" not), a number key with a column of numbers written as texts as its
// digits ("12" for 12.0, "0.5").
TEST(SqlJoinSweep, KeysOfAnotherTypeJoinAsTheDatabaseConvertsThem) {
  const SweepDatabase database;
  std::mt19937 random(SweepSeed());
  const auto number = [&] { return static_cast<int>(random() % 60) - 10; };
  const char* const texts[] = {"", " ", "abc", "0x10", "1.5", "1,5", "+", "-", "e1"};
  for (int round = 0; round < 12; ++round) {
    // A column of numbers (a few texts among them, as SQLite keeps them), sought by texts.
    JoinRound numbers{"k INTEGER", "k TEXT", {}, {}, {}};
    std::vector<int> values;
    for (int i = 0; i < 30; ++i) values.push_back(number());
    for (int value : Unique(values)) numbers.rows.push_back(value);
    numbers.rows.push_back("abc");
    for (int i = 0; i < 40; ++i) {
      std::string text;
      switch (random() % 6) {
        case 0: text = texts[random() % std::size(texts)]; break;
        case 1: text = " " + std::to_string(number()) + " "; break;
        case 2: text = "0" + std::to_string(std::abs(number())); break;
        case 3: text = std::to_string(number()) + ".0"; break;
        case 4: text = "+" + std::to_string(std::abs(number())); break;
        default: text = std::to_string(number());
      }
      if (round == 0 && i < 4) text = std::vector<std::string>{"12", "5", "", "7"}[i];
      numbers.sought.push_back(QString::fromStdString(text));
      numbers.layerKeys.push_back(text);
    }
    if (round == 0) numbers.rows = {4, 1, 3, 12, 5, 7};
    EXPECT_EQ(JoinMisses(numbers, "texts sought in numbers, round " + std::to_string(round)), 0);

    // A column of numbers written as texts, sought by whole numbers and by halves (a layer's
    // field with decimals).
    JoinRound digits{"k TEXT", "k REAL", {}, {}, {}, gisFieldTypeFloat};
    std::vector<double> rows;
    for (int i = 0; i < 30; ++i) rows.push_back(number() / (random() % 4 ? 1.0 : 2.0));
    for (double row : Unique(rows)) digits.rows.push_back(QString::number(row, 'g', 15));
    for (int i = 0; i < 40; ++i) {
      const double sought = number() / (random() % 4 ? 1.0 : 2.0);
      digits.sought.push_back(sought);
      digits.layerKeys.push_back(sought);
    }
    EXPECT_EQ(JoinMisses(digits, "numbers sought in texts, round " + std::to_string(round)), 0);
  }
}
