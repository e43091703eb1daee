#include "viewer/project/member_config.h"

#include <filesystem>
#include <system_error>

#include "foundation/paths.h"

namespace project {

bool PathInside(const std::string& _folder, const std::string& _path) {
  if (_folder.empty()) return false;
  std::error_code ec;
  const auto folder = std::filesystem::weakly_canonical(_folder, ec);
  if (ec) return false;
  const auto path = std::filesystem::weakly_canonical(_path, ec);
  if (ec) return false;
  auto f = folder.begin();
  auto p = path.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;
    if (p == path.end() || *f != *p) return false;
  }
  return true;
}

std::string MemberConfigName(const std::string& _projectFolder, const std::string& _configured,
                             const std::string& _layerPath) {
  if (PathInside(_projectFolder, _configured) ||
      PathInside(GisExtractFolder(_layerPath), _configured))
    return _configured;
  return _layerPath;
}

}  // namespace project
