#include "viewer/project/member_config.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "foundation/paths.h"

namespace project {

namespace {

namespace fs = std::filesystem;

// Whether every part of the resolved folder begins the resolved path.
bool BeginsWith(const fs::path& _folder, const fs::path& _path) {
  auto p = _path.begin();
  for (const fs::path& part : _folder) {
    if (part.empty()) continue;  // a trailing separator
    if (p == _path.end() || part != *p) return false;
    ++p;
  }
  return true;
}

// Whether `_path` is spelled as the resolved folder `_folder`, a separator and plain names (no
// ".", "..", empty name or trailing separator) none of which, as far as they exist, is a link:
// then it resolves to itself and so lies in the folder. False also when that cannot be told
// without the full resolution.
bool PlainlyBelow(const std::string& _folder, const std::string& _path) {
  if (_folder.empty() || _path.compare(0, _folder.size(), _folder) != 0) return false;
  size_t start = _folder.size();
  if (_folder.back() != '/') {
    if (start >= _path.size() || _path[start] != '/') return false;
    ++start;
  }
  if (start >= _path.size()) return false;
  while (start <= _path.size()) {
    size_t end = _path.find('/', start);
    if (end == std::string::npos) end = _path.size();
    const std::string_view name(_path.data() + start, end - start);
    if (name.empty() || name == "." || name == "..") return false;
    struct stat st {};
    if (::lstat(_path.substr(0, end).c_str(), &st) != 0)
      return errno == ENOENT || errno == ENOTDIR;  // the rest does not exist: kept as spelled
    if (S_ISLNK(st.st_mode)) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

bool MemberFolders::Holds(const std::string& _folder, const std::string& _path) {
  if (_folder.empty() || _path.empty()) return false;
  auto known = resolved.find(_folder);
  if (known == resolved.end()) {
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(_folder, ec);
    known = resolved.emplace(_folder, ec ? std::nullopt : std::optional(folder.string())).first;
  }
  if (!known->second) return false;
  const std::string& folder = *known->second;
  if (PlainlyBelow(folder, _path)) return true;
  std::error_code ec;
  const fs::path path = fs::weakly_canonical(_path, ec);
  return !ec && BeginsWith(folder, path);
}

std::string MemberConfigName(MemberFolders& _folders, const std::string& _projectFolder,
                             const std::string& _configured, const std::string& _layerPath) {
  if (_folders.Holds(_projectFolder, _configured) ||
      _folders.Holds(GisExtractFolder(_layerPath), _configured))
    return _configured;
  return _layerPath;
}

}  // namespace project
