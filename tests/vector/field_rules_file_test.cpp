// The field-rules file: writing, reading back, the reader's errors and hostile documents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "tests/vector/memory_layer.h"
#include "vector/field_rule.h"
#include "vector/field_rules_file.h"

namespace {

using vector_test::MemoryLayer;

// Reads in binary mode so that line ends compare as they stand in the file. A file that cannot be
// opened gives an empty text.
std::string ReadAll(const std::filesystem::path& _path) {
  std::ifstream in(_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives an empty text when the operation raises nothing, so a case that expects a message fails if
// the reader accepts its document.
template <typename F>
std::string MessageOf(F _operation) {
  try {
    _operation();
  } catch (const EGIS_Exception& e) {
    return e.Message();
  }
  return "";
}

// Gives each test a folder of its own and two layers with the same three fields. Rules are set on
// one layer, go through the file at path, and are compared on the other, so nothing can seem to
// come back merely because it was still in memory.
class FieldRulesFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, so tests of this fixture do not share files.
    // Removing the folder first clears what an interrupted run may have left.
    folder = std::filesystem::temp_directory_path() /
             ("corvaxa_fldx_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // This is the layer path roads.shp with .fldx added, the place where a layer with that path
    // looks for its rules and saves them.
    path = (folder / "roads.shp.fldx").string();
    // The order of the fields matters, since the tests reach them by index: 0 is CLASS, 1 is LANES
    // and 2 is NAME.
    for (MemoryLayer* layer : {&written, &read}) {
      layer->AddField("CLASS", gisFieldTypeString, 10, 0);
      layer->AddField("LANES", gisFieldTypeNumber, 2, 0);
      layer->AddField("NAME", gisFieldTypeString, 40, 0);
    }
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // The example file: one string field with one alias, one check and a select list.
  void AddExampleRule() {
    auto rule = std::make_unique<TGIS_FieldRule>();
    rule->SetCaption("Road class");
    rule->ValueAliases().Aliases().push_back(
        std::make_unique<TGIS_FieldValueAlias>("Motorway", "1"));
    rule->ValueChecks().Checks().push_back(std::make_unique<TGIS_FieldValueCheck>(
        gisFieldValueCheckMode_OnEdit, gisFieldValueCheckFormula_NumberLE, "5", "Class is 1 to 5"));
    rule->Values().SetMode(gisFieldValuesMode_SelectList);
    rule->Values().Items() = {"1", "2"};
    // The field takes over the rule here, so everything has to be set on it before the move.
    written.FieldInfo(0)->SetRules(std::move(rule));
  }

  std::filesystem::path folder;
  std::string path;
  MemoryLayer written;
  MemoryLayer read;
};

TEST_F(FieldRulesFile, TheExampleIsWrittenValidAndReadsBackEqualModesIncluded) {
  AddExampleRule();
  auto lanes = std::make_unique<TGIS_FieldRule>();
  // The markup characters and quotes have to be escaped in the file and come back unescaped.
  lanes->SetLongName("Number of lanes <per direction> & \"more\"");
  // One check for each mode, in an order the reading part relies on when it looks at checks 0, 1
  // and 2.
  for (const auto mode : {gisFieldValueCheckMode_AfterEdit, gisFieldValueCheckMode_OnEdit,
                          gisFieldValueCheckMode_Both})
    lanes->ValueChecks().Checks().push_back(std::make_unique<TGIS_FieldValueCheck>(
        mode, gisFieldValueCheckFormula_Regex, "[0-9]{1,2}", ""));
  // An alias with both texts empty still counts as an entry; the reader has to return it and not
  // drop it.
  lanes->ValueAliases().Aliases().push_back(std::make_unique<TGIS_FieldValueAlias>("", ""));
  lanes->Values().SetMode(gisFieldValuesMode_Hidden);
  lanes->Values().SetDefaultValue("2");
  written.FieldInfo(1)->SetRules(std::move(lanes));
  saveFieldRulesXml(path, written);

  const std::string text = ReadAll(path);
  EXPECT_NE(text.find("<Name>CLASS</Name>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Mode>SelectList</Mode>"), std::string::npos);
  // xmllint is optional: the first command only asks the shell whether it exists, with 0 meaning
  // yes. Without it the test goes on and leaves a note in the log.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0) << text;
  } else {
    GTEST_LOG_(INFO) << "xmllint is not installed; the document was not checked by it";
  }

  loadFieldRulesXml(path, read);
  ASSERT_NE(read.FieldInfo(0)->Rules(), nullptr);
  // NAME had no rule when the file was written, so the reader must leave it without one and not
  // attach an empty rule.
  EXPECT_EQ(read.FieldInfo(2)->Rules(), nullptr);
  const TGIS_FieldRule& road = *read.FieldInfo(0)->Rules();
  EXPECT_EQ(road.Caption(), "Road class");
  ASSERT_EQ(road.ValueAliases().Aliases().size(), 1u);
  EXPECT_EQ(road.ValueAliases().Aliases()[0]->Alias(), "Motorway");
  EXPECT_EQ(road.ValueAliases().Aliases()[0]->Value(), "1");
  ASSERT_EQ(road.ValueChecks().Checks().size(), 1u);
  const TGIS_FieldValueCheck& check = *road.ValueChecks().Checks()[0];
  EXPECT_EQ(check.Formula(), gisFieldValueCheckFormula_NumberLE);
  EXPECT_EQ(check.Content(), "5");
  EXPECT_EQ(check.Message(), "Class is 1 to 5");
  EXPECT_EQ(check.Mode(), gisFieldValueCheckMode_OnEdit);
  EXPECT_EQ(road.Values().Mode(), gisFieldValuesMode_SelectList);
  EXPECT_EQ(road.Values().Items(), (std::vector<std::string>{"1", "2"}));
  // A default value that was never set comes back as an empty variant, so it stays distinct from a
  // default that was chosen.
  EXPECT_TRUE(road.Values().DefaultValue().IsEmpty());

  const TGIS_FieldRule& lanesRead = *read.FieldInfo(1)->Rules();
  EXPECT_EQ(lanesRead.LongName(), "Number of lanes <per direction> & \"more\"");
  // No caption written: the caption is the field's name.
  EXPECT_EQ(lanesRead.Caption(), "LANES");
  ASSERT_EQ(lanesRead.ValueChecks().Checks().size(), 3u);
  EXPECT_EQ(lanesRead.ValueChecks().Checks()[0]->Mode(), gisFieldValueCheckMode_AfterEdit);
  EXPECT_EQ(lanesRead.ValueChecks().Checks()[1]->Mode(), gisFieldValueCheckMode_OnEdit);
  EXPECT_EQ(lanesRead.ValueChecks().Checks()[2]->Mode(), gisFieldValueCheckMode_Both);
  EXPECT_EQ(lanesRead.ValueChecks().Checks()[2]->Content(), "[0-9]{1,2}");
  EXPECT_EQ(lanesRead.ValueAliases().Aliases().size(), 1u);
  EXPECT_EQ(lanesRead.Values().Mode(), gisFieldValuesMode_Hidden);
  EXPECT_EQ(GisVarToStrOrEmpty(lanesRead.Values().DefaultValue()), "2");
}

TEST_F(FieldRulesFile, NoRulesWriteNothingAndLeaveAnOldFile) {
  { std::ofstream(path) << "old"; }
  // With no rule on any field the save does not touch the path: the old content stays, and the
  // text form is empty.
  saveFieldRulesXml(path, written);
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(FieldRulesXmlText(written), "");
}

TEST_F(FieldRulesFile, ALayerReadsItsFileAtSetUpAndAPersistentLayerWritesItOnSave) {
  AddExampleRule();
  saveFieldRulesXml(path, written);
  // The layer gets only its data path, and ReadFieldRules derives the name of the side file from
  // it.
  read.SetPath((folder / "roads.shp").string());
  read.ReadFieldRules();
  ASSERT_NE(read.FieldInfo(0)->Rules(), nullptr);
  EXPECT_EQ(read.FieldInfo(0)->Rules()->Caption(), "Road class");

  // Saving writes the rules of a layer whose data lives in a file, and its rules' changes count.
  std::filesystem::remove(path);
  // Only a layer marked as persistent is used for saving here. The file was removed just before,
  // so whatever is read below must come from SaveData.
  read.SetSubType(TGIS_LayerSubTypeSet::FromBits(GIS_LAYER_SUBTYPE_PERSISTENT));
  // Clears the layer's own flag, so that the change of answer from MustSave can come from the rule
  // alone.
  read.SetIsModified(false);
  EXPECT_FALSE(read.MustSave());
  read.FieldInfo(0)->Rules()->SetModified(true);
  EXPECT_TRUE(read.MustSave());
  read.SaveData();
  // Saving through the layer has to give exactly the text of the rules it holds, byte for byte.
  EXPECT_EQ(ReadAll(path), FieldRulesXmlText(written));

  // Without a path there are no side files to read.
  MemoryLayer pathless;
  pathless.AddField("CLASS", gisFieldTypeString, 10, 0);
  pathless.ReadFieldRules();
  EXPECT_EQ(pathless.FieldInfo(0)->Rules(), nullptr);
}

TEST_F(FieldRulesFile, ReaderErrorsStopTheReadingAndKeepEarlierRules) {
  // Wraps field elements in the root and list elements the reader expects, so each case spells out
  // only the part that matters.
  const auto document = [](const std::string& _fields) {
    return "<?xml version=\"1.0\"?><Halvorix><Fields>" + _fields + "</Fields></Halvorix>";
  };
  // This valid field stands first in each failing document, and its rule has to survive the error
  // that follows it.
  const std::string good = "<Field><Name>CLASS</Name><Caption>first</Caption></Field>";
  // The refused fields are, in turn: a name the layer does not have, an unknown formula name, a
  // check with no formula, an unknown check mode, an unknown values mode, and a values mode in the
  // wrong case. The first has a message of its own, and the others share one.
  const struct {
    std::string field;
    const char* message;
  } cases[] = {
      {"<Field><Name>NOWHERE</Name></Field>", "???"},
      {"<Field><Name>NAME</Name><ValueChecks><ValueCheck><Formula>Regexp</Formula>"
       "</ValueCheck></ValueChecks></Field>",
       "xyz"},
      {"<Field><Name>NAME</Name><ValueChecks><ValueCheck><Content>x</Content>"
       "</ValueCheck></ValueChecks></Field>",
       "xyz"},
      {"<Field><Name>NAME</Name><ValueChecks><ValueCheck><Formula>Required</Formula>"
       "<Mode>Sometimes</Mode></ValueCheck></ValueChecks></Field>",
       "xyz"},
      {"<Field><Name>NAME</Name><Values><Mode>List</Mode></Values></Field>", "xyz"},
      {"<Field><Name>NAME</Name><Values><Mode>selectlist</Mode></Values></Field>", "xyz"},
  };
  for (const auto& c : cases) {
    // A fresh layer for each case, or the rule kept from one document would hide a loss in the
    // next.
    MemoryLayer layer;
    layer.AddField("CLASS", gisFieldTypeString, 10, 0);
    layer.AddField("NAME", gisFieldTypeString, 10, 0);
    EXPECT_EQ(MessageOf([&] { loadFieldRulesXmlText(document(good + c.field), "t", layer); }),
              c.message)
        << c.field;
    ASSERT_NE(layer.FieldInfo(0)->Rules(), nullptr) << c.field;
    EXPECT_EQ(layer.FieldInfo(0)->Rules()->Caption(), "first");
    // The failing field ends up with no rule at all, so a rule that was only partly read never
    // reaches the layer.
    EXPECT_EQ(layer.FieldInfo(1)->Rules(), nullptr) << c.field;
  }

  // Unknown elements are passed over; the mode names Edit and no Mode mean free input; names of
  // elements keep their case.
  MemoryLayer layer;
  layer.AddField("CLASS", gisFieldTypeString, 10, 0);
  // The name "class" finds the field CLASS, so field names match whatever their case. The
  // lower-case field element is unknown and skipped; if it were read, NOWHERE would raise as in
  // the table above.
  loadFieldRulesXmlText(document("<Note/><Field><Name>class</Name><Extra>1</Extra>"
                                 "<Values><Mode>Edit</Mode></Values></Field>"
                                 "<field><Name>NOWHERE</Name></field>"),
                        "t", layer);
  ASSERT_NE(layer.FieldInfo(0)->Rules(), nullptr);
  EXPECT_EQ(layer.FieldInfo(0)->Rules()->Values().Mode(), gisFieldValuesMode_Edit);
}

TEST_F(FieldRulesFile, HostileDocumentsFailCleanly) {
  AddExampleRule();
  const std::string valid = FieldRulesXmlText(written);
  // Flipping the top bit turns an ASCII character in the middle of the text into a byte above 127,
  // which cannot stand alone in UTF-8.
  std::string flipped = valid;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x80);
  // Five thousand elements inside one another, none of them closed: this tries the depth the
  // parser accepts, and the document is malformed at any depth.
  std::string nested = "<Halvorix><Fields>";
  for (int i = 0; i < 5000; ++i) nested += "<Field>";
  // Builds entities that multiply: b holds ten of a, c ten of b, and so on through eight names, so
  // the single reference to i would grow into 10^8 copies of a. The reader has to refuse this
  // small document without expanding it in full.
  std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE Halvorix [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
  const char* previous = "a";
  const char* names[] = {"b", "c", "d", "e", "f", "g", "h", "i"};
  for (const char* name : names) {
    bomb += std::string("<!ENTITY ") + name + " \"";
    for (int i = 0; i < 10; ++i) bomb += std::string("&") + previous + ";";
    bomb += "\">";
    previous = name;
  }
  bomb += "]><Halvorix><Fields><Field><Name>&i;</Name></Field></Fields></Halvorix>";
  // The name alone is ten bytes longer than the cap, so the document is too large whatever the
  // markup around it adds.
  const std::string huge = "<Halvorix><Fields><Field><Name>" +
                           std::string(kMaxFieldRulesFileBytes + 10, 'x') +
                           "</Name></Field></Fields></Halvorix>";
  // The first document is the valid one cut in half, as an interrupted write might leave it.
  const std::string documents[] = {valid.substr(0, valid.size() / 2), flipped, nested, bomb, huge};
  for (const std::string& document : documents) {
    MemoryLayer layer;
    layer.AddField("CLASS", gisFieldTypeString, 10, 0);
    // Any EGIS_Exception will do, as the point is a regular error and no crash or hang. Only the
    // first 80 characters are printed, since some of these documents are very long.
    EXPECT_THROW(loadFieldRulesXmlText(document, "t", layer), EGIS_Exception)
        << document.substr(0, 80);
  }
  // From a file, a document above the size cap is refused before it is parsed.
  { std::ofstream(path, std::ios::binary) << huge; }
  MemoryLayer layer;
  layer.AddField("CLASS", gisFieldTypeString, 10, 0);
  EXPECT_THROW(loadFieldRulesXml(path, layer), EGIS_Exception);
  EXPECT_EQ(layer.FieldInfo(0)->Rules(), nullptr);
}

}  // namespace

namespace {

// Every property of a rule, as one text, for comparing a rule with its reloaded copy.
std::string RuleText(const TGIS_FieldRule& _rule) {
  // Each text stands in brackets, so an empty text, a trailing blank or a lost line end shows up
  // as a difference. Aliases, checks and items are written in their stored order, so a changed
  // order shows as well.
  std::ostringstream text;
  text << "caption[" << _rule.Caption() << "] long[" << _rule.LongName() << "]";
  for (const auto& alias : _rule.ValueAliases().Aliases())
    text << " alias[" << alias->Alias() << "=" << alias->Value() << "]";
  for (const auto& check : _rule.ValueChecks().Checks())
    text << " check[" << check->Mode() << " " << check->Formula() << " " << check->Content() << " "
         << check->Message() << "]";
  text << " mode[" << _rule.Values().Mode() << "]";
  for (const std::string& item : _rule.Values().Items()) text << " item[" << item << "]";
  text << " default[" << GisVarToStrOrEmpty(_rule.Values().DefaultValue()) << "]";
  return text.str();
}

// Texts XML 1.0 cannot hold as they are, and line ends it would change, in every text of a rule:
// the file stays valid XML and every value comes back as it was.
TEST_F(FieldRulesFile, EveryTextComesBackAsItWasAndTheFileStaysValidXml) {
  // XML 1.0 forbids most control characters and U+FFFE even as character references, and bytes
  // such as FF cannot occur in UTF-8 at all. A parser also turns a carriage return, alone or
  // before a line feed, into a line feed. Each of these has to be stored in some other form to
  // come back unchanged.
  const std::string texts[] = {
      "bell\x07 and escape\x1B",
      "\x01",
      "bytes \xFF\xFE that are no UTF-8",
      "first\rsecond",
      "first\r\nsecond\nthird",
      "tab\there & <markup> \"quoted\"",
      "Gda\xC5\x84sk \xF0\x9F\x8C\x8A",
      "\xEF\xBF\xBE",  // U+FFFE
      "trailing blanks  ",
  };
  for (const std::string& text : texts) {
    // New layers for every text, so that a rule reloaded earlier cannot stand in for one that
    // failed to load.
    MemoryLayer source;
    MemoryLayer reloaded;
    for (MemoryLayer* layer : {&source, &reloaded}) layer->AddField("NAME", gisFieldTypeString, 40, 0);
    auto rule = std::make_unique<TGIS_FieldRule>();
    rule->SetCaption(text);
    rule->SetLongName(text);
    // The same text goes into both halves of the alias, and into the content and message of the
    // check. The content need not be a valid pattern, because this test never runs the check.
    rule->ValueAliases().Aliases().push_back(std::make_unique<TGIS_FieldValueAlias>(text, text));
    rule->ValueChecks().Checks().push_back(std::make_unique<TGIS_FieldValueCheck>(
        gisFieldValueCheckMode_Both, gisFieldValueCheckFormula_Regex, text, text));
    rule->Values().SetMode(gisFieldValuesMode_MultiLine);
    // The text appears twice with a plain item between, so merged duplicates or a changed order
    // would be noticed.
    rule->Values().Items() = {text, "plain", text};
    rule->Values().SetDefaultValue(text);
    // Has to be taken before the rule is moved into the field on the next line, after which the
    // pointer is empty.
    const std::string expected = RuleText(*rule);
    source.FieldInfo(0)->SetRules(std::move(rule));
    saveFieldRulesXml(path, source);
    // A reader could accept its own faulty output, so an independent parser judges the file too
    // where one is installed.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
      EXPECT_EQ(std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()), 0) << text;
    }
    ASSERT_NO_THROW(loadFieldRulesXml(path, reloaded)) << text;
    // Stops the test when no rule came back, because the comparison below reads through this
    // pointer.
    ASSERT_NE(reloaded.FieldInfo(0)->Rules(), nullptr) << text;
    EXPECT_EQ(RuleText(*reloaded.FieldInfo(0)->Rules()), expected) << text;
  }
}

}  // namespace
