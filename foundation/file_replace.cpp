#include "foundation/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>

#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "foundation/text_file_reader.h"
#include "platform/files/regular_file.h"

namespace {

// A present file larger than this gets no backup copy.
constexpr size_t kMaxBackupBytes = size_t{64} << 20;

[[noreturn]] void RaiseWriteError(const std::string& path, int code) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), path, code);
}

// Creates a file beside `target` under a fresh name: exclusively and never through a link, so
// a name planted in a shared folder cannot make the save write anywhere else. Gives the open
// descriptor and the name; raises, naming `reported`, when no name can be had.
int CreateUniqueBeside(const std::string& target, std::string& path, const std::string& reported) {
  static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = GisTempFileName(target);
    for (int i = 0; i < 8; ++i) path += kLetters[pick(random)];
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) RaiseWriteError(reported, errno);
  }
  RaiseWriteError(reported, EEXIST);
}

// Writes all of `data` to a new file of a fresh name beside `target`, makes it durable and
// renames it over `target`; raises on any failure, naming `reported`, after removing what it
// created. The file gets `keepMode` when given (the permissions of the file it replaces), else
// the usual permissions for new files.
void ReplaceFile(const std::string& target, std::string_view data,
                 std::optional<mode_t> keepMode, const std::string& reported) {
  std::string path;
  const int fd = CreateUniqueBeside(target, path, reported);
  int error = 0;
  if (keepMode && ::fchmod(fd, *keepMode) != 0) error = errno;
  for (size_t done = 0; error == 0 && done < data.size();) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = n < 0 ? errno : EIO;
    else
      done += static_cast<size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(path.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(path.c_str());
    RaiseWriteError(reported, error);
  }
}

// Best effort: makes a finished rename durable.
void SyncFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Copies the present file to its backup name, replacing an older backup (or whatever stands
// under that name, a link included, without writing through it); every failure is ignored, the
// backup is a courtesy.
void MakeBackup(const std::string& path, std::optional<mode_t> mode) {
  if (!GisFileExistsNoRaise(path)) return;
  try {
    ReplaceFile(GisBackupFileName(path), foundation::ReadFileBytes(path, kMaxBackupBytes), mode, path);
  } catch (const EGIS_Exception&) {
  }
}

}  // namespace

namespace foundation {

void ReplaceFileContents(const std::string& _path, std::string_view _data) {
  // A link is followed so that the file it points to is replaced, not the link.
  std::error_code ec;
  std::filesystem::path target = _path;
  if (std::filesystem::is_symlink(target, ec)) {
    const std::filesystem::path resolved = std::filesystem::canonical(target, ec);
    if (!ec) target = resolved;
  }
  const std::string targetName = target.string();

  // Only a regular file the user may write is replaced: renaming over a device, a pipe or a
  // read-only file would destroy what the user never meant to give up.
  if (const int refused = platform::ReplaceableTargetError(targetName); refused != 0)
    RaiseWriteError(_path, refused);
  std::optional<mode_t> mode;
  struct stat present;
  if (::stat(targetName.c_str(), &present) == 0) mode = present.st_mode & 07777;

  MakeBackup(targetName, mode);
  ReplaceFile(targetName, _data, mode, _path);
  SyncFolder(target);
}

}  // namespace foundation
