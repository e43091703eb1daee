/*
 * Converts text to the bytes of a line-based file and back. Saving normalizes line ends, encodes
 * in the system code page and hands the bytes over for replacement in one call. Reading gathers
 * the bytes up to a limit before decoding, so a multi-byte character split between two reads is
 * still whole.
 */
#include "crs/wkt_file.h"

#include <unistd.h>

#include <cerrno>

#include "foundation/code_page.h"
#include "foundation/exception.h"
#include "foundation/file_replace.h"
#include "foundation/resource_text.h"
#include "platform/files/regular_file.h"

namespace {

constexpr int kCodePageUtf8 = 65001;
constexpr int kCodePageUtf16LE = 1200;
constexpr int kCodePageUtf16BE = 1201;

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
      // The LF of a CR LF pair is skipped, so the pair makes one break, while LF CR makes two.
      if (ch == '\r' && i + 1 < _text.size() && _text[i + 1] == '\n') ++i;
    } else {
      out += ch;
    }
  }
  // Added unconditionally: empty text becomes one CR LF, and "a\n" becomes "a", CR LF, CR LF.
  return out + "\r\n";
}

bool startsWith(std::string_view _bytes, std::string_view _prefix) {
  return _bytes.substr(0, _prefix.size()) == _prefix;
}

// Closes the descriptor on every way out of the reader, exceptions included; a negative one was
// never opened.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

namespace crs {

std::string TextLinesBytes(std::string_view _text) {
  return GisWideToAnsiCP(crlfLines(_text), GisSystemCodePage());
}

void SaveTextLines(std::string_view _text, const std::string& _path,
                   foundation::FileBackup _backup) {
  foundation::ReplaceFileContents(_path, TextLinesBytes(_text), _backup);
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
    // Checked after appending, so exactly `_max_bytes` bytes still pass and memory overshoots the
    // limit by at most one buffer.
    if (bytes.size() > _max_bytes) return std::nullopt;
  }
  return DecodeTextBytes(bytes);
}

std::string DecodeTextBytes(std::string_view _bytes) {
  if (startsWith(_bytes, "\xEF\xBB\xBF")) return GisAnsiToWideCP(_bytes.substr(3), kCodePageUtf8);
  if (startsWith(_bytes, "\xFF\xFE")) return GisAnsiToWideCP(_bytes.substr(2), kCodePageUtf16LE);
  if (startsWith(_bytes, "\xFE\xFF")) return GisAnsiToWideCP(_bytes.substr(2), kCodePageUtf16BE);
  return GisAnsiToWideCP(_bytes, GisSystemCodePage());
}

}  // namespace crs
