#pragma once

// The desktop's ini file as programs of the platform know it: sections and keys found without
// regard to letter case, every write reaching the file at once, unreadable values giving the
// caller's default. Lines the class does not own (comments, other sections, keys it never
// writes) are kept as they stand. Numbers are written with "." whatever the locale and read with
// "." or ",".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
 public:
  // Reads the file when it exists; a missing file is an empty one. A file larger than
  // kMaxFileSize, or one that cannot be read, raises std::runtime_error.
  explicit IniFile(std::string path);

  const std::string& FileName() const { return FPath; }

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  // The value with blanks around it removed; `fallback` when the key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // Decimal, or hexadecimal after "0x"; `fallback` for a missing or unreadable value.
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t fallback) const;
  // "." or "," as decimal separator; `fallback` for a missing or unreadable value.
  double ReadFloat(std::string_view section, std::string_view key, double fallback) const;
  // True when the value reads as an integer other than 0.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  // Blanks around sections, keys and values are dropped, as on reading. Each refuses (with
  // std::runtime_error) what would not read back: line breaks, a key that is empty, holds "=" or
  // starts with ";" or "[", a section holding "]".
  // Each replaces the key's line within its section, or appends the key to the section (a
  // missing section is appended at the end), and writes the file at once. The file is replaced
  // through a temporary file beside it; a failure raises std::runtime_error and leaves the old
  // file as it was (the value stays changed in memory).
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  // At most 15 significant digits, "." as decimal separator.
  void WriteFloat(std::string_view section, std::string_view key, double value);
  // "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);

  static constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;
  // Longest section name, key or value accepted from a caller.
  static constexpr std::size_t kMaxItemLength = 64 * 1024;

 private:
  // Index of the section's header line, or npos.
  std::size_t FindSection(std::string_view section) const;
  // Index of the key's line within the section that starts at `header`, or npos.
  std::size_t FindKey(std::size_t header, std::string_view key) const;
  // One past the section's last line that holds something (blank lines after it stay outside).
  std::size_t SectionEnd(std::size_t header) const;
  void Save() const;

  std::string FPath;
  std::vector<std::string> FLines;
};

}  // namespace platform
