#pragma once

// Connects to the desktop's session bus on a thread of its own while the program connects to the
// display. The toolkit asks for that bus on the main thread when it first looks for an assistive
// tool, and waits there for it; where no bus is named it even has the bus library try to start
// one (a fork of the whole process and a program that is often not installed). Asked ahead, the
// toolkit finds the bus, or the failure, already in its cache. The bus is the one the toolkit
// would find itself: nothing of the environment is changed.

#include "platform/shell/work_ahead.h"

namespace platform {

class SessionBusAhead : public WorkAhead {
 public:
  SessionBusAhead();
};

}  // namespace platform
