#pragma once

// Connects to the desktop's session bus on a thread of its own while the program connects to the
// display. The toolkit asks for that bus on the main thread when it first looks for an assistive
// tool, and waits there for it. Asked ahead, the toolkit finds the bus, or the failure, already in
// its cache. The bus is the one the toolkit would find itself: nothing of the environment is
// changed.
// Where no bus is named the bus library tries to start one: it forks the whole process, and the
// child runs the library's code (which allocates) until it starts the launcher. A child forked
// while another thread holds a lock it needs (an allocator's) waits for ever, and the start with
// it. So without a named bus the bus is asked right away, before the constructor returns: made
// first in the program, nothing else of it runs then.

#include "platform/shell/work_ahead.h"

namespace platform {

class SessionBusAhead : public WorkAhead {
 public:
  SessionBusAhead();
};

}  // namespace platform
