/*
 * Exercises the ini accessor that styling settings and projects are read and written through,
 * mostly against real files in a scratch folder. A typical test builds a TGIS_Ini on a path,
 * selects a section, writes typed values and then checks either the raw stored text, the value
 * read back or the modified flag reported by MustSave. The later tests subclass the accessor to
 * switch on layer numbering and compare a project with a plain settings file over the same text.
 */
#include "styling/ini_accessor.h"

#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "tests/foundation/scratch_folder.h"

namespace {

// Reads from the underlying ini object, past the accessor's defaults and unescaping, so a test
// sees the text as stored. The "<missing>" default tells an absent key from one with an empty
// value.
std::string StoredValue(TGIS_Ini& _ini, const std::string& _section, const std::string& _key) {
  return _ini.IniObj().ReadString(_section, _key, "<missing>");
}

}  // namespace

TEST(IniAccessor, SectionNames) {
  ScratchFolder folder;
  TGIS_Ini ini(folder.File("a.ini"));
  // The last argument is the section number and the first the layer number; a zero in either is
  // left out of the name. Layer 3 with section 1 gives "Layer3 1", and a sub-layer number follows
  // a dot, as in "Layer3.2 1".
  EXPECT_EQ(ini.LayerSectionName(0, 0), "Halvorix Layer");
  EXPECT_EQ(ini.LayerSectionName(0, 2), "Halvorix Layer 2");
  EXPECT_EQ(ini.LayerSectionName(3, 0), "Halvorix Layer3");
  EXPECT_EQ(ini.LayerSectionName(3, 1), "Halvorix Layer3 1");
  // A layer number this large has no section name at all, which callers must expect as an empty
  // string.
  EXPECT_EQ(ini.LayerSectionName(1000000, 0), "");
  EXPECT_EQ(ini.GroupSectionName(0, 1), "Halvorix Group 1");
  EXPECT_EQ(ini.SubLayerSectionName(0, 2, 0), "Halvorix Layer.2");
  EXPECT_EQ(ini.SubLayerSectionName(3, 2, 1), "Halvorix Layer3.2 1");
  EXPECT_EQ(ini.Section(), "Halvorix Layer");
}

TEST(IniAccessor, DefaultRuleStoresOnlyDifferences) {
  ScratchFolder folder;
  TGIS_Ini ini(folder.File("a.ini"));
  // The last argument is the default: 50 differs from 100 and is stored.
  ini.WriteInteger("Transparency", 50, 100);
  EXPECT_EQ(StoredValue(ini, "Halvorix Layer", "Transparency"), "50");
  // Resets the modified flag, so that MustSave below can only be true because writing the default
  // removed the stored 50.
  ini.ClearSave();
  ini.WriteInteger("Transparency", 100, 100);
  EXPECT_EQ(StoredValue(ini, "Halvorix Layer", "Transparency"), "<missing>");
  EXPECT_TRUE(ini.MustSave());
  EXPECT_EQ(ini.ReadInteger("Transparency", 100), 100);

  // With full writing on, a value equal to its default is stored as well.
  ini.SetWriteFull(true);
  ini.WriteColor("Color", 0xFF, 0xFF);
  EXPECT_EQ(StoredValue(ini, "Halvorix Layer", "Color"), "RED");
}

TEST(IniAccessor, StringsAreEscapedAndNilReadsAsMissing) {
  ScratchFolder folder;
  TGIS_Ini ini(folder.File("a.ini"));
  // A line break is stored as a backslash and an n, which keeps the value on one line of the file,
  // and comes back as carriage return and line feed.
  ini.WriteString("Text", "one\r\ntwo", "");
  EXPECT_EQ(StoredValue(ini, "Halvorix Layer", "Text"), "one\\ntwo");
  EXPECT_EQ(ini.ReadString("Text", ""), "one\r\ntwo");
  ini.WriteString("At", "@home\\x", "");
  EXPECT_EQ(ini.ReadString("At", ""), "@home\\x");
  // Goes through the underlying object so that the bare word nil and an empty value are stored
  // exactly as given, without the accessor's escaping.
  ini.IniObj().WriteString("Halvorix Layer", "Nil", "nil");
  ini.IniObj().WriteString("Halvorix Layer", "Empty", "");
  EXPECT_EQ(ini.ReadString("Nil", "D"), "D");
  EXPECT_EQ(ini.ReadString("Empty", "D"), "");  // present but empty is the empty text
  EXPECT_EQ(ini.ReadColor("Nil", 0x1234), 0x1234u);
  EXPECT_EQ(ini.ReadRaw("Missing"), "nil");
}

// Blanks at either end of a text survive the file, which trims its values; files written
// before, with blanks inside and escapes of their own, read as they did.
TEST(IniAccessor, EdgeBlanksSurviveTheFile) {
  ScratchFolder folder;
  // The old value has an escape followed by two trailing blanks: the blanks are trimmed and \^J
  // becomes a line feed, so it must read as "a b" plus that line feed.
  const std::string path = folder.Write("a.qzrgp", "[Halvorix Layer]\nOld=a b\\^J  \n");
  // Besides plain edge blanks, these texts come close to special ones: "nil" with a blank must not
  // read as missing, and the last one resembles an escape.
  const std::string values[] = {"  km", " nil", "nil ", " ",    "   ",    " weird/ n.shp",
                                "a b ", "@x ",  "@ x",  " \t ", "tab\t ", "\\^` "};
  {
    // This accessor goes out of scope before the next one opens the path, so the values checked
    // below come from the file on disk and not from memory.
    TGIS_Ini ini(path);
    for (size_t i = 0; i < std::size(values); ++i)
      ini.WriteString("K" + std::to_string(i), values[i], "");
    ini.Save();
  }
  TGIS_Ini ini(path);
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(ini.ReadString("K" + std::to_string(i), "D"), values[i]) << "[" << values[i] << "]";
  EXPECT_EQ(ini.ReadString("Old", ""), "a b\n");
}

TEST(IniAccessor, SectionSelectionCreatesMissingSectionsOnWrite) {
  ScratchFolder folder;
  const std::string path =
      folder.Write("a.ini",
                   "[Halvorix Layer]\nA=1\n[Halvorix Layer 1]\nB=2\n[Halvorix Layer.0]\nName=sub\n"
                   "[Halvorix Layer.1]\nPath=/data/roads.shp\n[Halvorix Layer.1 1]\nC=3\n");
  TGIS_Ini ini(path);
  // The result says whether the section exists, but the selection moves either way: section 2 is
  // absent, yet it becomes current and the next write creates it.
  EXPECT_TRUE(ini.SetSection(1));
  EXPECT_FALSE(ini.SetSection(2));
  EXPECT_EQ(ini.Section(), "Halvorix Layer 2");
  ini.WriteInteger("X", 1, 0);
  EXPECT_TRUE(ini.IniObj().TestSection("Halvorix Layer 2"));

  ini.SetSubLayer(std::string("roads"));  // found through the file name of its "Path"
  EXPECT_EQ(ini.Section(), "Halvorix Layer.1");
  EXPECT_TRUE(ini.SetSubSection(1));
  EXPECT_FALSE(ini.SetSubSection(2));
  // A name that no sub-layer has selects sub-layer number 0, although the section there is named
  // "sub".
  ini.SetSubLayer(std::string("unknown"));
  EXPECT_EQ(ini.Section(), "Halvorix Layer.0");

  std::vector<TGIS_Ini::Pair> pairs;
  // Selecting section 0 also leaves the sub-layer, so the pairs are those of the layer's main
  // section alone: A=1.
  ini.SetSection(0);
  pairs = ini.SectionPairs();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0], TGIS_Ini::Pair("A", "1"));
}

TEST(IniAccessor, ClearSectionsStopsAtFirstGap) {
  ScratchFolder folder;
  const std::string path =
      folder.Write("a.ini",
                   "[Halvorix Layer]\nA=1\n[Halvorix Layer 1]\nB=2\n[Halvorix Layer 2]\nB=2\n"
                   "[Halvorix Layer 4]\nB=4\n");
  TGIS_Ini ini(path);
  // Erasing counts up from 1 and ends at the first missing number: 1 and 2 go, 3 does not exist,
  // so 4 stays. The unnumbered section is not touched.
  ini.ClearSections();
  EXPECT_TRUE(ini.IniObj().TestSection("Halvorix Layer"));
  EXPECT_FALSE(ini.IniObj().TestSection("Halvorix Layer 1"));
  EXPECT_FALSE(ini.IniObj().TestSection("Halvorix Layer 2"));
  EXPECT_TRUE(ini.IniObj().TestSection("Halvorix Layer 4"));
  EXPECT_TRUE(ini.MustSave());
}

TEST(IniAccessor, ZonesReplaceEveryNumberedKey) {
  ScratchFolder folder;
  TGIS_Ini ini(folder.Write("a.ini", "[Halvorix Layer]\nzone12=old\nZONE3=old\nzonex=keep\n"));
  // Entries are numbered from 1. Old keys match regardless of case, so zone12 disappears and ZONE3
  // gives way to the empty third entry, while zonex has no number and stays.
  ini.WriteZone("Zone", {"a", "b\\c", "", "d"});
  EXPECT_EQ(StoredValue(ini, "Halvorix Layer", "zone12"), "<missing>");
  EXPECT_EQ(StoredValue(ini, "Halvorix Layer", "zone3"), "");  // an empty entry is kept
  EXPECT_EQ(StoredValue(ini, "Halvorix Layer", "zonex"), "keep");
  std::vector<std::string> list{"untouched"};
  // Without stored entries the list keeps what the caller put in it, which lets defaults survive a
  // load.
  ini.ReadZone("Missing", list);
  EXPECT_EQ(list, std::vector<std::string>{"untouched"});
  ini.ReadZone("Zone", list);
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b\\c", "", "d"}));

  // An empty list says so only when the load starts from entries of another list.
  ini.WriteZone("Zone", {}, {});
  EXPECT_EQ(StoredValue(ini, "Halvorix Layer", "zone1"), "<missing>");
  EXPECT_EQ(StoredValue(ini, "Halvorix Layer", "ZoneCount"), "<missing>");
  // Nothing is stored now, neither entries nor a count, so the four entries from the previous read
  // remain.
  ini.ReadZone("Zone", list);
  EXPECT_EQ(list.size(), 4u);
  // The last argument is the list a load would start from. As it is not empty, a count of 0 is
  // stored, and the next read empties the list instead of leaving it alone.
  ini.WriteZone("Zone", {}, {"x"});
  EXPECT_EQ(StoredValue(ini, "Halvorix Layer", "ZoneCount"), "0");
  ini.ReadZone("Zone", list);
  EXPECT_TRUE(list.empty());
  // Writing entries removes the count again. In a zone, "nil" is an ordinary entry and is not
  // taken as missing.
  ini.WriteZone("Zone", {"", "nil"}, {"x"});
  EXPECT_EQ(StoredValue(ini, "Halvorix Layer", "ZoneCount"), "<missing>");
  ini.ReadZone("Zone", list);
  EXPECT_EQ(list, (std::vector<std::string>{"", "nil"}));
}

TEST(IniAccessor, LockBracketNoticesUnchangedText) {
  ScratchFolder folder;
  TGIS_Ini ini(folder.Write("a.ini", "[Halvorix Layer]\nColor=RED\n"));
  ini.Lock();
  // 0xFF is stored as RED, the text already there, so the bracket ends with the file still
  // unmodified.
  ini.WriteColor("Color", 0xFF, 0);
  ini.Unlock();
  EXPECT_FALSE(ini.MustSave());

  // This change is made before the lock. The bracket after it changes nothing, but must not clear
  // the flag that was already set.
  ini.WriteInteger("Other", 1, 0);
  ini.Lock();
  ini.WriteColor("Color", 0xFF, 0);
  ini.Unlock();
  EXPECT_TRUE(ini.MustSave());
}

TEST(IniAccessor, SaveKeepsBackupAndRereadDropsChanges) {
  ScratchFolder folder;
  const std::string path = folder.Write("a.qzrgp", "[Halvorix Layer]\nA=1\n");
  TGIS_Ini ini(path);
  ini.WriteInteger("A", 2, 0);
  ini.Save();
  EXPECT_FALSE(ini.MustSave());
  // The backup takes a tilde in front of the extension and holds the text from before the save,
  // A=1.
  EXPECT_NE(ScratchFolder::Read(folder.File("a.~qzrgp")).find("A=1"), std::string::npos);
  EXPECT_NE(ScratchFolder::Read(path).find("A=2"), std::string::npos);

  ini.WriteInteger("A", 3, 0);
  // Discards the unsaved 3; the value read next is the 2 that Save put on disk.
  ini.Reread();
  EXPECT_EQ(ini.ReadInteger("A", 0), 2);
}

TEST(IniAccessor, FailedSaveRaisesAndStaysModified) {
  ScratchFolder folder;
  // Opening a path that does not exist is no error; only the save fails, because the folder is
  // missing. The flag stays set so the change is not taken as stored.
  TGIS_Ini ini(folder.File("missing-folder/a.ini"));
  ini.WriteInteger("A", 2, 0);
  EXPECT_THROW(ini.Save(), EGIS_Exception);
  EXPECT_TRUE(ini.MustSave());
}

TEST(IniAccessor, DuplicateSectionsFailTheLoad) {
  ScratchFolder folder;
  // Section names are compared without regard to case, so [S] and [s] collide and the constructor
  // throws.
  const std::string path = folder.Write("a.ini", "[S]\nA=1\n[s]\nB=2\n");
  EXPECT_THROW(TGIS_Ini ini(path), EGIS_Exception);
}

TEST(IniAccessor, AbsoluteAndRelativePaths) {
  ScratchFolder folder;
  folder.Write("a.bmp", "x");
  TGIS_Ini ini(folder.File("a.ini"));
  // Only a.bmp exists beside the ini file, so it gets the folder and keeps its "?x" suffix. The
  // absent b.bmp and the word nil come back unchanged.
  EXPECT_EQ(ini.GetAbsolutePath("a.bmp?x"), folder.File("a.bmp?x"));
  EXPECT_EQ(ini.GetAbsolutePath("b.bmp"), "b.bmp");
  EXPECT_EQ(ini.GetAbsolutePath("nil"), "nil");
  EXPECT_EQ(ini.GetRelativePath(folder.File("a.bmp")), "a.bmp");
  ini.SetUseRelativePath(false);
  EXPECT_EQ(ini.GetRelativePath(folder.File("a.bmp")), folder.File("a.bmp"));
}

TEST(IniAccessor, HostileFilesGiveDefaultsOrACleanError) {
  ScratchFolder folder;
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"huge line", "[Halvorix Layer]\nColor=" + std::string(4 << 20, 'F') + "\n", true},
      {"binary junk", std::string("\0\xff\x01[Halvorix Layer\x00]\n\x80=\x81\n", 20), true},
      {"odd utf-16", "\xff\xfe[\0S\0]", true},
      {"duplicate key", "[Halvorix Layer]\nColor=RED\ncolor=BLUE\n", false},
  };
  for (const auto& c : cases) {
    const std::string path = folder.Write("hostile.ini", c.bytes);
    // Loading happens in the constructor, so a file that cannot load never yields an object. Color
    // and color count as the same key.
    if (!c.loads) {
      EXPECT_THROW(TGIS_Ini ini(path), EGIS_Exception) << c.name;
      continue;
    }
    TGIS_Ini ini(path);
    // Neither default occurs in the inputs, so getting both back shows that text which is no
    // colour or number, such as the four million F characters, reads as if missing.
    EXPECT_EQ(ini.ReadColor("Color", 0x123), 0x123u) << c.name;
    EXPECT_EQ(ini.ReadInteger("Color", 7), 7) << c.name;
  }
}

namespace {

// Turns on layer lookup by name, as in a project file that holds many layers.
class NumberedIni : public TGIS_Ini {
 public:
  using TGIS_Ini::TGIS_Ini;

 protected:
  bool NumbersLayers() const override { return true; }
};

}  // namespace

TEST(IniAccessor, NumberedLayersAreFoundByNameOrPathUpToTheFirstGap) {
  ScratchFolder folder;
  const std::string path = folder.Write(
      "project.ini",
      "[Halvorix Layer1]\nName=A\nColor=RED\n[Halvorix Layer1 1]\nColor=BLUE\n"
      "[Halvorix Layer2]\nPath=data/roads.shp\n[Halvorix Layer4]\nName=B\nColor=GREEN\n");
  NumberedIni ini(path);
  ini.SetLayer("A");
  EXPECT_EQ(ini.Section(), "Halvorix Layer1");
  EXPECT_EQ(ini.ReadColor("Color", 0), 0x0000FFu);
  // Section numbers now count within the layer found: 1 means "Layer1 1", and there is no second
  // one.
  EXPECT_TRUE(ini.SetSection(1));
  EXPECT_FALSE(ini.SetSection(2));

  ini.SetLayer("roads");
  EXPECT_EQ(ini.Section(), "Halvorix Layer2");

  ini.SetLayer("B");  // behind the gap at number 3: the layer has no section
  EXPECT_EQ(ini.Section(), "");
  // With no section selected, reads return the default and writes are dropped without marking the
  // file as modified.
  EXPECT_EQ(ini.ReadColor("Color", 7), 7u);
  ini.WriteColor("Color", 5, 7);
  EXPECT_FALSE(ini.MustSave());

  TGIS_Ini settings(path);  // a settings file ignores layer names
  settings.SetLayer("A");
  EXPECT_EQ(settings.Section(), "Halvorix Layer");
}

TEST(IniAccessor, AProjectCountsOneSubLayerSectionAtNumberZero) {
  ScratchFolder folder;
  std::string text = "[Halvorix Layer.0]\nName=sub\n";
  for (int k = 1; k <= 5; ++k)
    text += "[Halvorix Layer.0 " + std::to_string(k) + "]\nKey=" + std::to_string(k) + "\n";
  const std::string path = folder.Write("project.ini", text);
  NumberedIni project(path);
  project.SetLayer();
  project.SetSubLayer(std::string("sub"));
  // Sections 1 to 5 are all in the text, yet with numbered layers only section 0 is found here.
  EXPECT_TRUE(project.SetSubSection(0));
  EXPECT_FALSE(project.SetSubSection(1));
  EXPECT_FALSE(project.SetSubSection(5));

  TGIS_Ini settings(path);  // a layer's own file keeps all of them
  settings.SetLayer();
  settings.SetSubLayer(std::string("sub"));
  EXPECT_TRUE(settings.SetSubSection(5));
  EXPECT_FALSE(settings.SetSubSection(6));
}
