#pragma once

#include <string>

namespace project {

// Whether `_path` lies in `_folder` or below it, both taken with their links resolved.
bool PathInside(const std::string& _folder, const std::string& _path);

// The settings file a project may give a layer: `_configured` (already absolute) when it lies
// beside the project or beside the layer's file, else the layer's own path. Anything else would
// let a project make the program overwrite an unrelated file.
std::string MemberConfigName(const std::string& _projectFolder, const std::string& _configured,
                             const std::string& _layerPath);

}  // namespace project
