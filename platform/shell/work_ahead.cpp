#include "platform/shell/work_ahead.h"

#include <QThread>
#include <system_error>

namespace platform {

WorkAhead::WorkAhead(void (*_work)(), bool _onThread) {
  // The toolkit takes the first thread that asks for its thread data as its main thread, for good.
  // Work ahead that touches the toolkit before the application object exists would otherwise race
  // the main thread for that place, and a lost race leaves the application object on a thread the
  // toolkit does not deliver the display's events to: the first modal box then never answers.
  // Asked here, the thread that starts the work is the toolkit's main thread before any other runs.
  QThread::currentThread();
  if (!_onThread) {
    _work();
    return;
  }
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
