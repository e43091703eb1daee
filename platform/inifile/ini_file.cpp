/*
 * Keeps an ini file as a plain list of text lines and answers each lookup by scanning them again,
 * so there is no index to hold in step. The constructor splits the file into lines. Typed reads go
 * through ReadString and typed writes through WriteString, which changes or adds a line and then
 * has Save rewrite the whole file from the list. Lines that are not understood stay in the list
 * and are written back. Nothing here locks, so sharing an object between threads needs a lock
 * outside.
 */
#include "platform/inifile/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/files/regular_file.h"

namespace platform {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The result points into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Folds ASCII letters only: "Key" matches "KEY", while bytes outside ASCII must be identical.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The section name of a header line "[name]", or nothing for another line.
bool HeaderName(std::string_view line, std::string_view& name) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return false;
  // Text after the first "]" is ignored, so "[ Main ] x" names the section "Main".
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return false;
  name = Trim(line.substr(1, close - 1));
  return true;
}

// The key of a "key=value" line; false for comments and lines without "=".
bool KeyOf(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';') return false;
  // The first "=" splits the line: "a=b=c" gives key "a" and value "b=c".
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  key = Trim(line.substr(0, equals));
  value = Trim(line.substr(equals + 1));
  return true;
}

// Runs before any trimming, so surrounding blanks count towards the length.
void CheckItem(std::string_view item, bool isValue) {
  if (item.size() > IniFile::kMaxItemLength) throw std::runtime_error("ini item too long");
  // A line break would end the line early and the rest would become another key.
  if (item.find_first_of("\r\n") != std::string_view::npos)
    throw std::runtime_error("ini item holds a line break");
  // A key holding "=" would read back cut at it.
  if (!isValue && item.find('=') != std::string_view::npos)
    throw std::runtime_error("ini key holds \"=\"");
}

// Reads errno, so callers must reach this with the failing call's code still in it.
[[noreturn]] void RaiseFileError(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " \"" + path + "\": " + std::strerror(errno));
}

}  // namespace

IniFile::IniFile(std::string path) : FPath(std::move(path)) {
  std::error_code status;
  const std::filesystem::file_status kind = std::filesystem::status(FPath, status);
  // Only a file known to be missing counts as empty. Any other failure to get the status leaves a
  // type that is not regular and raises below, so that a later write cannot replace a file that
  // was never read.
  if (kind.type() == std::filesystem::file_type::not_found) return;
  if (kind.type() != std::filesystem::file_type::regular)
    throw std::runtime_error("not an ini file \"" + FPath + "\"");
  std::optional<std::string> bytes = platform::ReadRegularFile(FPath, kMaxFileSize);
  if (!bytes && errno == EFBIG) throw std::runtime_error("ini file too large \"" + FPath + "\"");
  if (!bytes) RaiseFileError("cannot read", FPath);
  std::string text = std::move(*bytes);
  // A UTF-8 byte order mark would hide a "[" at the start of the first line. Save does not write
  // it back.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line break is still kept, while a final break adds no empty line:
    // "a=1\nb=2" and "a=1\nb=2\n" both give two lines.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Save ends lines with "\r\n", so a "\r" kept here would be doubled on each rewrite.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    FLines.push_back(std::move(line));
    start = end + 1;
  }
}

// The first matching header wins; keys under a later header of the same name are not found.
std::size_t IniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    std::string_view name;
    if (HeaderName(FLines[i], name) && SameText(name, Trim(section))) return i;
  }
  return kNone;
}

// Of duplicate keys the first is found, both for reading and for replacing.
std::size_t IniFile::FindKey(std::size_t header, std::string_view key) const {
  for (std::size_t i = header + 1; i < FLines.size(); ++i) {
    std::string_view name, value;
    if (HeaderName(FLines[i], name)) break;
    if (KeyOf(FLines[i], name, value) && SameText(name, Trim(key))) return i;
  }
  return kNone;
}

// With the header at 0, keys at 1 and 2, a blank line at 3 and the next header at 4, the result is
// 3. A section without content gives `header` + 1. Comments count as content.
std::size_t IniFile::SectionEnd(std::size_t header) const {
  std::size_t end = header + 1;
  for (std::size_t i = header + 1; i < FLines.size(); ++i) {
    std::string_view name;
    if (HeaderName(FLines[i], name)) break;
    if (!Trim(FLines[i]).empty()) end = i + 1;
  }
  return end;
}

bool IniFile::SectionExists(std::string_view section) const {
  return FindSection(section) != kNone;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  const std::size_t header = FindSection(section);
  return header != kNone && FindKey(header, key) != kNone;
}

// A key present with nothing after "=" gives an empty string, not `fallback`.
std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  const std::size_t header = FindSection(section);
  if (header == kNone) return std::string(fallback);
  const std::size_t line = FindKey(header, key);
  if (line == kNone) return std::string(fallback);
  std::string_view name, value;
  KeyOf(FLines[line], name, value);
  return std::string(value);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t fallback) const {
  const std::string text = ReadString(section, key, "");
  std::string_view digits = text;
  bool negative = false;
  // std::from_chars accepts neither a leading "+" nor a "0x" prefix, so both are taken off by
  // hand.
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  // 64 bits leave room for 2147483648 before its sign is applied, so "-2147483648" reads
  // correctly.
  std::int64_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The whole text must be used up: "12px" gives `fallback`, as does the empty text of a missing
  // key.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return fallback;
  if (negative) value = -value;
  // Hexadecimal texts name bit patterns: $FFFFFFFF is -1, as the platform reads it.
  if (base == 16 && value > INT32_MAX && value <= UINT32_MAX)
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  if (value < INT32_MIN || value > INT32_MAX) return fallback;
  return static_cast<std::int32_t>(value);
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double fallback) const {
  std::string text = ReadString(section, key, "");
  // "1,5" reads as 1.5, but "1,000.5" becomes "1.000.5", which stops at the second point and gives
  // `fallback`.
  for (char& c : text)
    if (c == ',') c = '.';
  const char* first = text.data();
  if (!text.empty() && text.front() == '+') ++first;
  double value = 0;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  // std::from_chars also reads "inf" and "nan"; the finite test turns those into `fallback`.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return fallback;
  return value;
}

// Words such as "true" are not integers and give `fallback`.
bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  CheckItem(section, false);
  CheckItem(key, false);
  CheckItem(value, true);
  section = Trim(section);
  key = Trim(key);
  if (section.find(']') != std::string_view::npos)
    throw std::runtime_error("ini section name holds \"]\"");
  // Such a line would read back as a comment or a section header.
  if (key.empty() || key.front() == ';' || key.front() == '[')
    throw std::runtime_error("ini key is empty or starts a comment or a section");
  // The value keeps its outer blanks in the line; KeyOf drops them on reading. When a key is
  // replaced, the caller's spelling of it takes over.
  const std::string line = std::string(key) + "=" + std::string(value);
  std::size_t header = FindSection(section);
  if (header == kNone) {
    // A blank line sets the new section apart unless the file already ends with one.
    if (!FLines.empty() && !Trim(FLines.back()).empty()) FLines.emplace_back();
    FLines.push_back("[" + std::string(section) + "]");
    FLines.push_back(line);
  } else if (const std::size_t at = FindKey(header, key); at != kNone) {
    FLines[at] = line;
  } else {
    // Inserting after the last filled line keeps the blank lines before the next section below the
    // new key.
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)), line);
  }
  Save();
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

// Fifteen digits drop binary rounding noise: 0.30000000000000004 is written as "0.3". A value that
// needs 17 digits does not read back exactly.
void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  WriteString(section, key,
              std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::Save() const {
  std::string text;
  for (const std::string& line : FLines) {
    text += line;
    text += "\r\n";
  }
  // Only a regular file the user may write is replaced.
  if (const int refused = ReplaceableTargetError(FPath); refused != 0) {
    errno = refused;
    RaiseFileError("cannot write", FPath);
  }
  // A unique temporary file in the target's folder, created exclusively and never through a
  // link, then renamed over the target: a crash mid-write leaves the old file whole.
  std::string temporary = FPath + ".XXXXXX";
  // The call replaces the X's in `temporary` with the name it chose, which the rename and unlink
  // below use.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) RaiseFileError("cannot write", FPath);
  struct stat old {};
  // mkostemp creates the file for its owner alone, so the old file's permissions are carried over;
  // a new file gets 0644.
  const mode_t mode = ::stat(FPath.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  ::fchmod(fd, mode);
  std::size_t written = 0;
  bool good = true;
  // A write may take only part of the text, so the loop goes on from `written`; one interrupted by
  // a signal is tried again.
  while (good && written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    good = n > 0;
    if (good) written += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  good = good && ::fsync(fd) == 0;
  // The close comes first in the expression so that the descriptor is released even after a failed
  // write.
  good = (::close(fd) == 0) && good;
  if (!good || ::rename(temporary.c_str(), FPath.c_str()) != 0) {
    // unlink may change errno, which the error message still needs.
    const int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
    RaiseFileError("cannot write", FPath);
  }
}

}  // namespace platform
