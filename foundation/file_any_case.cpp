/*
 * Looks for the exact path first and lists the folder only on a miss, comparing lower-cased names.
 */
#include "foundation/file_any_case.h"

#include <filesystem>
#include <system_error>

#include "foundation/paths.h"
#include "foundation/text_case.h"

std::string GisFindFileAnyCase(const std::string& _path) {
  if (GisFileExistsNoRaise(_path)) return _path;
  namespace fs = std::filesystem;
  const fs::path path(_path);
  const std::string wanted = foundation::UnicodeLowerCase(path.filename().string());
  if (wanted.empty()) return {};
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code error;
  // A folder that cannot be listed sets error, which ends the loop at once with the empty result.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (foundation::UnicodeLowerCase(it->path().filename().string()) != wanted) continue;
    if (it->is_regular_file(error)) return it->path().string();
  }
  return {};
}
