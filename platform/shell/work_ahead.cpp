#include "platform/shell/work_ahead.h"

#include <system_error>

namespace platform {

WorkAhead::WorkAhead(void (*_work)()) {
  try {
    FThread = std::thread(_work);
  } catch (const std::system_error&) {
    // No thread: the toolkit does the work when it first needs it.
  }
}

WorkAhead::~WorkAhead() { Wait(); }

void WorkAhead::Wait() {
  if (FThread.joinable()) FThread.join();
}

}  // namespace platform
