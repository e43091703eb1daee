/*
 * Finds the running executable's folder through /proc and replaces this process with a
 * neighbouring tool.
 */
#include "tools/sibling_tool/sibling_tool.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int RunSiblingTool(const char* _name, char** _argv, const char* _caller, const char* _purpose) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string tool = (self.parent_path() / _name).string();
  // Without the link's target the path would be relative to the working directory.
  if (!error) ::execv(tool.c_str(), _argv);
  std::fprintf(stderr, "%s: cannot start %s for %s\n", _caller, tool.c_str(), _purpose);
  return 2;
}
