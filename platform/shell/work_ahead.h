#pragma once

// Runs a piece of the toolkit's start-up work on a thread of its own while the main thread goes
// on, so that the toolkit later finds its answer in its own cache instead of doing the work (and
// waiting for it) on the main thread. Without a thread to spare nothing runs: the toolkit does the
// work itself when it first needs it, and only the head start is lost.

#include <thread>

namespace platform {

class WorkAhead {
 public:
  // With `_onThread` false the work is done here, before the constructor returns: for work that
  // must not overlap anything else the process does.
  explicit WorkAhead(void (*_work)(), bool _onThread = true);
  ~WorkAhead();
  WorkAhead(const WorkAhead&) = delete;
  WorkAhead& operator=(const WorkAhead&) = delete;

  // Waits until the work is done.
  void Wait();

 private:
  std::thread FThread;
};

}  // namespace platform
