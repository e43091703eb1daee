#pragma once

#include <filesystem>

// A folder of the public sample files: shared/testdata/<sub> beside the source tree (the main
// checkout, a worktree under wt/, or CI's clone all sit next to shared/). Empty when it cannot be
// found.
inline std::filesystem::path SharedTestDataFolder(const std::filesystem::path& _sub) {
  namespace fs = std::filesystem;
  for (fs::path dir = fs::path(CORVAXA_SOURCE_DIR); dir != dir.parent_path();
       dir = dir.parent_path()) {
    const fs::path candidate = dir / "shared" / "testdata" / _sub;
    if (fs::is_directory(candidate)) return candidate;
  }
  return {};
}
