/*
 * Wraps a POSIX file descriptor as a stream, opened from a path or adopted from a caller, and
 * closes it on destruction. Mode words are translated into open flags, and a failed open raises an
 * exception carrying the system's error text. Reads, writes and seeks do not throw: they note
 * errno in FLastError and return a short count or a negative position, while Truncate raises. A
 * size noted at a read-only opening answers the first Size call.
 */
#include "foundation/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "foundation/exception.h"
#include "foundation/os_error.h"
#include "foundation/paths.h"
#include "foundation/read_ahead.h"
#include "foundation/resource_text.h"

namespace {

constexpr uint32_t kDefaultRights = 0666;

int OpenFlags(uint16_t mode) {
  int flags = O_CLOEXEC;
  // All bits of fmCreate must be set; the access bits then no longer count. An existing file is
  // emptied, or fails the open when fmExclusive is given.
  if ((mode & fmCreate) == fmCreate) {
    flags |= O_RDWR | O_CREAT | ((mode & fmExclusive) ? O_EXCL : O_TRUNC);
    return flags;
  }
  switch (mode & 0x3) {
    case fmOpenWrite: return flags | O_WRONLY;
    case fmOpenReadWrite: return flags | O_RDWR;
    default: return flags | O_RDONLY;
  }
}

// Keeps an outside text from acting as a placeholder when the message is formatted.
std::string EscapePercent(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    // "5% left" becomes "5%% left", which formatting turns back into "5% left".
    if (c == '%') out += '%';
  }
  return out;
}

}  // namespace

void GisRaiseFileOpenError(const std::string& path) {
  // Fetched before the message is built, since later calls could change errno.
  const std::string osText = GisLastOSErrorText();
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEMAPPING) + ", " + EscapePercent(osText), path,
                       0);
}

uint16_t GisStreamModeWord(TGIS_StreamMode mode) {
  switch (mode) {
    case gisStreamCreate: return fmCreate | fmShareExclusive;
    // Append neither creates the file nor moves to its end: the position starts at 0.
    case gisStreamAppend: return fmOpenReadWrite | fmShareDenyNone;
    case gisStreamRead: break;
  }
  return fmOpenRead | fmShareDenyNone;
}

TGIS_FileStream::TGIS_FileStream(const std::string& AFileName, uint16_t Mode)
    : TGIS_FileStream(AFileName, Mode, kDefaultRights) {}

TGIS_FileStream::TGIS_FileStream(const std::string& AFileName, uint16_t Mode, uint32_t Rights)
    : FName(GisNativePath(AFileName)), FMode(Mode) {
  // Opened without blocking, so that a named pipe without a writer in place of a file cannot
  // hold the opener forever; transfers block again as usual afterwards.
  do {
    FHandle = ::open(FName.c_str(), OpenFlags(Mode) | O_NONBLOCK, static_cast<mode_t>(Rights));
  } while (FHandle < 0 && errno == EINTR);
  if (FHandle < 0) GisRaiseFileOpenError(FName);
  struct stat st {};
  const bool known = ::fstat(FHandle, &st) == 0;
  if (known && S_ISDIR(st.st_mode)) {
    ::close(FHandle);
    // The open itself succeeded, so the error text needs errno set by hand, after close, which may
    // change it.
    errno = EISDIR;
    GisRaiseFileOpenError(FName);
  }
  // Regular files ignore the flag; anything else gets its blocking transfers back.
  const bool regular = known && S_ISREG(st.st_mode);
  if (!regular) {
    const int flags = ::fcntl(FHandle, F_GETFL);
    if (flags != -1) ::fcntl(FHandle, F_SETFL, flags & ~O_NONBLOCK);
  }
  // A file opened for reading only is as long as this look found it when next asked, at once.
  if (regular && OpenFlags(Mode) == (O_CLOEXEC | O_RDONLY)) FSizeAtOpening = st.st_size;
}

// Takes ownership of the handle, which the destructor closes; the name is kept as given.
TGIS_FileStream::TGIS_FileStream(const std::string& AFileName, int AHandle, uint16_t Mode)
    : FName(AFileName), FMode(Mode), FHandle(AHandle) {}

TGIS_FileStream::~TGIS_FileStream() {
  SetPatrolRead(false);
  ::close(FHandle);
}

void TGIS_FileStream::SetPatrolRead(bool value) {
  // Ignoring an unchanged value pairs each add with one delete.
  if (value == FPatrolRead) return;
  FPatrolRead = value;
  if (value) {
    GisPatrolReadAdd(FName);
  } else {
    GisPatrolReadDelete(FName);
  }
}

// May return fewer bytes than asked; 0 means the end of the file, a failure or a count not above
// zero.
int32_t TGIS_FileStream::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  ssize_t got;
  do {
    got = ::read(FHandle, buffer, static_cast<size_t>(count));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    FLastError = errno;
    return 0;
  }
  return static_cast<int32_t>(got);
}

int32_t TGIS_FileStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  FSizeAtOpening = -1;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  int32_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(FHandle, bytes + done, static_cast<size_t>(count - done));
    if (put < 0 && errno == EINTR) continue;
    // A write that accepts nothing counts as EIO, as retrying it could loop forever.
    if (put <= 0) {
      FLastError = put < 0 ? errno : EIO;
      break;
    }
    done += static_cast<int32_t>(put);
  }
  return done;
}

int64_t TGIS_FileStream::Seek(int64_t offset, TGIS_SeekOrigin origin) {
  int whence = SEEK_SET;
  if (origin == TGIS_SeekOrigin::Current) whence = SEEK_CUR;
  if (origin == TGIS_SeekOrigin::End) whence = SEEK_END;
  const off_t result = ::lseek(FHandle, static_cast<off_t>(offset), whence);
  if (result < 0) FLastError = errno;
  return static_cast<int64_t>(result);
}

int64_t TGIS_FileStream::Size() {
  // Good for one call: the exchange leaves -1, so later calls ask the system and see a file that
  // has grown.
  if (FSizeAtOpening >= 0) return std::exchange(FSizeAtOpening, -1);
  struct stat st {};
  if (::fstat(FHandle, &st) != 0) {
    FLastError = errno;
    return 0;
  }
  return static_cast<int64_t>(st.st_size);
}

// Cuts the file at the current position: 100 bytes with the position at 40 leave 40.
void TGIS_FileStream::Truncate() {
  const int64_t position = Position();
  if (position < 0 || ::ftruncate(FHandle, position) != 0)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), FName, errno);
}
