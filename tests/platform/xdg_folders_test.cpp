// The user's folders follow the XDG variables, and their defaults when a variable is unusable.

#include "platform/shell/xdg_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/foundation/scratch_folder.h"

namespace {

// Sets (or with nullptr unsets) a variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old, FHadOld = true;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() { FHadOld ? setenv(FName, FOld.c_str(), 1) : unsetenv(FName); }

 private:
  const char* FName;
  std::string FOld;
  bool FHadOld = false;
};

TEST(XdgFolders, VariablesCountOnlyWhenAbsolute) {
  const ScopedVariable home("HOME", "/home/sailor");
  const struct {
    const char* variable;
    std::string (*folder)();
    const char* fallback;
  } cases[] = {
      {"XDG_CONFIG_HOME", platform::ConfigHomeFolder, "/home/sailor/.config"},
      {"XDG_STATE_HOME", platform::StateHomeFolder, "/home/sailor/.local/state"},
      {"XDG_DOCUMENTS_DIR", platform::DocumentsFolder, "/home/sailor/Documents"},
  };
  for (const auto& c : cases) {
    {
      const ScopedVariable set(c.variable, "/srv/chosen");
      EXPECT_EQ(c.folder(), "/srv/chosen") << c.variable;
    }
    {
      const ScopedVariable relative(c.variable, "relative/path");
      EXPECT_EQ(c.folder(), c.fallback) << c.variable;
    }
    const ScopedVariable unset(c.variable, nullptr);
    EXPECT_EQ(c.folder(), c.fallback) << c.variable;
  }
  const ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
  EXPECT_FALSE(platform::RuntimeFolder().empty());
}

// The documents folder the desktop's user-dirs file names wins, as xdg-user-dir reads it: a
// path under $HOME or an absolute one, the last line for the folder counting; comments and
// relative paths are passed over.
TEST(XdgFolders, DocumentsFolderFromTheUserDirsFile) {
  ScratchFolder config;
  const ScopedVariable home("HOME", "/home/sailor");
  const ScopedVariable configHome("XDG_CONFIG_HOME", config.Path().c_str());
  const ScopedVariable documents("XDG_DOCUMENTS_DIR", nullptr);
  const struct {
    const char* file;
    const char* expected;
  } cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       "/home/sailor/Dokumente"},
      {"# XDG_DOCUMENTS_DIR=\"$HOME/Old\"\n  XDG_DOCUMENTS_DIR=\"/data/docs\"\n", "/data/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", "/home/sailor/B"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/sailor/"},
      {"XDG_DOCUMENTS_DIR=\"relative\"\n", "/home/sailor/Documents"},
      {"XDG_DOCUMENTS_DIRECTORY=\"/elsewhere\"\n", "/home/sailor/Documents"},
  };
  for (const auto& c : cases) {
    config.Write("user-dirs.dirs", c.file);
    EXPECT_EQ(platform::DocumentsFolder(), c.expected) << c.file;
  }
}

}  // namespace
