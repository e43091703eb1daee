// The desktop's ini file: found without regard to case, written at once, other lines kept.

#include "platform/inifile/ini_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>
#include <string>

#include "tests/foundation/scratch_folder.h"

namespace {

using platform::IniFile;

// The file opens with a UTF-8 byte order mark and mixes both kinds of line end. Spaces around a
// key and its value are dropped while those inside the key stay, and of two lines with the same
// key the first counts.
TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase) {
  ScratchFolder folder;
  const std::string path =
      folder.Write("a.ini",
                   "\xEF\xBB\xBF; comment\r\n[Halvorix]\r\n  Degree Format = 2 \r\nName=first\r\n"
                   "name=second\r\n[Other]\nkey=value\n");
  const IniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("HALVORIX", "degree format", 0), 2);
  EXPECT_EQ(ini.ReadString("halvorix", "NAME", ""), "first");
  EXPECT_EQ(ini.ReadString("OTHER", "Key", ""), "value");
  EXPECT_EQ(ini.ReadString("Other", "missing", "fallback"), "fallback");
  EXPECT_EQ(ini.ReadString("Missing", "key", "fallback"), "fallback");
  EXPECT_TRUE(ini.SectionExists("other"));
  EXPECT_FALSE(ini.ValueExists("halvorix", "comment"));
}

TEST(IniFile, TypedValuesFallBackWhenUnreadable) {
  ScratchFolder folder;
  const std::string path =
      folder.Write("a.ini",
                   "[s]\nhex=0x1F\nneg=-12\nbad=12abc\nbig=99999999999\nbits=0xFFFFFFFF\n"
                   "comma=2,5\ndot=-0.125\nexp=1e3\nnan=nan\nword=yes\nzero=0\nseven=7\n");
  const IniFile ini(path);
  // The fallback is 5, so a 5 here means the text was refused: "12abc" because of its tail,
  // 99999999999 because it does not fit. 0xFFFFFFFF is accepted as a 32-bit pattern and reads as
  // -1.
  const struct {
    const char* key;
    int value;
  } integers[] = {{"hex", 31}, {"neg", -12}, {"bad", 5}, {"big", 5}, {"bits", -1}, {"none", 5}};
  for (const auto& c : integers) EXPECT_EQ(ini.ReadInteger("s", c.key, 5), c.value) << c.key;
  // A comma is accepted as the decimal sign as well as a dot, whereas "nan" counts as unreadable
  // and gives the fallback 9.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "comma", 9), 2.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "dot", 9), -0.125);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "exp", 9), 1000);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "nan", 9), 9);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "word", 9), 9);
  EXPECT_TRUE(ini.ReadBool("s", "seven", false));
  EXPECT_FALSE(ini.ReadBool("s", "zero", true));
  EXPECT_TRUE(ini.ReadBool("s", "word", true));
}

TEST(IniFile, EveryWriteReachesTheFileAndKeepsTheRest) {
  ScratchFolder folder;
  const std::string path = folder.Write(
      "a.ini", "; kept\r\n[GIS Paras]\r\nGIS Project=old\r\nother=1\r\n\r\n[Layer]\r\nx=1\r\n");
  IniFile ini(path);
  // The replaced line takes the caller's spelling of the key, while the section's heading keeps
  // its own.
  ini.WriteString("gis paras", "gis project", "/data/new.qzrgp");
  // A new key goes after the section's last line of content, ahead of the blank line that
  // separates it from the next section.
  ini.WriteInteger("GIS Paras", "Added", 3);
  // A section that does not exist yet is added at the end of the file after a blank line.
  ini.WriteFloat("Numbers", "Scale", 0.1);
  ini.WriteBool("Numbers", "Live", true);
  EXPECT_EQ(ScratchFolder::Read(path),
            "; kept\r\n[GIS Paras]\r\ngis project=/data/new.qzrgp\r\nother=1\r\nAdded=3\r\n\r\n"
            "[Layer]\r\nx=1\r\n\r\n[Numbers]\r\nScale=0.1\r\nLive=1\r\n");
  EXPECT_EQ(IniFile(path).ReadString("GIS PARAS", "GIS Project", ""), "/data/new.qzrgp");
}

TEST(IniFile, NumbersAreWrittenWithADotInAnyLocale) {
  ScratchFolder folder;
  // Copied into a string because a later setlocale call may overwrite the text the pointer refers
  // to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  IniFile ini(folder.File("a.ini"));
  ini.WriteFloat("s", "v", 52.579197861);
  ini.WriteFloat("s", "big", 1e20);
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(ini.ReadString("s", "v", ""), "52.579197861");
  EXPECT_DOUBLE_EQ(IniFile(folder.File("a.ini")).ReadFloat("s", "big", 0), 1e20);
}

TEST(IniFile, RefusesWhatWouldCorruptTheFile) {
  ScratchFolder folder;
  IniFile ini(folder.File("a.ini"));
  ini.WriteString("s", "k", "v");
  EXPECT_THROW(ini.WriteString("s", "k", "one\r\n[evil]\r\nx=1"), std::runtime_error);
  EXPECT_THROW(ini.WriteString("s", "a=b", "v"), std::runtime_error);
  EXPECT_THROW(ini.WriteString("s]x", "k", "v"), std::runtime_error);
  // The refused writes left no trace: only the first, valid value is in the file.
  EXPECT_EQ(ScratchFolder::Read(folder.File("a.ini")), "[s]\r\nk=v\r\n");

  // A file that cannot be replaced raises and stays as it was.
  IniFile elsewhere(folder.File("missing-folder/a.ini"));
  EXPECT_THROW(elsewhere.WriteString("s", "k", "v"), std::runtime_error);

  // One byte over the limit is enough to be refused, already on construction.
  const std::string huge = folder.Write("huge.ini", std::string(IniFile::kMaxFileSize + 1, 'x'));
  EXPECT_THROW(IniFile{huge}, std::runtime_error);
}

}  // namespace
