#include "platform/shell/single_instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

SingleInstanceLock::SingleInstanceLock(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name;
  // Never through a link: the temporary folder, the fallback, is shared by every user.
  const int handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (handle < 0) return;
  if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
    ::close(handle);
    return;
  }
  FHandle = handle;
}

SingleInstanceLock::~SingleInstanceLock() {
  if (FHandle >= 0) ::close(FHandle);
}

}  // namespace platform
