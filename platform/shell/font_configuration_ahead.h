#pragma once

// Reads the system's font configuration on a thread of its own while the program connects to the
// display. The toolkit reads it (fontconfig's files, a quarter of the work before the first
// painted window) on the first text it measures; read ahead, that first measure finds it loaded.
// The configuration is the one the toolkit would read itself: the same files, the same fonts.
// Wait() is called before the first text is measured, so that the toolkit does not read it a
// second time beside this thread.

#include "platform/shell/work_ahead.h"

namespace platform {

class FontConfigurationAhead : public WorkAhead {
 public:
  FontConfigurationAhead();
};

}  // namespace platform
