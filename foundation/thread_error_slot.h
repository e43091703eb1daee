#pragma once

#include <cstdint>

namespace foundation {

namespace detail {
// How many non-zero codes the calling thread holds, over every slot: while it is 0 (the usual
// case) a slot reads 0 and clearing it does nothing, without leaving the caller's code.
extern constinit thread_local int tHeldCodes;
}  // namespace detail

// An error code that each thread sees on its own: the outcome of that thread's last call on the
// object holding the slot. Registry objects are shared by every thread, and a code left by one
// thread's conversion must neither reach another thread's caller nor be a data race.
//
// The slot reads and writes like an int (`slot = code`, `slot != 0`). Only threads that left a
// non-zero code hold an entry, so the usual case, no error, costs one test. A copy is a slot of
// its own that starts with the calling thread's code. Entries that other threads left for a slot
// outlive it (its identity is never reused, so they are never read again).
class ThreadErrorSlot {
 public:
  ThreadErrorSlot();
  ThreadErrorSlot(const ThreadErrorSlot& _other);
  ThreadErrorSlot& operator=(const ThreadErrorSlot& _other) {
    Set(_other.Get());
    return *this;
  }
  // Inline: every converted point sets a few slots, nearly always to 0.
  ThreadErrorSlot& operator=(int _code) {
    Set(_code);
    return *this;
  }
  ~ThreadErrorSlot();

  operator int() const { return Get(); }
  int Get() const { return detail::tHeldCodes == 0 ? 0 : GetHeld(); }
  void Set(int _code) {
    if (_code != 0 || detail::tHeldCodes != 0) SetHeld(_code);
  }

 private:
  int GetHeld() const;
  void SetHeld(int _code);

  uint64_t FId;
};

}  // namespace foundation
