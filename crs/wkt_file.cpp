#include "crs/wkt_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "foundation/code_page.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "platform/files/regular_file.h"

namespace {

constexpr int kCodePageUtf8 = 65001;
constexpr int kCodePageUtf16LE = 1200;
constexpr int kCodePageUtf16BE = 1201;

[[noreturn]] void raiseWrite(const std::string& _path, int _code) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEWRITE), _path, _code);
}

[[noreturn]] void raiseRead(const std::string& _path, int _code) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), _path, _code);
}

std::string crlfLines(std::string_view _text) {
  std::string out;
  out.reserve(_text.size() + 2);
  for (size_t i = 0; i < _text.size(); ++i) {
    const char ch = _text[i];
    if (ch == '\r' || ch == '\n') {
      out += "\r\n";
      if (ch == '\r' && i + 1 < _text.size() && _text[i + 1] == '\n') ++i;
    } else {
      out += ch;
    }
  }
  return out + "\r\n";
}

bool startsWith(std::string_view _bytes, std::string_view _prefix) {
  return _bytes.substr(0, _prefix.size()) == _prefix;
}

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Writes everything and syncs; the errno of the first failure, 0 on success.
int writeAll(int _fd, std::string_view _data) {
  for (size_t done = 0; done < _data.size();) {
    const ssize_t n = ::write(_fd, _data.data() + done, _data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<size_t>(n);
  }
  return ::fsync(_fd) != 0 ? errno : 0;
}

}  // namespace

namespace crs {

void SaveTextLines(std::string_view _text, const std::string& _path) {
  const std::string bytes = GisWideToAnsiCP(crlfLines(_text), GisSystemCodePage());

  // Only a regular file the user may write is replaced (a folder, a device, a pipe or a
  // read-only file never is).
  if (const int refused = platform::ReplaceableTargetError(_path); refused != 0)
    raiseWrite(_path, refused);

  // mkstemp creates the file exclusively (O_EXCL), so no existing file or link is ever written.
  std::vector<char> temporary(_path.begin(), _path.end());
  for (char ch : std::string_view(".XXXXXX")) temporary.push_back(ch);
  temporary.push_back('\0');
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) raiseWrite(_path, errno);
  // mkstemp's 0600 would hide the .prj from the other users of the data beside it.
  int error = ::fchmod(fd, 0644) != 0 ? errno : 0;
  if (error == 0) error = writeAll(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.data(), _path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.data());
    raiseWrite(_path, error);
  }
}

std::optional<std::string> ReadTextFile(const std::string& _path, std::size_t _max_bytes) {
  const Descriptor file{platform::OpenRegularFileForReading(_path)};
  if (file.fd < 0 && errno == EINVAL) return std::nullopt;
  if (file.fd < 0) raiseRead(_path, errno);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raiseRead(_path, errno);
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > _max_bytes) return std::nullopt;
  }
  const std::string_view view(bytes);
  if (startsWith(view, "\xEF\xBB\xBF")) return GisAnsiToWideCP(view.substr(3), kCodePageUtf8);
  if (startsWith(view, "\xFF\xFE")) return GisAnsiToWideCP(view.substr(2), kCodePageUtf16LE);
  if (startsWith(view, "\xFE\xFF")) return GisAnsiToWideCP(view.substr(2), kCodePageUtf16BE);
  return GisAnsiToWideCP(view, GisSystemCodePage());
}

}  // namespace crs
