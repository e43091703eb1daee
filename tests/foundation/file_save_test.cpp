/*
 * Checks saving a file by writing a temporary one beside it and putting that in place on commit.
 * Until then the target keeps its old bytes, whether the save is dropped, a write fails or the
 * process ends. The earlier contents are kept as a backup unless the caller declines it, and a
 * session keeps only the backup of its first pass. Several saves can be committed together, with
 * the finished ones undone when a later one fails.
 */
#include "foundation/file_save.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/buffered_file_stream.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/paths.h"
#include "tests/foundation/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Directory order is unspecified, so the names are sorted before they are compared. Comparing the
// full list also shows that no temporary file was left behind.
std::vector<std::string> Entries(const ScratchFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes `bytes` through a buffered stream over the save's temporary file, as the writers do.
// Writes `bytes` through a buffered stream over the save's temporary file, as the writers do: in
// small pieces.
void WriteThrough(foundation::AtomicFileSave& save, const std::string& bytes) {
  TGIS_BufferedFileStream stream(save.TakeFile(), nullptr, nullptr);
  // The last piece may be shorter: 2500 bytes go out as 1000, 1000 and 500. An empty text writes
  // nothing.
  for (size_t at = 0; at < bytes.size(); at += 1000) {
    const size_t count = std::min<size_t>(1000, bytes.size() - at);
    stream.WriteBuffer(bytes.data() + at, static_cast<int32_t>(count));
  }
  // The buffered bytes have to be in the file before the caller commits, and an error raised here
  // can still reach the test.
  stream.Flush();
}

// The write fault applies to later saves too, so it is cleared on leaving the scope, also when the
// test ends early.
struct FaultReset {
  ~FaultReset() { foundation::SetFileSaveWriteFault(nullptr); }
};

TEST(AtomicFileSave, CommitReplacesTheFileAndKeepsTheBackup) {
  ScratchFolder folder;
  const std::string path = folder.Write("a.shp", "old");
  {
    foundation::AtomicFileSave save(path);
    EXPECT_TRUE(save.HadFile());
    // The temporary name starts with the target's full path, which puts it in the same folder. A
    // rename therefore stays within one directory.
    EXPECT_EQ(save.TemporaryPath().rfind(path + "~tmp", 0), 0u);
    WriteThrough(save, "new bytes");
    EXPECT_EQ(ScratchFolder::Read(path), "old");  // nothing shows before the commit
    save.Commit();
  }
  EXPECT_EQ(ScratchFolder::Read(path), "new bytes");
  // The backup name has a tilde after the dot: a.shp becomes a.~shp.
  EXPECT_EQ(ScratchFolder::Read(folder.File("a.~shp")), "old");
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"a.shp", "a.~shp"}));

  // Without a backup, and for a new file.
  {
    foundation::AtomicFileSave save(folder.File("b.prj"), foundation::FileBackup::None);
    EXPECT_FALSE(save.HadFile());
    WriteThrough(save, "1");
    save.Commit();
  }
  {
    // This second save meets an existing file, so the missing backup checked below is due to the
    // option and not to a new file.
    foundation::AtomicFileSave save(folder.File("b.prj"), foundation::FileBackup::None);
    WriteThrough(save, "2");
    save.Commit();
  }
  EXPECT_EQ(ScratchFolder::Read(folder.File("b.prj")), "2");
  EXPECT_FALSE(fs::exists(folder.File("b.~prj")));
}

TEST(AtomicFileSave, ASessionKeepsTheBackupOfItsFirstPassOnly) {
  ScratchFolder folder;
  const std::string path = folder.Write("p.qzrgp", "saved before");
  const std::string fresh = folder.File("new.qzrgp");
  const auto pass = [](const std::string& file, const std::string& bytes) {
    foundation::AtomicFileSave save(file);
    WriteThrough(save, bytes);
    save.Commit();
  };
  {
    // A session is not passed to the saves; they take part because they run while it is alive.
    foundation::FileSaveSession session;
    pass(path, "first pass");
    {
      // The end of the inner session must not end the outer one, or the third pass would replace
      // the backup with "second pass".
      foundation::FileSaveSession inner;  // joins the outer session
      pass(path, "second pass");
    }
    pass(path, "third pass");
    // A file that did not exist before the session keeps no backup of a pass either.
    pass(fresh, "first pass");
    pass(fresh, "second pass");
  }
  EXPECT_EQ(ScratchFolder::Read(path), "third pass");
  EXPECT_EQ(ScratchFolder::Read(folder.File("p.~qzrgp")), "saved before");
  EXPECT_FALSE(fs::exists(folder.File("new.~qzrgp")));

  // After the session every save takes its backup again.
  pass(path, "later");
  // The backup now holds what the session left behind, not the contents from before it.
  EXPECT_EQ(ScratchFolder::Read(folder.File("p.~qzrgp")), "third pass");
}

TEST(AtomicFileSave, AnUncommittedSaveLeavesNothingButTheOldFile) {
  ScratchFolder folder;
  const std::string path = folder.Write("a.dbf", "old");
  {
    foundation::AtomicFileSave save(path);
    WriteThrough(save, "half");
  }
  EXPECT_EQ(ScratchFolder::Read(path), "old");
  // The backup is already made before the commit, so it remains although the save was dropped. The
  // temporary file is gone.
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"a.dbf", "a.~dbf"}));
}

TEST(AtomicFileSave, AnInjectedWriteErrorRaisesTheWriteErrorNamingThePath) {
  ScratchFolder folder;
  const FaultReset reset;
  const std::string path = folder.Write("a.shx", "old");
  // The hook is given the target's path, not the temporary one, and returns an error number or 0.
  // Failing from byte 8192 lets the first writes succeed, so the error strikes midway through the
  // 100000 bytes.
  foundation::SetFileSaveWriteFault([&](const std::string& target, std::int64_t position) {
    return target == path && position >= 8192 ? ENOSPC : 0;
  });
  try {
    foundation::AtomicFileSave save(path);
    WriteThrough(save, std::string(100000, 'x'));
    save.Commit();
    ADD_FAILURE() << "no error";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.ErrNo(), 32);
    EXPECT_EQ(e.RefCode(), ENOSPC);
    // The closing quote right after the name proves that the message gives the target and not the
    // temporary file, whose name continues with "~tmp".
    EXPECT_NE(e.Message().find("a.shx\""), std::string::npos) << e.Message();
  }
  EXPECT_EQ(ScratchFolder::Read(path), "old");
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"a.shx", "a.~shx"}));
}

TEST(AtomicFileSave, AProcessKilledBeforeTheRenameLeavesTheOldFile) {
  ScratchFolder folder;
  const std::string path = folder.Write("a.dxf", "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    foundation::AtomicFileSave save(path);
    WriteThrough(save, "new");
    ::_exit(0);  // no destructor, no commit: as a kill would
  }
  int status = 0;
  // The parent waits for the child to end before it reads the file, so the check cannot run ahead
  // of the child's writes.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(ScratchFolder::Read(path), "old");
}

TEST(AtomicFileSave, CommitTogetherRevertsTheFilesAlreadyCommitted) {
  ScratchFolder folder;
  const std::string shp = folder.Write("a.shp", "old shp");
  const std::string dbf = folder.Write("a.dbf", "old dbf");
  const std::string fresh = folder.File("a.shx");
  // One save replaces a file, one creates a file and the last is made to fail, so both ways of
  // undoing a commit are covered.
  foundation::AtomicFileSave first(shp), second(fresh), third(dbf);
  WriteThrough(first, "new shp");
  WriteThrough(second, "new shx");
  WriteThrough(third, "new dbf");
  // The last rename fails: a folder now stands where the table was.
  fs::remove(dbf);
  // A file cannot be renamed over a directory, which makes the last commit fail after the first
  // two have been done.
  fs::create_directory(dbf);
  fs::create_directory(dbf + "/inside");
  foundation::AtomicFileSave* saves[] = {&first, &second, &third};
  EXPECT_THROW(foundation::CommitTogether(saves), EGIS_Exception);
  EXPECT_EQ(ScratchFolder::Read(shp), "old shp");
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_TRUE(fs::is_directory(dbf));
  // The three saves are still alive here, so it was the failed commit that removed the temporary
  // files, not their destructors. The backups stay.
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"a.dbf", "a.shp", "a.~dbf", "a.~shp"}));
}

TEST(AtomicFileSave, RefusesWhatIsNoWritableRegularFile) {
  ScratchFolder folder;
  fs::create_directory(folder.File("dir.shp"));
  // The refusal comes from the constructor, before a byte is written.
  EXPECT_THROW(foundation::AtomicFileSave save(folder.File("dir.shp")), EGIS_Exception);
  EXPECT_THROW(foundation::AtomicFileSave save(folder.File("missing/a.shp")), EGIS_Exception);
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"dir.shp"}));
}

TEST(Paths, DeleteRenameAgeAndTheLastFileError) {
  ScratchFolder folder;
  const std::string a = folder.Write("a.txt", "x");
  EXPECT_GT(GisFileAge(a), 0);
  EXPECT_EQ(GisFileAge(folder.File("none")), -1);
  EXPECT_TRUE(GisRenameFile(a, folder.File("b.txt")));
  EXPECT_FALSE(GisRenameFile(a, folder.File("c.txt")));
  // The rename failed because its source had already been moved away, hence "no such file".
  EXPECT_EQ(GisLastFileError(), ENOENT);
  EXPECT_TRUE(GisDeleteFile(folder.File("b.txt")));
  EXPECT_FALSE(GisDeleteFile(folder.File("b.txt")));
  EXPECT_EQ(GisLastFileError(), ENOENT);
  EXPECT_FALSE(GisDeleteFile(folder.Path()));
  // Systems differ in the error they report for deleting a folder as a file, so only its presence
  // is checked.
  EXPECT_NE(GisLastFileError(), 0);
}

}  // namespace
