#include "platform/shell/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace platform {
namespace {

// The variable's value when it is an absolute path, else empty.
std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::string VariableOrHome(const char* name, const char* underHome) {
  std::string folder = AbsoluteVariable(name);
  if (folder.empty()) folder = HomeFolder() + "/" + underHome;
  return folder;
}

// The folder `variable` names in the desktop's user-dirs file, read the way xdg-user-dir reads
// it: lines `XDG_DOCUMENTS_DIR="$HOME/Dokumente"`, each path absolute or under $HOME.
std::optional<std::string> UserDirsFolder(const std::string& variable) {
  std::ifstream file(ConfigHomeFolder() + "/user-dirs.dirs");
  std::optional<std::string> found;
  for (std::string line; std::getline(file, line);) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    if (line.compare(start, variable.size() + 2, variable + "=\"") != 0) continue;
    const std::size_t open = start + variable.size() + 2;
    const std::size_t close = line.find('"', open);
    if (close == std::string::npos) continue;
    std::string path = line.substr(open, close - open);
    if (path.rfind("$HOME", 0) == 0 && (path.size() == 5 || path[5] == '/'))
      path = HomeFolder() + path.substr(5);
    else if (path.empty() || path[0] != '/')
      continue;
    // A later line wins, as when the shell reads the file.
    found = path;
  }
  return found;
}

}  // namespace

std::string HomeFolder() {
  std::string home = AbsoluteVariable("HOME");
  if (home.empty()) {
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
      home = entry->pw_dir;
  }
  return home;
}

std::string ConfigHomeFolder() { return VariableOrHome("XDG_CONFIG_HOME", ".config"); }

std::string StateHomeFolder() { return VariableOrHome("XDG_STATE_HOME", ".local/state"); }

std::string DocumentsFolder() {
  // The desktop keeps the user's choice (a translated "Dokumente", say) in its user-dirs file;
  // the variable is seldom set in a session's environment.
  if (std::optional<std::string> folder = UserDirsFolder("XDG_DOCUMENTS_DIR")) return *folder;
  return VariableOrHome("XDG_DOCUMENTS_DIR", "Documents");
}

std::string RuntimeFolder() {
  std::string folder = AbsoluteVariable("XDG_RUNTIME_DIR");
  if (folder.empty()) folder = std::filesystem::temp_directory_path().string();
  return folder;
}

}  // namespace platform
