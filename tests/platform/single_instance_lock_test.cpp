// One copy at a time: the lock is held until its holder ends.

#include "platform/shell/single_instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "tests/foundation/scratch_folder.h"

namespace {

using platform::SingleInstanceLock;

TEST(SingleInstanceLock, OnlyOneHolderAtATime) {
  ScratchFolder folder;
  std::optional<SingleInstanceLock> first;
  first.emplace(folder.Path(), "Corvaxa_Mutex");
  ASSERT_TRUE(first->Acquired());
  EXPECT_FALSE(SingleInstanceLock(folder.Path(), "Corvaxa_Mutex").Acquired());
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
  EXPECT_FALSE(SingleInstanceLock(folder.File("missing"), "Corvaxa_Mutex").Acquired());
}

}  // namespace
