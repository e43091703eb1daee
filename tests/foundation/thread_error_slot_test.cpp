/*
 * Checks that a ThreadErrorSlot keeps a separate code per thread, starting at 0, and that copying
 * transfers the value without linking the slots.
 */
#include "foundation/thread_error_slot.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using foundation::ThreadErrorSlot;

TEST(ThreadErrorSlotThreads, EachThreadSeesOnlyItsOwnCode) {
  ThreadErrorSlot slot;
  slot = 7;
  int other = -1;
  // Joining at once orders the write to "other" before the check below.
  std::thread([&] {
    other = slot;
    slot = 100;
    EXPECT_EQ(slot.Get(), 100);
  }).join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(slot.Get(), 7);
  slot = 0;
  EXPECT_EQ(slot.Get(), 0);
}

TEST(ThreadErrorSlot, CopiesAreSlotsOfTheirOwn) {
  ThreadErrorSlot a;
  a = 5;
  ThreadErrorSlot b(a);
  EXPECT_EQ(b.Get(), 5);
  b = 9;
  EXPECT_EQ(a.Get(), 5);
  a = b;
  EXPECT_EQ(a.Get(), 9);
  {
    ThreadErrorSlot gone;
    gone = 3;
  }
  ThreadErrorSlot fresh;  // nothing left behind by a destroyed slot
  EXPECT_EQ(fresh.Get(), 0);
}

}  // namespace
