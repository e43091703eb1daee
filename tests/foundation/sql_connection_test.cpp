/*
 * Checks how a connection text or a layer-definition file is turned into a storage kind and a list
 * of lines, and how single values are looked up in either. The fixture gives each test an empty
 * folder for its files and clears the shared alias list afterwards, so that one test leaves
 * nothing behind for the next. Files go through Write, which returns the path the functions under
 * test then take in place of a connection text.
 */
#include "foundation/sql_connection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/alias_list.h"
#include "foundation/exception.h"

namespace {

namespace fs = std::filesystem;

class SqlConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the folder apart from those of other tests and of runs
    // going on at the same time.
    folder = fs::temp_directory_path() /
             ("corvaxa_sql_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run under the same process id would break the checks on missing
    // files.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    GisAliasList().Clear();
  }
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = (folder / name).string();
    // The unnamed stream is destroyed at the end of the statement, so the file is complete before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fs::path folder;
};

TEST_F(SqlConnectionTest, StorageKindOfConnectionTexts) {
  struct Case {
    std::string path;
    int32_t kind;
    std::vector<std::string> lines;
  };
  // Lines are separated by a real CR LF or by the two characters backslash and "n". A blank value
  // counts as missing: "ADO= " is passed over and Sqlite decides, while "Storage= " gives no
  // storage despite the Sqlite line. With both LIBPQ and OCI present, OCI wins although it stands
  // later.
  const std::vector<Case> cases = {
      {"/data/roads.shp", gisSqlStorageNone, {"/data/roads.shp"}},
      {"Storage=x\\nADO= \\nSqlite=db.sqlite",
       gisSqlStorageSqlite,
       {"Storage=x", "ADO= ", "Sqlite=db.sqlite"}},
      {"Storage=ADO\r\nADO=Provider=x;Data Source=y\r\nLayer=roads",
       gisSqlStorageAdo,
       {"Storage=ADO", "ADO=Provider=x;Data Source=y", "Layer=roads"}},
      {"storage=native\\ndrivername=Interbase",
       gisSqlStorageDbExpress,
       {"storage=native", "drivername=Interbase"}},
      {"Storage=x\\nLIBPQ=host\\nOCI=o", gisSqlStorageOci, {"Storage=x", "LIBPQ=host", "OCI=o"}},
      {"Storage=x\\nADONET=a", gisSqlStorageAdoNet, {"Storage=x", "ADONET=a"}},
      {"Storage=x\\nLIBPQ=host", gisSqlStorageLibpq, {"Storage=x", "LIBPQ=host"}},
      {"Storage=x\\nNAME=a", gisSqlStorageNone, {"Storage=x", "NAME=a"}},
      {"Storage= \\nSqlite=db", gisSqlStorageNone, {"Storage= ", "Sqlite=db"}},
      {"", gisSqlStorageNone, {}},
  };
  for (const Case& c : cases) {
    // The old entry must be gone afterwards, even for the empty text, which leaves an empty list.
    std::vector<std::string> list = {"stale"};
    EXPECT_EQ(GisSqlStorageKind(c.path, list), c.kind) << c.path;
    EXPECT_EQ(list, c.lines) << c.path;
  }
}

TEST_F(SqlConnectionTest, LayerDefinitionFiles) {
  // Only the first "=" splits a line, so the value of LIBPQ is "host=db". The ADO key stands in
  // another section and must not count.
  const std::string vector = Write("roads.QZRLS",
                                   "[Halvorix Layer]\r\nStorage=Native\r\nLIBPQ=host=db\r\n"
                                   "Layer=roads\r\n[Other]\r\nADO=x\r\n");
  std::vector<std::string> list;
  EXPECT_EQ(GisSqlStorageKind(vector, list), gisSqlStorageLibpq);
  // Sorting makes the check independent of the order in which the section's lines arrive.
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<std::string>{"LIBPQ=host=db", "Layer=roads", "Storage=Native"}));

  // The section's keys decide even without a "Storage" value.
  const std::string pixels = Write("dem.qzrps", "[halvorix layer]\r\nSqlite=dem.db\r\n");
  EXPECT_EQ(GisSqlStorageKind(pixels, list), gisSqlStorageSqlite);

  // A missing layer-definition file is taken for ADO; other missing files for no storage.
  EXPECT_EQ(GisSqlStorageKind((folder / "missing.qzrls").string(), list), gisSqlStorageAdo);
  EXPECT_EQ(GisSqlStorageKind((folder / "missing.ini").string(), list), gisSqlStorageNone);

  std::string value;
  EXPECT_EQ(GisSqlConnectionValue(vector, "layer", value), gisSqlStorageLibpq);
  EXPECT_EQ(value, "roads");
  // A missing key still returns the storage kind, but empties the value that held "roads" from the
  // call before.
  EXPECT_EQ(GisSqlConnectionValue(vector, "absent", value), gisSqlStorageLibpq);
  EXPECT_EQ(value, "");

  // A broken definition file is reported, not taken for empty.
  const std::string broken = Write("broken.qzrls", "[Halvorix Layer]\r\nA=1\r\na=2\r\n");
  // The two keys differ only in case, so the section gives one name twice.
  EXPECT_THROW(GisSqlStorageKind(broken, list), EGIS_Exception);
}

TEST_F(SqlConnectionTest, AliasesAreResolvedInThePathAndInEveryLine) {
  GisAliasList().Add("DATA", folder.string());
  GisAliasList().Add("DB", "roads.sqlite");
  Write("a.qzrls", "[Halvorix Layer]\r\nSqlite=<#DATA#>/<#DB#>\r\n");
  std::vector<std::string> list;
  // Aliases are needed twice here: first in the path, to find the file at all, then in the line
  // read from it.
  EXPECT_EQ(GisSqlStorageKind("<#DATA#>/a.qzrls", list), gisSqlStorageSqlite);
  EXPECT_EQ(list, (std::vector<std::string>{"Sqlite=" + folder.string() + "/roads.sqlite"}));
  EXPECT_EQ(GisSqlStorageKind("Storage=x\\nSqlite=<#DB#>", list), gisSqlStorageSqlite);
  EXPECT_EQ(list.back(), "Sqlite=roads.sqlite");
  EXPECT_EQ(GisLayerDefinitionValue("<#DATA#>/a.qzrls", "SQLITE"),
            folder.string() + "/roads.sqlite");
}

TEST_F(SqlConnectionTest, LayerDefinitionParams) {
  std::vector<std::string> list = {"kept"};
  // With no file to read, the list keeps what the caller had in it.
  GisLayerDefinitionParams((folder / "missing.qzrls").string(), list);
  EXPECT_EQ(list, (std::vector<std::string>{"kept"}));

  GisLayerDefinitionParams("Storage=ADO\\nLayer= streets ", list);
  EXPECT_EQ(list, (std::vector<std::string>{"Storage=ADO", "Layer= streets "}));
  // The list above keeps the blanks around the value; the lookup of a single value trims them.
  EXPECT_EQ(GisLayerDefinitionValue("Storage=ADO\\nLayer= streets ", "Layer"), "streets");

  // Any existing file is read for its layer section, whatever its extension.
  const std::string any = Write("layer.txt", "[Halvorix Layer]\r\nNAME=n1\r\n");
  GisLayerDefinitionParams(any, list);
  EXPECT_EQ(list, (std::vector<std::string>{"NAME=n1"}));
  EXPECT_EQ(GisLayerDefinitionValue(any, "Layer"), "");
}

}  // namespace
