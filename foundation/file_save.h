#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class TGIS_FileStream;

namespace foundation {

// One save of a file that replaces it whole or leaves it as it was. The new bytes go into a
// temporary file beside the target, created exclusively under a fresh name (the path with "~tmp"
// and random letters appended, never through a link); Commit makes them durable (fsync) and
// renames the temporary file over the target in one step, so that no moment of the save, a
// killed process included, leaves a half-written file under the target's name. With
// FileBackup::Keep the file present when the save starts is kept under its backup name
// (name.~ext), replacing an older backup. A save that is neither committed nor kept is deleted when
// the object goes.
//
// A link at the path is followed: the file it points to is replaced. Only a missing path or a
// regular file the user may write is replaced. Every failure raises EGIS_Exception
// (GIS_RS_ERR_FILEWRITE) naming the path as asked, with the operating system's error number.
enum class FileBackup { Keep, None };

class AtomicFileSave {
 public:
  explicit AtomicFileSave(const std::string& _path, FileBackup _backup = FileBackup::Keep);
  ~AtomicFileSave();
  AtomicFileSave(const AtomicFileSave&) = delete;
  AtomicFileSave& operator=(const AtomicFileSave&) = delete;

  // The path as asked, and the file that is replaced (a link resolved).
  const std::string& Path() const { return FPath; }
  const std::string& TargetPath() const { return FTarget; }
  const std::string& TemporaryPath() const { return FTemporary; }
  // Whether a file stood at the target when the save started.
  bool HadFile() const { return FHadFile; }

  // The temporary file opened for writing, for the stream of the writer; its writes pass the
  // fault hook below. Given once; the writer flushes and frees it before Commit.
  std::unique_ptr<TGIS_FileStream> TakeFile();
  // Syncs the temporary file and renames it over the target; then the folder is synced.
  void Commit();
  // Deletes the temporary file; nothing after Commit.
  void Discard();
  // After Commit of a save that keeps a backup: the previous file goes back under the target's
  // name from its backup (the new file is deleted when there was none). Failures are ignored: it
  // runs while another error is on its way.
  void Revert();

 private:
  std::string FPath;
  std::string FTarget;
  std::string FTemporary;
  int FHandle = -1;
  bool FHadFile = false;
  bool FKeepBackup = true;
  bool FCommitted = false;
  bool FFileTaken = false;
};

// One save of a program's document that writes the same file in several passes (a rebuilt
// project text, then the program's own keys into it): while a session lives, the saves of this
// thread keep one backup per file, taken by the first save of that file; the later passes leave
// it alone, so that the backup is the file as it was before the whole save, not a first pass of
// it. A later pass keeps no backup of its own, and its Revert does nothing. Sessions nest: an
// inner one joins the outer one.
class FileSaveSession {
 public:
  FileSaveSession();
  ~FileSaveSession();
  FileSaveSession(const FileSaveSession&) = delete;
  FileSaveSession& operator=(const FileSaveSession&) = delete;
};

// Commits the saves in order; when one fails, the ones already committed are reverted, the
// others discarded, and the error goes on. Several files that belong together (a shapefile's main
// file, index and table) so change together or not at all.
void CommitTogether(std::span<AtomicFileSave* const> _saves);

// Test hook: called before every write to a save's temporary file with the save's path (as
// asked) and the file position of the write. A non-zero result fails that write with the result
// as the error number, as a full disk would. An empty function removes the hook.
using FileSaveWriteFault = std::function<int(const std::string& path, std::int64_t position)>;
void SetFileSaveWriteFault(FileSaveWriteFault _hook);

}  // namespace foundation
