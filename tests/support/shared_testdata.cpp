#include "tests/support/shared_testdata.h"

// The source folder is compiled into this file alone: every other test file stays free of the
// clone's path, so the compiler cache serves it to a clone in another folder.
std::filesystem::path SharedTestDataFolder(const std::filesystem::path& _sub) {
  namespace fs = std::filesystem;
  for (fs::path dir = fs::path(CORVAXA_SOURCE_DIR); dir != dir.parent_path();
       dir = dir.parent_path()) {
    const fs::path candidate = dir / "shared" / "testdata" / _sub;
    if (fs::is_directory(candidate)) return candidate;
  }
  return {};
}
