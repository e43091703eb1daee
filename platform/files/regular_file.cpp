/*
 * Opens, reads and checks files by path, accepting regular files only and reporting failures as
 * errno values. Reading goes through the opening function, which tests the type on the opened
 * descriptor, so the file tested is the file read. The check for saving only inspects the path and
 * opens nothing.
 */
#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

int OpenRegularFileForReading(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISREG(st.st_mode) ? errno : EINVAL;
    ::close(fd);
    // Set after the close, which may change errno itself.
    errno = error;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  const int fd = OpenRegularFileForReading(path);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  // Room for the whole file at once: growing by doubling copies a large file about twice over.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), maxBytes));
  char buffer[65536];
  int error = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    if (n == 0) break;
    // Counts the bytes really read, so a file that grows meanwhile is stopped too: 8 held and 3
    // read exceed a limit of 10.
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      error = EFBIG;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (error == 0) return bytes;
  errno = error;
  return std::nullopt;
}

int ReplaceableTargetError(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  if (::access(path.c_str(), W_OK) != 0) return errno;
  // Mode 0444 & 0222 is 0: nobody has a write bit, even if access agreed.
  if ((st.st_mode & 0222) == 0) return EACCES;
  return 0;
}

}  // namespace platform
