/*
 * Finds the text of an SQL dialect by trying three sources in order: a file beside the program, a
 * file in the common data folder, and the built-in table. The first file that can be read wins, so
 * it also replaces a built-in dialect of the same name.
 */
#include "foundation/sql_dialect.h"

#include <unistd.h>

#include <climits>
#include <optional>
#include <vector>

#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "platform/files/regular_file.h"

namespace {

// Dialect files are a few dozen short lines; anything larger is no dialect file.
constexpr std::streamoff kMaxDialectFileSize = 1 << 20;

std::string ProgramFolder() {
  std::vector<char> program(PATH_MAX + 1);
  // readlink writes no closing zero, so the string is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", program.data(), PATH_MAX);
  if (length <= 0) return {};
  return GisExtractFolder(std::string(program.data(), static_cast<size_t>(length)));
}

std::optional<std::string> ReadDialectFile(const std::string& _path) {
  return platform::ReadRegularFile(_path, static_cast<std::size_t>(kMaxDialectFileSize));
}

std::optional<std::string> DialectFileText(std::string_view _dialectName) {
  const std::string name = GisExtractName(std::string(_dialectName));
  // "." and ".." name folders rather than files, so they go straight to the built-in lookup.
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const std::string beside = ProgramFolder();
  if (!beside.empty())
    if (auto text = ReadDialectFile(GisPathWithDelimiter(beside) + name)) return text;
  return ReadDialectFile(GisPathWithDelimiter(GisCommonFilesFolder()) + "SQLDialect/" + name);
}

}  // namespace

std::string GisSqlDialect(std::string_view _dialectName) {
  if (std::optional<std::string> text = DialectFileText(_dialectName)) return *text;
  std::string builtIn = foundation::BuiltInSqlDialect(_dialectName);
  if (builtIn.empty())
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNSUPPORTEDDIALECT), std::string(_dialectName),
                         0);
  return builtIn;
}
