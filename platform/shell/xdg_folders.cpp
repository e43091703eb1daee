#include "platform/shell/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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

std::string DocumentsFolder() { return VariableOrHome("XDG_DOCUMENTS_DIR", "Documents"); }

std::string RuntimeFolder() {
  std::string folder = AbsoluteVariable("XDG_RUNTIME_DIR");
  if (folder.empty()) folder = std::filesystem::temp_directory_path().string();
  return folder;
}

}  // namespace platform
