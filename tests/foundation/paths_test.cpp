/*
 * Checks the path routines: taking names apart, naming companion files, making paths absolute or
 * relative, resolving aliases, and testing existence and writability. Pure text cases run from
 * tables, while those that touch the disk work in a ScratchFolder. Slash and backslash both
 * separate, but a Windows reading gives way to a Linux name that exists as written. Several tests
 * change state shared by the whole process, namely the alias list, the side file folder, the
 * current folder and TZ, and put it back at their end.
 */
#include "foundation/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <chrono>
#include <string>
#include <thread>

#include "foundation/alias_list.h"
#include "foundation/file_stream.h"
#include "tests/foundation/scratch_folder.h"

namespace {

TEST(Paths, SplitsPathsAtEverySeparator) {
  // The split falls after the last slash or backslash, and the folder keeps that separator, so
  // folder plus name gives the path again. The extension starts at the last dot of the name only:
  // the dot in "dir.x" does not count, and ".cfg" is both name and extension.
  const struct {
    std::string path, folder, name, ext;
  } cases[] = {
      {"C:\\dir.x\\file", "C:\\dir.x\\", "file", ""},
      {"/data/file.tar.gz", "/data/", "file.tar.gz", ".gz"},
      {"", "", "", ""},
      {"a.", "", "a.", "."},
      {".cfg", "", ".cfg", ".cfg"},
      {"dir.d\\file", "dir.d\\", "file", ""},
      {"..\\maps/a.shp", "..\\maps/", "a.shp", ".shp"},
      // A colon without a separator after it is part of a Linux name.
      {"C:a.shp", "", "C:a.shp", ".shp"},
      {"data/x:y.shp", "data/", "x:y.shp", ".shp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisExtractFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(GisExtractName(c.path), c.name) << c.path;
    EXPECT_EQ(GisExtractExt(c.path), c.ext) << c.path;
  }
  // Blanks around the path are dropped before it is split.
  EXPECT_EQ(GisPathWithoutExt("  /a/b.shp "), "/a/b");
  EXPECT_EQ(GisExtractNameNoExt(" C:\\maps/roads.shp"), "roads");
}

TEST(Paths, NamesOfCompanionFiles) {
  // The backup name puts "~" right after the dot of the extension, or adds ".~" when there is
  // none; the temporary name just appends "~tmp". For "/x.d/a" the dot belongs to the folder, so
  // the file counts as having no extension.
  const struct {
    std::string path, backup, temp;
  } cases[] = {
      {"a.ini", "a.~ini", "a.ini~tmp"},
      {"README", "README.~", "README~tmp"},
      {"/x.d/a", "/x.d/a.~", "/x.d/a~tmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisBackupFileName(c.path), c.backup);
    EXPECT_EQ(GisTempFileName(c.path), c.temp);
  }
  EXPECT_EQ(GisPathWithDelimiter(""), "/");
  EXPECT_EQ(GisPathWithDelimiter("/a"), "/a/");
  EXPECT_EQ(GisPathWithDelimiter("/a/"), "/a/");

  const std::string temp = GisTempFilePath();
  // A random GUID: hexadecimal groups of 8, 4, 4, 4 and 12 digits, version 4.
  const std::string guid = GisExtractName(temp);
  // In this pattern h stands for an uppercase hexadecimal digit and v for the variant digit, one
  // of 8, 9, A or B; other characters must match as they are.
  const std::string shape = "hhhhhhhh-hhhh-4hhh-vhhh-hhhhhhhhhhhh";
  ASSERT_EQ(guid.size(), shape.size()) << temp;
  for (size_t i = 0; i < shape.size(); ++i) {
    const char c = guid[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    const bool fits = shape[i] == 'h'   ? hex
                      : shape[i] == 'v' ? std::string("89AB").find(c) != std::string::npos
                                        : c == shape[i];
    EXPECT_TRUE(fits) << temp << " at " << i;
  }
  EXPECT_NE(temp, GisTempFilePath());
  // Only a name is handed out; no file is created for it.
  EXPECT_FALSE(GisFileExistsNoRaise(temp));
}

TEST(Paths, HostsSharesAndNonFilePaths) {
  EXPECT_EQ(GisExtractUrlHost("http://example/x?y"), "example");
  EXPECT_EQ(GisExtractUrlHost("https://example.com"), "example.com");
  EXPECT_EQ(GisExtractUrlHost("http://example?a=1"), "example");
  EXPECT_EQ(GisExtractUrlHost("C:\\a.shp"), "");
  EXPECT_EQ(GisUncShareName("\\\\server\\share\\a.shp"), "server\\share");
  EXPECT_EQ(GisUncShareName("//server/share"), "server/share");
  EXPECT_EQ(GisUncShareName("/data/a.shp"), "");

  // The "\\n" here is a backslash followed by the letter n, two characters, not a line break. A
  // blank Dialect does no harm, whereas the blank Storage below makes the text no SQL connection.
  const std::string sql = "Storage=ADO\\nLayer=roads\\nDialect= ";
  EXPECT_TRUE(GisIsSqlConnection(sql));
  EXPECT_EQ(GisPathForMessage(sql), "SQL:ADO:roads");
  EXPECT_FALSE(GisIsSqlConnection("Storage= \\nLayer=roads"));
  EXPECT_FALSE(GisIsSqlConnection(""));
  // A connection text, a URL and a text with a carriage return are not file paths: they are
  // reported as existing and pass through both conversions unchanged.
  for (const std::string& path : {sql, std::string("http://host/a"), std::string("a\rb")}) {
    EXPECT_TRUE(GisIsNonFilePath(path));
    EXPECT_TRUE(GisPathExists(path));
    EXPECT_EQ(GisAbsolutePath("/base", path), path);
    EXPECT_EQ(GisRelativePath("/base", path), path);
  }
  EXPECT_FALSE(GisIsNonFilePath("/data/a.shp"));
  EXPECT_EQ(GisPathForMessage("/data/a.shp"), "/data/a.shp");
}

TEST(Paths, AbsolutePathsAreComputedWithoutChangingTheCurrentFolder) {
  const std::string current = GisGetCurrentFolder();
  // The results use forward slashes and keep a "?layer=1" suffix. An absolute path ignores the
  // base, and a relative base is itself taken from the current folder. Climbing stops at the root,
  // so "/" with "../../a" gives "/a". An empty path stays empty and does not become the base.
  const struct {
    std::string base, path, absolute;
  } cases[] = {
      {"/data", "maps/a.shp?layer=1", "/data/maps/a.shp?layer=1"},
      {"C:\\data", "maps\\a.shp?layer=1", "C:/data/maps/a.shp?layer=1"},
      {"/data/prj", "..\\maps\\a.shp", "/data/maps/a.shp"},
      {"/data/prj/", "./a/../b.shp", "/data/prj/b.shp"},
      {"/data", "/other/a.shp", "/other/a.shp"},
      {"/data", "C:\\other\\a.shp", "C:/other/a.shp"},
      {"/data", "\\\\server\\share\\a.shp", "//server/share/a.shp"},
      {"/", "../../a", "/a"},
      {"/data", "sub\\", "/data/sub/"},
      {"", "a.shp", current + "/a.shp"},
      {"rel", "a.shp", current + "/rel/a.shp"},
      {"/data", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisAbsolutePath(c.base, c.path), c.absolute) << c.base << " + " << c.path;
  }
  EXPECT_EQ(GisExpandPath("x/../y"), current + "/y");
  EXPECT_EQ(GisGetCurrentFolder(), current);
}

TEST(Paths, RelativePathsFromAFolder) {
  // Whole folder names are compared, not leading characters: from "/work/prj" the file in
  // "/work/prjx" needs "../prjx/a.shp". With another drive or another network share there is no
  // way across, so the path comes back absolute.
  const struct {
    std::string base, path, relative;
  } cases[] = {
      {"C:\\data\\prj", "C:\\data\\maps\\a.shp", "../maps/a.shp"},
      {"C:\\data", "C:\\data\\a.shp", "a.shp"},
      {"C:\\data", "D:\\x\\a.shp", "D:/x/a.shp"},
      {"/work/prj/", "/work/prj/a.shp", "a.shp"},
      {"/work/prj", "/work/prjx/a.shp", "../prjx/a.shp"},
      {"/work/a/b/c", "/work/d.shp", "../../../d.shp"},
      {"//srv/one/x", "//srv/two/y.shp", "//srv/two/y.shp"},
      {"//srv/one/x", "//srv/one/y.shp", "../y.shp"},
      {"/Data", "/data/a.shp", "../data/a.shp"},  // Linux names differ by letter case
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisRelativePath(c.base, c.path), c.relative) << c.base << " + " << c.path;
  }
  // A map beside a project file, stored relative and read back.
  const std::string project = "/work/charts/harbour.prj";
  const std::string folder = GisExtractFolder(project);
  const std::string map = "/work/charts/layers/depths.shp";
  EXPECT_EQ(GisRelativePath(folder, map), "layers/depths.shp");
  EXPECT_EQ(GisAbsolutePath(folder, GisRelativePath(folder, map)), map);
}

TEST(Paths, AliasesAreResolvedFirst) {
  GisAliasList().Add("CHARTS", "/srv/charts");
  // The alias was added as "CHARTS" and is found in lower case too. An unknown alias, as below, is
  // left in the text as it stands.
  EXPECT_EQ(GisAbsolutePath("", "<#charts#>/a.shp"), "/srv/charts/a.shp");
  EXPECT_EQ(GisExtractName("<#CHARTS#>"), "charts");
  EXPECT_EQ(GisExtractName("<#UNKNOWN#>"), "<#UNKNOWN#>");
  // The alias list is global, so an entry left here would reach the tests that follow.
  GisAliasList().Clear();
}

TEST(Paths, SideFilesGoToTheSideFileFolder) {
  ScratchFolder folder;
  const std::string existing = folder.Write("a.shp.rtree", "x");
  EXPECT_EQ(GisSideFilePath("C:\\data\\a.shp.rtree"), "C:\\data\\a.shp.rtree");
  GisSetSideFileFolder("/cache");
  // The whole path is folded into one file name, so that files from different folders do not
  // collide in the cache. The drive's colon and the backslash after it become a single underscore:
  // "C:\data\" turns into "C_data_".
  EXPECT_EQ(GisSideFilePath("C:\\data\\a.shp.rtree"), "/cache/C_data_a.shp.rtree");
  EXPECT_EQ(GisSideFilePath("/data/a.shp.rtree"), "/cache/_data_a.shp.rtree");
  // A side file that already exists beside its data stays in use, even with a side file folder
  // set.
  EXPECT_EQ(GisSideFilePath(existing), existing);
  GisSetSideFileFolder("");
}

TEST(Paths, ExistenceTests) {
  ScratchFolder folder;
  const std::string file = folder.Write("a.txt", "x");
  ::symlink(file.c_str(), folder.File("link").c_str());
  EXPECT_TRUE(GisFileExistsNoRaise(file));
  EXPECT_TRUE(GisFileExistsNoRaise(folder.File("link")));
  EXPECT_FALSE(GisFileExistsNoRaise(folder.Path()));
  EXPECT_FALSE(GisFileExistsNoRaise(folder.File("missing")));
  EXPECT_TRUE(GisDirectoryExists(folder.Path()));
  EXPECT_FALSE(GisDirectoryExists(file));
  EXPECT_FALSE(GisDirectoryExists(""));
  EXPECT_TRUE(GisPathExists(file));
  EXPECT_EQ(GisExistingFileFolder(file), folder.Path() + "/");
  EXPECT_EQ(GisExistingFileFolder(folder.File("missing")), "");
  EXPECT_EQ(GisShortPathName(file), file);
}

TEST(Paths, WritabilityTestsNeverHarmAFile) {
  ScratchFolder folder;
  const std::string existing = folder.Write("keep.txt", "contents");
  const std::string missing = folder.File("new.txt");
  EXPECT_TRUE(GisIsFileWritable(""));
  EXPECT_TRUE(GisIsFileWritable(existing));
  EXPECT_EQ(ScratchFolder::Read(existing), "contents");
  // Asking about a file that does not exist must not leave one behind, which the next line
  // confirms.
  EXPECT_TRUE(GisIsFileWritable(missing));
  EXPECT_FALSE(GisFileExistsNoRaise(missing));
  EXPECT_FALSE(GisIsFileWritable(folder.Path()));
  EXPECT_FALSE(GisIsFileWritable(folder.File("no/such/folder.txt")));
  ::symlink(folder.File("target").c_str(), folder.File("dangling").c_str());
  EXPECT_FALSE(GisIsFileWritable(folder.File("dangling")));  // never created through a link
  EXPECT_FALSE(GisFileExistsNoRaise(folder.File("target")));

  // With all three flags off the answer is true even for a missing folder; with them on it depends
  // on the disk.
  EXPECT_TRUE(GisCanWriteFiles(folder.File("no/such/a.ini"), false, false, false));
  EXPECT_FALSE(GisCanWriteFiles(folder.File("no/such/a.ini"), true, true, true));
  EXPECT_TRUE(GisCanWriteFiles(folder.File("a.ini"), true, true, true));
  EXPECT_FALSE(GisFileExistsNoRaise(folder.File("a.~ini")));
  EXPECT_FALSE(GisFileExistsNoRaise(folder.File("a.ini~tmp")));
}

// On Linux a colon and a backslash are ordinary characters of a name: a text that looks like a
// Windows path is one only when nothing of that very name exists.
TEST(Paths, LinuxNamesWithColonsAndBackslashesNameTheirOwnFiles) {
  ScratchFolder folder;
  const std::string base = folder.Path();
  folder.Write("x:y.shp", "");
  folder.Write("b\\s.shp", "");
  ::mkdir(folder.File("c:").c_str(), 0700);
  folder.Write("c:/d.shp", "");
  ::mkdir(folder.File("m").c_str(), 0700);
  // The first three rows match names created above, so their colon or backslash is an ordinary
  // character. The other rows have no such file and are read as Windows paths. Note that "m/e.shp"
  // does not exist yet at this point, so the choice cannot rest on finding the converted file.
  const struct {
    std::string path, absolute, folder, name;
  } cases[] = {
      {"x:y.shp", base + "/x:y.shp", "", "x:y.shp"},
      {"b\\s.shp", base + "/b\\s.shp", "", "b\\s.shp"},
      {"c:/d.shp", base + "/c:/d.shp", "c:/", "d.shp"},
      // Written on Windows, and no such Linux names: still found where they were meant.
      {"m\\e.shp", base + "/m/e.shp", "m\\", "e.shp"},
      {"..\\z.shp", GisExtractFolder(base) + "z.shp", "..\\", "z.shp"},
      {"q:\\w.shp", "q:/w.shp", "q:\\", "w.shp"},
  };
  const std::string before = GisGetCurrentFolder();
  // Relative names are looked up in the current folder, so the test has to stand in the scratch
  // folder for the rows to find their files. The setting belongs to the process and is put back at
  // the end.
  ASSERT_EQ(::chdir(base.c_str()), 0);
  for (const auto& c : cases) {
    EXPECT_EQ(GisAbsolutePath(base, c.path), c.absolute) << c.path;
    EXPECT_EQ(GisAbsolutePath("", c.path), c.absolute) << c.path;
    EXPECT_EQ(GisExpandPath(c.path), c.absolute) << c.path;
    EXPECT_EQ(GisExtractFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(GisExtractName(c.path), c.name) << c.path;
  }
  EXPECT_EQ(GisRelativePath(base, base + "/x:y.shp"), "x:y.shp");

  // Every routine that tests or opens a file finds it where GisAbsolutePath puts it.
  folder.Write("m/e.shp", "meant");
  for (const std::string& path : {std::string("m\\e.shp"), base + "\\m\\e.shp", base + "/m\\e.shp"}) {
    EXPECT_EQ(GisNativePath(path), base + "/m/e.shp") << path;
    EXPECT_TRUE(GisFileExistsNoRaise(path)) << path;
    EXPECT_TRUE(GisPathExists(path)) << path;
    TGIS_FileStream stream(path, fmOpenRead);
    std::string text(5, ' ');
    EXPECT_EQ(stream.Read(text.data(), 5), 5) << path;
    EXPECT_EQ(text, "meant") << path;
  }
  EXPECT_TRUE(GisDirectoryExistsNoRaise("m\\"));
  // A Linux name that exists as it stands stays that name.
  EXPECT_EQ(GisNativePath("b\\s.shp"), "b\\s.shp");
  EXPECT_FALSE(GisFileExistsNoRaise("m\\missing.shp"));
  ASSERT_EQ(::chdir(before.c_str()), 0);
}

// A thread that pushed a folder holds the global lock: another thread's relative path waits for
// the pop and is made absolute against the folder it had before.
TEST(Paths, AbsolutePathWaitsForAPushedFolder) {
  ScratchFolder folder;
  const std::string file = folder.Write("a.txt", "x");
  const std::string before = GisGetCurrentFolder();
  const std::string saved = GisPushCurrentFolder(file);
  ASSERT_FALSE(saved.empty());
  std::string other;
  std::thread reader([&] { other = GisAbsolutePath("", "b.shp"); });
  // Gives the reader time to reach the lock while the folder is still pushed. Should it start
  // late, it runs after the pop and gets the same result, so a slow machine cannot make the test
  // fail. A routine that did not wait would answer with the scratch folder.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  GisPopCurrentFolder(saved);
  reader.join();
  EXPECT_EQ(other, before + "/b.shp");
}

TEST(Paths, CurrentFolderPushAndPop) {
  ScratchFolder folder;
  const std::string file = folder.Write("a.txt", "x");
  const std::string before = GisGetCurrentFolder();
  // A push that fails returns the empty text, and a pop with the empty text does nothing, so a
  // caller can pair the two without checking.
  EXPECT_EQ(GisPushCurrentFolder(folder.File("missing")), "");
  GisPopCurrentFolder("");
  // A push takes the path of a file, enters the folder that holds it and returns the previous
  // folder for the pop.
  const std::string saved = GisPushCurrentFolder(file);
  EXPECT_EQ(saved, before);
  EXPECT_EQ(GisGetCurrentFolder() + "/", GisExistingFileFolder(file));
  EXPECT_EQ(GisAbsolutePath("", "b.txt"), folder.File("b.txt"));
  GisPopCurrentFolder(saved);
  EXPECT_EQ(GisGetCurrentFolder(), before);
}

TEST(Paths, FileDateTimeCountsDaysFrom1899InLocalTime) {
  ScratchFolder folder;
  const std::string file = folder.Write("a.txt", "x");
  // The first entry is the access time and the second the modification time, which is the one
  // read. 1970-01-01 is day 25569 in this count; one day and twelve hours later gives 25570.5.
  const struct timespec times[2] = {{0, 0}, {86400 + 43200, 0}};  // 1970-01-02 12:00 UTC
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  const char* oldTz = std::getenv("TZ");
  // The text is copied because the setenv call below may invalidate the pointer from getenv.
  const std::string saved = oldTz ? oldTz : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_DOUBLE_EQ(GisFileDateTime(file), 25570.5);
  EXPECT_EQ(GisFileDateTime(folder.File("missing")), 0);
  // A variable that was not set before is removed again, since an empty TZ does not mean the same
  // as none.
  if (oldTz) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

TEST(Paths, LoadsSystemLibrariesAndRefusesMissingOnes) {
  EXPECT_NE(GisLoadPlatformLibrary("libm.so.6"), nullptr);
  // A library that cannot be found gives a null handle, not an exception.
  EXPECT_EQ(GisLoadPlatformLibrary("libcorvaxa-no-such-library.so"), nullptr);
}

}  // namespace
