#pragma once

#include <map>
#include <optional>
#include <string>

namespace project {

// Answers whether paths lie in a folder or below it, both taken with their links resolved, for
// one opening of a project: each folder is resolved once, and a path spelled plainly below the
// resolved folder is resolved only as far as it needs (one look at each of its own parts; a link
// among them, a "." or ".." or a path outside the folder's spelling gets the full resolution).
class MemberFolders {
 public:
  // Whether `_path` lies in `_folder` or below it (false when either is empty or unresolvable).
  bool Holds(const std::string& _folder, const std::string& _path);

 private:
  // The folder's text -> its resolved form; none when it could not be resolved.
  std::map<std::string, std::optional<std::string>> resolved;
};

// The settings file a project may give a layer: `_configured` (already absolute) when it lies
// beside the project or beside the layer's file, else the layer's own path. Anything else would
// let a project make the program overwrite an unrelated file.
std::string MemberConfigName(MemberFolders& _folders, const std::string& _projectFolder,
                             const std::string& _configured, const std::string& _layerPath);

}  // namespace project
