/*
 * Loads a text file in three stages: raw bytes are read up to a size limit, converted to UTF-8 by
 * byte-order mark or content, then cut into lines. The stages share no state, and a read failure
 * raises before any decoding starts.
 */
#include "foundation/text_file_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/code_page.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "foundation/text_lines.h"
#include "foundation/utf8.h"
#include "platform/files/regular_file.h"

namespace foundation {

namespace {

constexpr int kCodePageUtf8 = 65001;
constexpr int kCodePageUtf16LE = 1200;
constexpr int kCodePageUtf16BE = 1201;

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string ReadFileBytes(const std::string& _path, size_t _maxBytes) {
  struct Descriptor {
    int fd;
    // Runs on each way out of the function, so the throws below do not leak the descriptor.
    ~Descriptor() {
      if (fd >= 0) ::close(fd);
    }
  } file{platform::OpenRegularFileForReading(_path)};
  if (file.fd < 0) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), _path, errno);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    // A signal that interrupts the read is no failure; the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), _path, errno);
    if (n == 0) return bytes;
    // Tested before the append, so bytes never grows past the limit; a file of exactly _maxBytes
    // still passes.
    if (bytes.size() + static_cast<size_t>(n) > _maxBytes)
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), _path, 0);
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

std::string DecodeTextBytes(std::string_view _bytes) {
  // The marks are tested before validity because EF BB BF is itself valid UTF-8 and would
  // otherwise stay in the text.
  if (StartsWith(_bytes, "\xEF\xBB\xBF")) return GisAnsiToWideCP(_bytes.substr(3), kCodePageUtf8);
  if (StartsWith(_bytes, "\xFF\xFE")) return GisAnsiToWideCP(_bytes.substr(2), kCodePageUtf16LE);
  if (StartsWith(_bytes, "\xFE\xFF")) return GisAnsiToWideCP(_bytes.substr(2), kCodePageUtf16BE);
  if (IsValidUtf8(_bytes)) return std::string(_bytes);
  return GisAnsiToWideCP(_bytes, GisSystemCodePage());
}

std::vector<std::string> ReadTextFileLines(const std::string& _path, size_t _maxBytes) {
  return SplitTextLines(DecodeTextBytes(ReadFileBytes(_path, _maxBytes)));
}

}  // namespace foundation
