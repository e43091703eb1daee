// Attribute fields of the vector layer: the structure changes, export names, the field-name file
// and the binding of query names to fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/ini_file.h"
#include "foundation/variant_convert.h"
#include "tests/vector/memory_layer.h"

namespace {

using vector_test::AddPath;
using vector_test::AddPoint;
using vector_test::MemoryLayer;

// The message number an operation raised ("0050" ...), or "" when it raised nothing.
template <typename F>
std::string RaisedNumber(F _operation) {
  // Only EGIS_Exception is turned into a number; an exception of another type passes through and
  // fails the calling test. The number is the first four characters of the message.
  try {
    _operation();
  } catch (const EGIS_Exception& e) {
    return e.Message().substr(0, 4);
  }
  return "";
}

TEST(LayerVectorFields, AddRenameDeleteGuardNamesWithoutRegardToCase) {
  MemoryLayer layer;
  layer.AddField("Name", gisFieldTypeString, 20, 0);
  EXPECT_EQ(RaisedNumber([&] { layer.AddField("NAME", gisFieldTypeString, 5, 0); }), "0050");
  layer.AddField("A", gisFieldTypeNumber, 10, 0);
  layer.DeleteField("a");
  // Deleting marks the field and leaves it in the list, so the numbers of the fields after it do
  // not shift. Its name stays taken as well, which is why adding A again is refused.
  EXPECT_TRUE(layer.FieldInfo(1)->Deleted());
  EXPECT_EQ(layer.FindField("A"), 1);  // a deleted field keeps its number and its name
  EXPECT_EQ(RaisedNumber([&] { layer.AddField("A", gisFieldTypeNumber, 10, 0); }), "0050");

  layer.RenameField("name", "NAME", 20, 0);
  EXPECT_EQ(layer.FieldInfo(0)->NewName(), "Name");  // letter case only: ignored
  layer.RenameField("name", "TITLE", 30, 2);
  EXPECT_EQ(layer.FieldInfo(0)->NewName(), "TITLE");
  // A rename changes only the New... values; Name keeps the stored name. From then on FindField
  // goes by the new name and no longer knows the old one, while FindFieldInternal still finds the
  // field by its stored name.
  EXPECT_EQ(layer.FieldInfo(0)->Name(), "Name");
  EXPECT_EQ(layer.FieldInfo(0)->NewWidth(), 30);
  EXPECT_EQ(layer.FieldInfo(0)->NewDecimal(), 2);
  EXPECT_EQ(layer.FindField("title"), 0);
  EXPECT_EQ(layer.FindField("Name"), -1);
  EXPECT_EQ(layer.FindFieldInternal("NAME"), 0);

  layer.AddFieldInternal("FMT", gisFieldTypeNumber, 4, 0);
  // FMT has number 2 because the deleted field A still holds number 1. The file format flag makes
  // a field fixed: both renaming and deleting it are refused with 0052.
  layer.FieldInfo(2)->SetFileFormat(true);
  const struct {
    std::function<void()> operation;
    const char* number;
  } refusals[] = {
      {[&] { layer.RenameField("missing", "X", 1, 0); }, "0051"},
      {[&] { layer.DeleteField("missing"); }, "0051"},
      {[&] { layer.RenameField("FMT", "X", 4, 0); }, "0052"},
      {[&] { layer.DeleteField("FMT"); }, "0052"},
      {[&] { layer.RenameField("TITLE", "a", 30, 2); }, "0050"},
  };
  // The last refusal renames TITLE to "a", which clashes with the deleted field A, as deleted
  // names count and letter case does not.
  for (const auto& refusal : refusals) EXPECT_EQ(RaisedNumber(refusal.operation), refusal.number);
  EXPECT_EQ(layer.FieldInfo(0)->NewName(), "TITLE");  // refused: nothing changed
  // A number outside the list, too high or negative, gives null instead of an error, so callers
  // have to test the result.
  EXPECT_EQ(layer.FieldInfo(99), nullptr);
  EXPECT_EQ(layer.FieldInfo(-1), nullptr);
}

TEST(LayerVectorFields, AddFieldMarksModifiedAddFieldInternalDoesNot) {
  MemoryLayer layer;
  // AddFieldInternal declares a field that the storage already has, so it counts as saved and the
  // layer as unmodified. AddField is a user's edit and sets both the other way round.
  layer.AddFieldInternal("STORED", gisFieldTypeString, 10, 0);
  EXPECT_FALSE(layer.IsModified());
  EXPECT_TRUE(layer.FieldInfo(0)->Saved());
  layer.AddField("NEW", gisFieldTypeString, 10, 0);
  EXPECT_TRUE(layer.IsModified());
  EXPECT_FALSE(layer.FieldInfo(1)->Saved());
}

TEST(LayerVectorFields, UniqueFieldNames) {
  MemoryLayer layer;
  EXPECT_EQ(layer.GetUniqueFieldName("X"), "X");
  layer.AddField("X", gisFieldTypeString, 1, 0);
  layer.AddField("X_A", gisFieldTypeString, 1, 0);
  // The comparison ignores case, so X and X_A block "x" and "x_A", yet the result keeps the
  // caller's lower case letter.
  EXPECT_EQ(layer.GetUniqueFieldName("x"), "x_B");
  for (char letter = 'B'; letter <= 'X'; ++letter)
    layer.AddField(std::string("X_") + letter, gisFieldTypeString, 1, 0);
  // The letters A to X give 24 suffixes, numbered 0 to 23. Once they are used up the suffix
  // becomes the number itself, 24; the free X_Y is not tried.
  EXPECT_EQ(layer.GetUniqueFieldName("X"), "X_24");
}

TEST(LayerVectorFields, ExportNamesFitTheWidthAndStayDistinct) {
  MemoryLayer layer;
  // Names are put into upper case, and characters that do not fit become underscores, one per
  // character and not per byte, as "GR__E" shows. Both population names cut to ten characters give
  // POPULATION, so the second gives up its last two for the counter 01. A leading digit gives way
  // to F, and a name of blanks alone becomes FIELD.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"population 2010", "POPULATION"}, {"population 2011", "POPULATI01"},
      {"1st", "FST"},                    {"   ", "FIELD"},
      {"Größe", "GR__E"},                {"id", "ID"},
  };
  for (const auto& [name, expected] : cases) layer.AddField(name, gisFieldTypeString, 10, 0);
  layer.PrepareExportFieldNames(10);
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(layer.Fields()[i]->ExportName(), cases[i].second) << cases[i].first;

  // A saved field whose name did not change keeps it unless the names are forced.
  MemoryLayer stored;
  // The stored name has 15 characters and still passes unchanged through a width of 10, because
  // the file already carries it. In the second call it is cut to its first ten characters, and its
  // lower case is kept.
  stored.AddFieldInternal("lower_case_long", gisFieldTypeString, 10, 0);
  stored.PrepareExportFieldNames(10);
  EXPECT_EQ(stored.Fields()[0]->ExportName(), "lower_case_long");
  stored.PrepareExportFieldNames(10, true, false);
  EXPECT_EQ(stored.Fields()[0]->ExportName(), "lower_case");
}

TEST(LayerVectorFields, ManyClashingNamesGetThreeDigitCounters) {
  MemoryLayer layer;
  // The first eight characters are LONGNAME in all 300 names, so each field after the first needs
  // a counter.
  for (int i = 0; i < 300; ++i)
    layer.AddField("LONGNAME" + std::to_string(1000 + i), gisFieldTypeString, 1, 0);
  layer.PrepareExportFieldNames(8);
  std::set<std::string> names;
  for (const auto& field : layer.Fields()) {
    EXPECT_LE(field->ExportName().size(), 8u);
    names.insert(field->ExportName());
  }
  EXPECT_EQ(names.size(), 300u);
  EXPECT_EQ(layer.Fields()[1]->ExportName(), "LONGNA01");
  // Counters are hexadecimal: field 1 gets 01 after six kept letters, while field 255 gets 0ff,
  // which costs one more letter so that the name still fits in eight characters.
  EXPECT_EQ(layer.Fields()[255]->ExportName(), "LONGN0ff");
}

class FieldNameFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seed and test name go into the folder name so that the tests of this fixture do not share
    // files. It is cleared first because an aborted run would leave its files behind.
    folder = std::filesystem::temp_directory_path() /
             ("corvaxa_fld_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The layer file itself is not created; the path is needed only because the names of the
    // field-name files are derived from it.
    layer.SetPath((folder / "roads.shp").string());
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  MemoryLayer layer;
};

TEST_F(FieldNameFile, NothingIsWrittenWhenEveryExportNameIsTheUserName) {
  layer.AddFieldInternal("ID", gisFieldTypeNumber, 10, 0);
  layer.PrepareExportFieldNames(10);
  layer.ExportStructureToFLD();
  EXPECT_FALSE(std::filesystem::exists(layer.PathFLD()));
  // The extension is added to the whole file name, so .shp stays in it and files of the same base
  // name but another format do not collide.
  EXPECT_EQ(layer.PathFLDX(), (folder / "roads.shp.fldx").string());
}

TEST_F(FieldNameFile, LongNamesSurviveAShortNameFormatAndAStaleTemporaryFileIsIgnored) {
  // An aborted earlier run left a temporary file with a key that no field has.
  {
    // The inner blocks close both streams, so their content is on disk before the export looks at
    // the files.
    std::ofstream stale(layer.PathFLD() + "~tmp");
    stale << "[Halvorix Fields]\nGHOST=SHOULD_NOT_APPEAR\n";
  }
  {
    std::ofstream old(layer.PathFLD());
    old << "[Halvorix Fields]\nOLD=OLD_NAME\n";
  }
  layer.AddField("POPULATION_2010", gisFieldTypeNumber, 10, 0);
  layer.AddField("ID", gisFieldTypeNumber, 10, 0);
  layer.PrepareExportFieldNames(10);
  layer.ExportStructureToFLD();

  // The export writes to the temporary name, keeps the former file under .~fld and puts the new
  // one in its place, so no temporary file remains afterwards.
  EXPECT_FALSE(std::filesystem::exists(layer.PathFLD() + "~tmp"));
  EXPECT_TRUE(std::filesystem::exists(folder / "roads.shp.~fld"));  // the previous file
  TGIS_IniFile written(layer.PathFLD());
  // The key is the short export name and the value the full user name. GHOST and OLD are missing
  // because neither the stale temporary file nor the previous file is merged in, and ID is missing
  // because its two names are equal.
  EXPECT_EQ(written.ReadString("Halvorix Fields", "POPULATION", ""), "POPULATION_2010");
  EXPECT_EQ(written.ReadString("Halvorix Fields", "GHOST", "none"), "none");
  EXPECT_EQ(written.ReadString("Halvorix Fields", "OLD", "none"), "none");
  EXPECT_EQ(written.ReadString("Halvorix Fields", "ID", "none"), "none");

  // Read back as a reader would declare the stored short names.
  MemoryLayer reopened;
  reopened.SetPath(layer.Path());
  reopened.AddFieldInternal("POPULATION", gisFieldTypeNumber, 10, 0);
  reopened.AddFieldInternal("ID", gisFieldTypeNumber, 10, 0);
  // The import looks up each stored name as a key: POPULATION gets its long name back, while ID
  // has no entry and keeps its own.
  reopened.ImportStructureFromFLD();
  EXPECT_EQ(reopened.FieldInfo(0)->NewName(), "POPULATION_2010");
  EXPECT_EQ(reopened.FindField("population_2010"), 0);
  EXPECT_EQ(reopened.FieldInfo(1)->NewName(), "ID");
}

// A joined table of cities keyed by CODE.
class CityTable : public vector::JoinTable {
 public:
  std::int32_t FieldCount() const override { return 2; }
  std::string FieldName(std::int32_t _field) const override { return _field == 0 ? "CODE" : "CITY"; }
  // Moves to the matching row, from which Value then reads. A miss returns false and leaves the
  // former row current, so Value may be used only after a true result. Only CODE can be searched.
  bool Locate(std::int32_t _field, const TGIS_Variant& _key, std::int32_t, std::int32_t) override {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (_field == 0 && GisVarToStrOrEmpty(_key) == rows[i].first) {
        current = i;
        return true;
      }
    return false;
  }
  // Names come as 8-bit text in code page 1250, padded as fixed-width columns are.
  TGIS_Variant Value(std::int32_t _field) const override {
    if (_field == 0) return rows[current].first;
    return TGIS_AnsiText{rows[current].second};
  }

  std::vector<std::pair<std::string, std::string>> rows = {{"W", "Warszawa  "},
                                                           {"K", "Krak\xF3w   "}};
  std::size_t current = 0;
};

TEST(LayerVectorBinding, PseudoOwnAndJoinedFields) {
  MemoryLayer layer;
  layer.AddField("KEY", gisFieldTypeString, 4, 0);
  layer.AddField("POP", gisFieldTypeNumber, 10, 0);
  // A rectangle of 3 by 2, hence area 6 and length 10 in the cases below.
  TGIS_Shape* ring = AddPath(layer, gisShapeTypePolygon, {{0, 0}, {0, 2}, {3, 2}, {3, 0}});
  ring->SetField("KEY", "K");
  ring->SetField("POP", 800);
  ring->SetIsSelected(true);

  // The number tells where a value comes from: pseudo fields start at 100000, own fields use their
  // place in the list, fields of the joined table start at 10000, and -1 means unbound. Reading
  // through -1 gives an empty value, not an error.
  const struct {
    const char* name;
    std::int32_t index;
    std::string value;
  } cases[] = {
      {"GIS_UID", 100000, "1"},   {"gis_selected", 100001, "True"}, {"GIS_HIDDEN", 100002, "False"},
      {"GIS_AREA", 100003, "6"},  {"GIS_LENGTH", 100004, "10"},     {"GIS_COORD_Z", 100005, "0"},
      {"GIS_COORD_M", 100006, "0"}, {"pop", 1, "800"},              {"UNKNOWN", -1, ""},
  };
  for (const auto& c : cases) {
    const std::int32_t index = layer.BindField(c.name, 0);
    EXPECT_EQ(index, c.index) << c.name;
    EXPECT_EQ(GisVarToStrOrEmpty(layer.GetBoundField(ring, index, 0)), c.value) << c.name;
  }
  EXPECT_TRUE(layer.GetBoundField(nullptr, 1, 0).IsEmpty());

  CityTable cities;
  // The primary field belongs to the layer and the foreign one to the joined table: the shape's
  // KEY is looked up among the CODE values.
  layer.SetJoinPrimary("KEY");
  layer.SetJoinForeign("CODE");
  layer.SetJoinDB(&cities);
  const std::int32_t city = layer.BindField("db.CITY", 0);
  // CITY is field 1 of the joined table, so its number is 10000 + 1. The prefix "db." is optional,
  // as the later binding of "city" shows.
  EXPECT_EQ(city, 10001);
  layer.SetJoinCodePage(1250);
  // The byte F3 is read through code page 1250, and the blanks that pad the column are cut off.
  // The page is set after binding, so it takes effect when the value is read.
  EXPECT_EQ(GisVarToStrOrEmpty(layer.GetBoundField(ring, city, 0)), "Krak\u00F3w");
  // A dataset refuses a name nobody knows; a recordset leaves it unbound.
  EXPECT_THROW(layer.BindField("NOWHERE", 0), EGIS_Exception);
  layer.SetJoinDB(nullptr);
  layer.SetJoinADO(&cities);
  EXPECT_EQ(layer.BindField("NOWHERE", 0), -1);
  EXPECT_EQ(layer.BindField("city", 0), 10001);

  // A shape without a joined record has no joined value.
  TGIS_Shape* other = AddPoint(layer, 1, 1);
  // No row has the code Z, and the table still stands on the row for K from the earlier read. The
  // empty value shows that the false result of Locate is respected.
  other->SetField("KEY", "Z");
  EXPECT_TRUE(layer.GetBoundField(other, city, 0).IsEmpty());
}

TEST(LayerVectorBinding, MeasuresOfALayerWithASystemAreTakenOnItsEllipsoid) {
  MemoryLayer layer;
  layer.SetCSByEPSG(4326);
  // One degree by one degree at the equator: some 111.3 km by 110.6 km.
  TGIS_Shape* cell = AddPath(layer, gisShapeTypePolygon, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  const double area = GisVarToDoubleOrZero(layer.GetBoundField(cell, layer.BindField("GIS_AREA", 0), 0));
  const double length =
      GisVarToDoubleOrZero(layer.GetBoundField(cell, layer.BindField("GIS_LENGTH", 0), 0));
  EXPECT_NEAR(area, 1.2308e10, 0.0005e10);
  EXPECT_NEAR(length, 443770, 500);
  // In plain degrees the area would be 1, so the query finds the cell only if it too measures in
  // square metres.
  EXPECT_TRUE(layer.FindFirst(GisMakeMaxExtent(), "GIS_AREA > 1000000") == cell);
}

}  // namespace

namespace {

TEST(LayerVectorFields, ImportStructureAddsWhatIsMissing) {
  MemoryLayer source;
  source.AddFieldInternal("FID", gisFieldTypeNumber, 10, 0);
  source.FieldInfo(0)->SetIsUID(true);
  source.FieldInfo(0)->SetFileFormat(true);
  source.AddFieldInternal("SHAPE_LEN", gisFieldTypeFloat, 10, 3);
  source.FieldInfo(1)->SetFileFormat(true);
  source.AddField("NAME", gisFieldTypeString, 30, 0);
  source.AddField("GONE", gisFieldTypeString, 5, 0);
  // The deleted field stays in the source's list, so SCRATCH is field 4.
  source.DeleteField("GONE");
  source.AddField("SCRATCH", gisFieldTypeNumber, 5, 0);
  source.FieldInfo(4)->SetTemporary(true);

  MemoryLayer target;
  target.AddField("name", gisFieldTypeString, 10, 0);
  target.AddField("GONE", gisFieldTypeString, 5, 0);
  target.ImportStructure(&source);

  std::vector<std::string> names;
  for (const auto& field : target.Fields()) names.push_back(field->NewName());
  // FID arrives as ORIG_ID and is still marked as the uid field. SHAPE_LEN is left out as a field
  // of the file format and SCRATCH as a temporary one. NAME matches the existing "name", and GONE
  // becomes deleted in the target as it is in the source.
  EXPECT_EQ(names, (std::vector<std::string>{"name", "GONE", "ORIG_ID"}));
  EXPECT_EQ(target.FieldInfo(0)->NewWidth(), 10);  // present fields stay as they are
  EXPECT_TRUE(target.FieldInfo(1)->Deleted());
  EXPECT_TRUE(target.FieldInfo(2)->IsUID());
}

}  // namespace
