// One copy at a time: the lock is held until its holder ends.

#include "platform/shell/single_instance_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <optional>

#include "tests/foundation/scratch_folder.h"

namespace {

using platform::SingleInstanceLock;

TEST(SingleInstanceLock, OnlyOneHolderAtATime) {
  ScratchFolder folder;
  std::optional<SingleInstanceLock> first;
  first.emplace(folder.Path(), "Corvaxa_Mutex");
  ASSERT_TRUE(first->Acquired());
  const SingleInstanceLock second(folder.Path(), "Corvaxa_Mutex");
  EXPECT_FALSE(second.Acquired());
  EXPECT_TRUE(second.HeldElsewhere());
  EXPECT_NE(second.Failure().find("Another copy holds"), std::string::npos) << second.Failure();
  // Another name is another program.
  EXPECT_TRUE(SingleInstanceLock(folder.Path(), "Other_Mutex").Acquired());
  first.reset();
  EXPECT_TRUE(SingleInstanceLock(folder.Path(), "Corvaxa_Mutex").Acquired());
}

TEST(SingleInstanceLock, NeverFollowsALinkAndFailsInAMissingFolder) {
  ScratchFolder folder;
  const std::string target = folder.Write("target", "untouched");
  ASSERT_EQ(::symlink(target.c_str(), folder.File("Corvaxa_Mutex").c_str()), 0);
  EXPECT_FALSE(SingleInstanceLock(folder.Path(), "Corvaxa_Mutex").Acquired());
  EXPECT_EQ(ScratchFolder::Read(target), "untouched");
  // A folder the lock cannot be made in is no other copy running: the failure says what failed.
  const SingleInstanceLock missing(folder.File("missing"), "Corvaxa_Mutex");
  EXPECT_FALSE(missing.Acquired());
  EXPECT_FALSE(missing.HeldElsewhere());
  EXPECT_NE(missing.Failure().find("cannot be opened: No such file or directory"),
            std::string::npos)
      << missing.Failure();
}

// In a folder every user writes to (the temporary folder), the lock of another user, or the
// file another user's copy left there, does not keep this user's copy from starting.
TEST(SingleInstanceLock, EachUserHasALockOfTheirOwnInASharedFolder) {
  ScratchFolder folder;
  ASSERT_EQ(::chmod(folder.Path().c_str(), 01777), 0);
  const std::string others = folder.File("Corvaxa_Mutex");
  const int handle = ::open(others.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(handle, 0);
  ASSERT_EQ(::flock(handle, LOCK_EX | LOCK_NB), 0);
  std::optional<SingleInstanceLock> mine;
  mine.emplace(folder.Path(), "Corvaxa_Mutex");
  EXPECT_TRUE(mine->Acquired());
  EXPECT_TRUE(std::filesystem::exists(folder.File("Corvaxa_Mutex-" + std::to_string(::getuid()))));
  EXPECT_FALSE(SingleInstanceLock(folder.Path(), "Corvaxa_Mutex").Acquired());
  ::close(handle);
}

}  // namespace
