#include "platform/threads/threads_leave_before_exit.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

// The ids of the process's threads as the system lists them, sorted.
std::vector<std::string> ThreadIds() {
  std::vector<std::string> ids;
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
       it.increment(error)) {
    ids.push_back(it->path().filename().string());
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

class ExitWait {
 public:
  ExitWait() : FProcess(::getpid()), FThreadsBefore(ThreadIds()) {}
  ~ExitWait() {
    if (!FWanted || ::getpid() != FProcess) return;
    for (int waited = 0; waited < 1000 && LaterThreadsRemain(); ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ExitWait(const ExitWait&) = delete;
  ExitWait& operator=(const ExitWait&) = delete;

  void Want() { FWanted = true; }

 private:
  bool LaterThreadsRemain() const {
    const std::vector<std::string> now = ThreadIds();
    return !std::includes(FThreadsBefore.begin(), FThreadsBefore.end(), now.begin(), now.end());
  }

  const pid_t FProcess;
  const std::vector<std::string> FThreadsBefore;
  bool FWanted = false;
};

// Made ahead of every other static object of the executable, and so destroyed after all of them
// and after the toolkit's statics, which are made later, on their first use. The sanitizer's
// runtime installed its leak check at exit before any static object of the executable was made:
// it runs next.
[[gnu::init_priority(101)]] ExitWait gExitWait;

}  // namespace

void LetThreadsLeaveBeforeExit() { gExitWait.Want(); }

}  // namespace platform
