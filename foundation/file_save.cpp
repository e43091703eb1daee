#include "foundation/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <system_error>

#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "platform/files/regular_file.h"

namespace {

[[noreturn]] void RaiseWriteError(const std::string& path, int code) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), path, code);
}

std::mutex faultLock;
foundation::FileSaveWriteFault faultHook;
std::atomic<bool> faultSet{false};

int InjectedFault(const std::string& path, std::int64_t position) {
  if (!faultSet.load(std::memory_order_relaxed)) return 0;
  foundation::FileSaveWriteFault hook;
  {
    const std::lock_guard<std::mutex> guard(faultLock);
    hook = faultHook;
  }
  return hook ? hook(path, position) : 0;
}

// The temporary file's stream: every write first asks the fault hook.
class SaveFileStream : public TGIS_FileStream {
 public:
  SaveFileStream(const std::string& _path, const std::string& _temporary, int _handle)
      : TGIS_FileStream(_temporary, _handle, fmCreate | fmShareExclusive), FPath(_path) {}

  int32_t Write(const void* buffer, int32_t count) override {
    if (count > 0) {
      if (const int fault = InjectedFault(FPath, Seek(0, TGIS_SeekOrigin::Current)); fault != 0) {
        SetLastErrorCode(fault);
        return 0;
      }
    }
    return TGIS_FileStream::Write(buffer, count);
  }
  // Errors name the file being saved, not its temporary name.
  std::string StreamName() const override { return FPath; }

 private:
  std::string FPath;
};

// The files saved so far by the session of this thread; none while no session lives.
struct SessionFiles {
  int depth = 0;
  std::set<std::string> saved;
};
thread_local SessionFiles sessionFiles;

// Whether a save of `target` may take its backup: always outside a session, only the first save
// of the file inside one.
bool FirstSaveOfSession(const std::string& target) {
  if (sessionFiles.depth == 0) return true;
  return sessionFiles.saved.insert(target).second;
}

// Creates a file beside `target` under a fresh name: exclusively and never through a link, so a
// name planted in a shared folder cannot make the save write anywhere else.
int CreateUniqueBeside(const std::string& target, std::string& path, const std::string& reported,
                       mode_t mode) {
  static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = GisTempFileName(target);
    for (int i = 0; i < 8; ++i) path += kLetters[pick(random)];
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) RaiseWriteError(reported, errno);
  }
  RaiseWriteError(reported, EEXIST);
}

// The present file also becomes its backup: a second name of the same file when the file system
// allows it (the target itself is only ever replaced by a rename, so the backup keeps the old
// bytes), a copy otherwise. Whatever stood under the backup name goes first, a link included,
// without being written through.
int MakeBackup(const std::string& target) {
  const std::string backup = GisBackupFileName(target);
  if (::unlink(backup.c_str()) != 0 && errno != ENOENT) return errno;
  if (::link(target.c_str(), backup.c_str()) == 0) return 0;
  std::error_code failed;
  std::filesystem::copy_file(target, backup, failed);
  return failed ? failed.value() : 0;
}

// Best effort: makes a finished rename durable.
void SyncFolder(const std::string& file) {
  const std::filesystem::path path = file;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

namespace foundation {

AtomicFileSave::AtomicFileSave(const std::string& _path, FileBackup _backup)
    : FPath(_path), FTarget(_path), FKeepBackup(_backup == FileBackup::Keep) {
  std::error_code ec;
  if (std::filesystem::is_symlink(FPath, ec)) {
    const std::filesystem::path resolved = std::filesystem::canonical(FPath, ec);
    if (!ec) FTarget = resolved.string();
  }
  // Renaming over a folder, a device, a pipe or a read-only file would destroy what the user
  // never meant to give up.
  if (const int refused = platform::ReplaceableTargetError(FTarget); refused != 0)
    RaiseWriteError(FPath, refused);
  mode_t mode = 0666;
  struct stat present {};
  if (::stat(FTarget.c_str(), &present) == 0) {
    FHadFile = true;
    mode = present.st_mode & 07777;
  }
  FHandle = CreateUniqueBeside(FTarget, FTemporary, FPath, mode);
  int error = 0;
  // The new file keeps the permissions of the file it replaces, whatever the umask.
  if (FHadFile && ::fchmod(FHandle, mode) != 0) error = errno;
  if (FKeepBackup && !FirstSaveOfSession(FTarget)) FKeepBackup = false;
  if (error == 0 && FHadFile && FKeepBackup) error = MakeBackup(FTarget);
  if (error != 0) {
    Discard();
    RaiseWriteError(FPath, error);
  }
}

AtomicFileSave::~AtomicFileSave() { Discard(); }

std::unique_ptr<TGIS_FileStream> AtomicFileSave::TakeFile() {
  if (FFileTaken || FHandle < 0) RaiseWriteError(FPath, EBADF);
  const int handle = ::fcntl(FHandle, F_DUPFD_CLOEXEC, 0);
  if (handle < 0) RaiseWriteError(FPath, errno);
  FFileTaken = true;
  return std::make_unique<SaveFileStream>(FPath, FTemporary, handle);
}

void AtomicFileSave::Commit() {
  if (FCommitted) return;
  if (FHandle < 0) RaiseWriteError(FPath, EBADF);
  int error = ::fsync(FHandle) != 0 ? errno : 0;
  if (::close(FHandle) != 0 && error == 0) error = errno;
  FHandle = -1;
  if (error == 0 && ::rename(FTemporary.c_str(), FTarget.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(FTemporary.c_str());
    FTemporary.clear();
    RaiseWriteError(FPath, error);
  }
  FCommitted = true;
  SyncFolder(FTarget);
}

void AtomicFileSave::Discard() {
  if (FCommitted) return;
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
  FTemporary.clear();
}

void AtomicFileSave::Revert() {
  if (!FCommitted || !FKeepBackup) return;
  if (FHadFile) {
    const std::string backup = GisBackupFileName(FTarget);
    // The backup stays too: the file goes back under a second name, or as a copy.
    const std::string restoring = GisTempFileName(FTarget);
    ::unlink(restoring.c_str());
    std::error_code failed;
    if (::link(backup.c_str(), restoring.c_str()) != 0)
      std::filesystem::copy_file(backup, restoring, failed);
    if (!failed) ::rename(restoring.c_str(), FTarget.c_str());
  } else {
    ::unlink(FTarget.c_str());
  }
  FCommitted = false;
  SyncFolder(FTarget);
}

FileSaveSession::FileSaveSession() { ++sessionFiles.depth; }

FileSaveSession::~FileSaveSession() {
  if (--sessionFiles.depth == 0) sessionFiles.saved.clear();
}

void CommitTogether(std::span<AtomicFileSave* const> _saves) {
  size_t done = 0;
  try {
    for (; done < _saves.size(); ++done) _saves[done]->Commit();
  } catch (...) {
    for (size_t i = 0; i < done; ++i) _saves[i]->Revert();
    for (size_t i = done; i < _saves.size(); ++i) _saves[i]->Discard();
    throw;
  }
}

void SetFileSaveWriteFault(FileSaveWriteFault _hook) {
  const std::lock_guard<std::mutex> guard(faultLock);
  faultHook = std::move(_hook);
  faultSet.store(static_cast<bool>(faultHook), std::memory_order_relaxed);
}

}  // namespace foundation
