#include "platform/shell/single_instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

SingleInstanceLock::SingleInstanceLock(const std::string& folder, const std::string& name) {
  // In a folder every user may write to (the temporary folder, when the session has no runtime
  // folder of its own) each user has a lock of their own: one user's copy, or the file it left,
  // never keeps another user's from starting.
  struct stat info {};
  const bool shared = ::stat(folder.c_str(), &info) == 0 && (info.st_mode & S_IWOTH) != 0;
  const std::string path =
      folder + "/" + name + (shared ? "-" + std::to_string(::getuid()) : std::string());
  // Never through a link: the temporary folder, the fallback, is shared by every user.
  const int handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (handle < 0) {
    FFailure = "The lock file \"" + path + "\" cannot be opened: " + std::strerror(errno);
    return;
  }
  if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(handle);
    FHeldElsewhere = error == EWOULDBLOCK;
    FFailure = FHeldElsewhere ? "Another copy holds the lock file \"" + path + "\""
                              : "The lock file \"" + path + "\" cannot be locked: " +
                                    std::strerror(error);
    return;
  }
  FHandle = handle;
}

SingleInstanceLock::~SingleInstanceLock() {
  if (FHandle >= 0) ::close(FHandle);
}

}  // namespace platform
