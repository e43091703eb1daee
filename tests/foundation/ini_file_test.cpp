#include "foundation/ini_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/exception.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("corvaxa_ini_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string Path(const std::string& name) const { return (folder / name).string(); }
  // The names in the folder, sorted.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path folder;
};

std::vector<std::string> Lines(const TGIS_IniFile& ini) {
  std::vector<std::string> lines;
  ini.GetStrings(lines);
  return lines;
}

// The text of an ini parsed from `lines`.
std::vector<std::string> Reparsed(const std::vector<std::string>& lines) {
  TGIS_IniFile ini("");
  ini.SetStrings(lines);
  return Lines(ini);
}

TEST_F(IniFileTest, ParsingRules) {
  struct Case {
    std::vector<std::string> input;
    std::vector<std::string> text;  // GetStrings afterwards
  };
  const std::vector<Case> cases = {
      // lines before the first header are dropped; comments and lines without "=" ignored
      {{"x=1", "[S]", "; c=1", "#k=2", "plain", "a=b"}, {"[S]", "#k=2", "a=b", ""}},
      // header trimmed inside and around the brackets; empty section name allowed
      {{"  [  My Section ]  ", "k = v ", "[]", "e=1"},
       {"[My Section]", "k=v", "", "[]", "e=1", ""}},
      // several "=": the key ends at the first; a line beginning with "=" has the empty key
      {{"[S]", "k=a=b", "=v"}, {"[S]", "=v", "k=a=b", ""}},
      // "[" without a closing "]": a key line when it holds "=", else ignored
      {{"[S]", "[x=1", "[y"}, {"[S]", "[x=1", ""}},
      // blanks and control characters around lines are trimmed
      {{"[S]", "\t k\t=\t v \x01"}, {"[S]", "k=v", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Reparsed(c.input), c.text) << c.input[0];
}

TEST_F(IniFileTest, RepeatedSectionsOrKeysFailTheParse) {
  for (const std::vector<std::string>& input :
       std::vector<std::vector<std::string>>{{"[A]", "x=1", "[a]"}, {"[S]", "Key=1", "key=2"}}) {
    TGIS_IniFile ini("");
    try {
      ini.SetStrings(input);
      ADD_FAILURE() << "no error for " << input.back();
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.Message(), "Duplicates not allowed");
    }
    EXPECT_TRUE(ini.TestSection(input.front().substr(1, 1)));  // parsed before the error
  }
  TGIS_IniFile ini("");
  EXPECT_THROW(ini.SetStrings({"[S]", "Key=1", "key=2"}), EGIS_Exception);
  EXPECT_EQ(ini.ReadString("S", "Key", ""), "1");  // the repeated key stored nothing
  WriteBytes(Path("dup.ini"), "[A]\r\nx=1\r\n[a]\r\n");
  EXPECT_THROW(TGIS_IniFile(Path("dup.ini")), EGIS_Exception);
}

TEST_F(IniFileTest, LookupsIgnoreCase) {
  TGIS_IniFile ini("");
  ini.WriteString("Main", "Key", "1");
  ini.WriteString("MAIN", "KEY", "2");               // same key: value replaced, spelling kept
  ini.WriteString("\xC3\x84rger", "\xC3\x9C", "u");  // non-ASCII names fold too
  EXPECT_EQ(ini.ReadString("main", "key", "d"), "2");
  EXPECT_EQ(ini.ReadString("\xC3\xA4RGER", "\xC3\xBC", "d"), "u");
  EXPECT_EQ(Lines(ini),
            (std::vector<std::string>{"[Main]", "Key=2", "", "[\xC3\x84rger]", "\xC3\x9C=u", ""}));
  EXPECT_EQ(ini.ReadString("missing", "key", "d"), "d");
  EXPECT_EQ(ini.ReadString("main", "missing", "d"), "d");
  ini.WriteString("Main", "empty", "");
  EXPECT_EQ(ini.ReadString("Main", "empty", "d"), "");
  EXPECT_TRUE(ini.TestSection("mAIN"));
  EXPECT_FALSE(ini.TestSection("other"));
}

TEST_F(IniFileTest, WhatIsStoredLoadsBackOrIsRefused) {
  // Each row is written into an ini that already holds other sections and keys; it is either
  // refused, leaving the ini as it was, or a save and a load give back exactly the stored pairs.
  struct Case {
    std::string section, key, value;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"S", "k", "v\r\n[Other]\r\nk=injected", true},
      {"S", "k", "first\nsecond", true},
      {"S", "k\rx", "v", true},
      {"S\n[T]", "k", "v", true},
      {"S", "k=x", "v", true},
      {"S", ";k", "v", true},
      {"S", " ;k", "v", true},
      {"S", "[x", "y]", true},
      {"S", "k", "Z\xFCrich", true},  // not UTF-8
      {"\xC3", "k", "v", true},
      {"S", "[x", "y", false},
      {"S", "x]", "y]", false},
      {"S", "k ", " v ", false},  // stored as k=v
      {" S", "k", "v", false},    // stored in S
      {"S", "#k", "v", false},
      {"S", "", "=v", false},
      {"S", "k", ";v=w", false},
      {"S", "k", "", false},
      {"S", "k", "[y]", false},
      {"S", "\tk\x01", "\x1Fv\x7F", false},
      {"[S]", "k", "v", false},
      {"a]b", "k", "v", false},
      {"", "k", "v", false},
      {"", "", "", false},
      {"S", "Z\xC3\xBCrich", "\xEF\xBF\xBD", false},
  };
  const std::string path = Path("trip.ini");
  for (const Case& c : cases) {
    TGIS_IniFile ini(path);
    ini.Clear();
    ini.WriteString("S", "other", "1");
    ini.WriteString("T", "after", "2");
    const std::vector<std::string> before = Lines(ini);
    const std::string label = testing::PrintToString(c.section + "|" + c.key + "|" + c.value);
    if (c.refused) {
      EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EGIS_Exception) << label;
      EXPECT_EQ(Lines(ini), before) << label;
      continue;
    }
    ini.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "missing"), ini.ReadString(c.section, c.key, ""))
        << label;
    ini.UpdateFile();
    TGIS_IniFile loaded(path);
    EXPECT_EQ(Lines(loaded), Lines(ini)) << label;
    EXPECT_EQ(loaded.ReadString("T", "after", ""), "2") << label;
  }
}

TEST_F(IniFileTest, NamesAndValuesAreStoredTrimmed) {
  TGIS_IniFile ini(Path("trimmed.ini"));
  ini.WriteString("S", "k", "1");
  ini.WriteString(" S ", "k ", "  2 ");
  EXPECT_EQ(Lines(ini), (std::vector<std::string>{"[S]", "k=2", ""}));
  EXPECT_EQ(ini.ReadString("S ", " k", ""), "2");
  ini.UpdateFile();
  EXPECT_EQ(TGIS_IniFile(Path("trimmed.ini")).ReadString("S", "k", ""), "2");
}

TEST_F(IniFileTest, RemembersTheLastSectionAsAsked) {
  TGIS_IniFile ini("");
  ini.WriteString("Main", "a", "1");
  EXPECT_EQ(ini.LastSection(), nullptr);
  ini.ReadString("main", "a", "");
  EXPECT_EQ(ini.LastSectionName(), "main");
  ini.ReadString("MAIN", "a", "");
  EXPECT_EQ(ini.LastSectionName(), "MAIN");
  ASSERT_NE(ini.LastSection(), nullptr);
  EXPECT_EQ(ini.LastSection()->Pairs().size(), 1u);
  ini.ReadString("missing", "a", "");  // a miss keeps the remembered section
  EXPECT_EQ(ini.LastSectionName(), "MAIN");
  ini.EraseSection("main");
  EXPECT_EQ(ini.LastSection(), nullptr);
  EXPECT_EQ(ini.ReadString("MAIN", "a", "gone"), "gone");
}

TEST_F(IniFileTest, SectionAndKeyEditing) {
  TGIS_IniFile ini("");
  ini.WriteString("B", "z", "1");
  ini.WriteString("B", "a", "2");
  ini.WriteString("A", "k", "3");
  ini.DeleteKey("A", "k");
  ini.DeleteKey("A", "absent");
  ini.DeleteKey("absent", "k");
  ini.EraseSection("absent");
  std::vector<std::string> list = {"stale"};
  ini.ReadSectionValues("b", list);
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<std::string>{"a=2", "z=1"}));
  ini.ReadSection("A", list);  // a section without keys
  EXPECT_TRUE(list.empty());
  list = {"x"};
  ini.ReadSection("absent", list);
  EXPECT_TRUE(list.empty());
  list = {"first"};
  ini.ReadSections(list);
  EXPECT_EQ(list, (std::vector<std::string>{"first", "B", "A"}));
  ini.EraseSection("b");
  list.clear();
  ini.ReadSections(list);
  EXPECT_EQ(list, (std::vector<std::string>{"A"}));
  ini.Clear();
  EXPECT_TRUE(Lines(ini).empty());
}

TEST_F(IniFileTest, SavesSortedUtf8WithMarkAndLeadingEmptyLine) {
  const std::string path = Path("a.ini");
  TGIS_IniFile ini(path);
  ini.WriteString("B", "z", "1");
  ini.WriteString("B", "a", "\xC3\xA9");
  ini.WriteString("A", "x", "0");
  ini.DeleteKey("A", "x");
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF\r\n[B]\r\na=\xC3\xA9\r\nz=1\r\n\r\n[A]\r\n\r\n");

  TGIS_IniFile empty(Path("empty.ini"));
  empty.UpdateFile();
  EXPECT_EQ(ReadBytes(Path("empty.ini")), "\xEF\xBB\xBF");

  ini.EraseSection("B");
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF\r\n[A]\r\n\r\n");
}

TEST_F(IniFileTest, SaveAndLoadRoundTripAndKeepABackup) {
  const std::string path = Path("project.qzrgp");
  {
    TGIS_IniFile ini(path);
    ini.WriteString("Halvorix", "Path", "C:\\maps\\a.shp");
    ini.WriteString("Halvorix", "Name",
                    "Stra\xC3\x9F"
                    "e = Weg");
    ini.UpdateFile();
  }
  EXPECT_FALSE(fs::exists(Path("project.~qzrgp")));  // nothing to back up the first time
  const std::string first = ReadBytes(path);
  {
    TGIS_IniFile ini(path);
    EXPECT_EQ(ini.ReadString("halvorix", "name", ""),
              "Stra\xC3\x9F"
              "e = Weg");
    EXPECT_EQ(ini.ReadString("halvorix", "path", ""), "C:\\maps\\a.shp");
    ini.WriteString("Halvorix", "Zoom", "2");
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadBytes(Path("project.~qzrgp")), first);
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"project.qzrgp", "project.~qzrgp"}));
  TGIS_IniFile again(path);
  EXPECT_EQ(again.ReadString("HALVORIX", "zoom", ""), "2");
}

TEST_F(IniFileTest, ReadsByteOrderMarksAndAnsiFiles) {
  struct Case {
    std::string bytes;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\n", "\xC3\xA9"},                   // UTF-8 with mark
      {std::string("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xE9\0", 16), "\xC3\xA9"},  // UTF-16 LE
      {std::string("\xFE\xFF\0[\0S\0]\0\r\0k\0=\0\xE9", 16), "\xC3\xA9"},  // UTF-16 BE, lone CR
      {"[S]\nk=\xE9", "\xC3\xA9"},                                         // ANSI (1252) é
      {"[S]\nk=Z\xC3\xBCrich", "Z\xC3\xBCrich"},  // valid UTF-8 without mark is UTF-8
      {"[S]\nk=\xC3\xBC\xFC", "\xC3\x83\xC2\xBC\xC3\xBC"},  // else all of it is ANSI
  };
  for (const Case& c : cases) {
    WriteBytes(Path("enc.ini"), c.bytes);
    TGIS_IniFile ini(Path("enc.ini"));
    EXPECT_EQ(ini.ReadString("S", "k", "missing"), c.value);
  }
}

TEST_F(IniFileTest, AFileThatFailsWhileReadingRaisesTheReadError) {
  // The kernel lists this file as a regular one, but reading it from the start fails.
  try {
    TGIS_IniFile ini("/proc/self/mem");
    ADD_FAILURE() << "no error";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.ErrNo(), 31);
    EXPECT_EQ(e.RefCode(), EIO);
  }
}

TEST_F(IniFileTest, AnOversizedFileIsRefusedBeforeItIsHeld) {
  const std::string path = Path("huge.ini");
  WriteBytes(path, "[S]\nK=V\n");
  fs::resize_file(path, (std::uintmax_t{64} << 20) + 1);  // sparse: no disk is written
  EXPECT_THROW(TGIS_IniFile ini(path), EGIS_Exception);
}

TEST_F(IniFileTest, MissingFileGivesAnEmptyIni) {
  TGIS_IniFile ini(Path("none.ini"));
  EXPECT_TRUE(Lines(ini).empty());
  EXPECT_EQ(ini.FileName(), Path("none.ini"));
}

TEST_F(IniFileTest, FailedSaveRaisesAndLeavesTheOldFileIntact) {
  const std::string path = Path("keep.ini");
  WriteBytes(path, "[S]\r\nk=old\r\n");
  TGIS_IniFile ini(path);
  for (int i = 0; i < 2000; ++i) ini.WriteString("S", "key" + std::to_string(i), "value");

  // A file-size limit makes the write fail part way, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(ini.UpdateFile(), EGIS_Exception);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, SIG_DFL);

  EXPECT_EQ(ReadBytes(path), "[S]\r\nk=old\r\n");
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"keep.ini", "keep.~ini"}));

  // A target that is a folder, and a target in a missing folder.
  fs::create_directory(Path("folder.ini"));
  TGIS_IniFile onFolder(Path("folder.ini"));
  onFolder.WriteString("S", "k", "v");
  EXPECT_THROW(onFolder.UpdateFile(), EGIS_Exception);
  EXPECT_TRUE(fs::is_directory(Path("folder.ini")));
  TGIS_IniFile nowhere(Path("missing/a.ini"));
  nowhere.WriteString("S", "k", "v");
  try {
    nowhere.UpdateFile();
    ADD_FAILURE() << "no error";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.ErrNo(), 32);
    EXPECT_NE(e.Message().find("a.ini"), std::string::npos);
  }
}

TEST_F(IniFileTest, SaveKeepsPermissionsAndWritesThroughLinks) {
  const std::string path = Path("real.ini");
  WriteBytes(path, "[S]\r\nk=1\r\n");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(path, Path("link.ini"));
  TGIS_IniFile ini(Path("link.ini"));
  ini.WriteString("S", "k", "2");
  ini.UpdateFile();
  EXPECT_TRUE(fs::is_symlink(Path("link.ini")));
  EXPECT_EQ(TGIS_IniFile(path).ReadString("S", "k", ""), "2");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Only a regular file the user may write is replaced: a named pipe or a read-only file in the
// target's place stays as it was, and the save raises the write error. Reading a pipe never
// waits for a writer.
TEST_F(IniFileTest, SaveRefusesTargetsThatAreNoWritableRegularFile) {
  const std::string pipe = Path("pipe.ini");
  TGIS_IniFile onPipe(pipe);  // nothing there yet
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  onPipe.WriteString("S", "k", "v");
  const std::string readOnly = Path("locked.ini");
  WriteBytes(readOnly, "[S]\r\nk=old\r\n");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
  TGIS_IniFile onReadOnly(readOnly);
  onReadOnly.WriteString("S", "k", "new");
  for (TGIS_IniFile* ini : {&onPipe, &onReadOnly}) {
    try {
      ini->UpdateFile();
      ADD_FAILURE() << ini->FileName() << " replaced";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.ErrNo(), 32) << e.Message();
    }
  }
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(ReadBytes(readOnly), "[S]\r\nk=old\r\n");
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"locked.ini", "pipe.ini"}));
  EXPECT_THROW(TGIS_IniFile{pipe}, EGIS_Exception);
}

TEST_F(IniFileTest, SaveWritesThroughNoLinkPlantedInTheFolder) {
  // Another user of a shared folder plants links at the names a save might use; the files they
  // point to must stay as they were.
  const std::string victim = Path("victim");
  WriteBytes(victim, "precious");
  const std::string path = Path("shared.ini");
  WriteBytes(path, "[S]\r\nk=1\r\n");
  for (const char* planted : {"shared.ini~tmp", "shared.~ini"})
    fs::create_symlink(victim, Path(planted));
  TGIS_IniFile ini(path);
  ini.WriteString("S", "k", "2");
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes(victim), "precious");
  EXPECT_TRUE(fs::is_symlink(Path("shared.ini~tmp")));
  EXPECT_EQ(TGIS_IniFile(path).ReadString("S", "k", ""), "2");
  EXPECT_EQ(ReadBytes(Path("shared.~ini")), "[S]\r\nk=1\r\n");
}

}  // namespace
