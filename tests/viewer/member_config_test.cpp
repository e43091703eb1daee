#include "viewer/project/member_config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/foundation/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A project folder with a file, a subfolder, and links that lead out of it and into it, beside
// a foreign folder.
struct Folders {
  ScratchFolder project;
  ScratchFolder foreign;
  Folders() {
    project.Write("a.ini", "");
    fs::create_directory(project.File("sub"));
    project.Write("sub/b.ini", "");
    foreign.Write("victim.ini", "");
    fs::create_symlink(foreign.File("victim.ini"), project.File("out.ini"));
    fs::create_symlink(foreign.Path(), project.File("outdir"));
    fs::create_symlink(project.Path(), foreign.File("in"));
    fs::create_symlink(project.File("a.ini"), project.File("same.ini"));
  }
};

}  // namespace

TEST(MemberFolders, PathsInsideTheProjectFolderWithTheirLinksResolved) {
  Folders f;
  const std::string& in = f.project.Path();
  struct Case {
    std::string path;
    bool inside;
  };
  const Case cases[] = {
      {f.project.File("a.ini"), true},
      {f.project.File("sub/b.ini"), true},
      {f.project.File("missing/deeper.ini"), true},
      {f.project.File("a.ini/not-a-folder.ini"), true},
      {f.project.File("same.ini"), true},  // a link that stays inside
      {f.project.File("out.ini"), false},  // a link that leads out
      {f.project.File("outdir/victim.ini"), false},
      {f.project.File("outdir/missing.ini"), false},
      {f.project.File("sub/../a.ini"), true},
      {f.project.File("sub/../../x.ini"), false},
      {f.project.File("./a.ini"), true},
      {f.foreign.File("victim.ini"), false},
      {f.foreign.File("in/a.ini"), true},  // reaches the project through a link
      {in + "x/a.ini", false},             // a sibling whose name begins with the folder's
      {in, true},
      {"", false},
  };
  project::MemberFolders folders;
  for (const Case& c : cases) {
    EXPECT_EQ(folders.Holds(in, c.path), c.inside) << c.path;
    // A folder named through a link or with a trailing separator gives the same answers.
    EXPECT_EQ(folders.Holds(f.foreign.File("in") + "/", c.path), c.inside) << c.path;
  }
  EXPECT_FALSE(folders.Holds("", f.project.File("a.ini")));
}
