#pragma once

#include <filesystem>

// The public sample drawings: shared/testdata/cad beside the source tree (the main checkout, a
// worktree under wt/, or CI's clone all sit next to shared/). Empty when it cannot be found.
inline std::filesystem::path DwgSampleFolder() {
  namespace fs = std::filesystem;
  for (fs::path dir = fs::path(CORVAXA_SOURCE_DIR); dir != dir.parent_path();
       dir = dir.parent_path()) {
    const fs::path candidate = dir / "shared" / "testdata" / "cad";
    if (fs::is_directory(candidate)) return candidate;
  }
  return {};
}
