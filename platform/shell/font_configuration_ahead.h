#pragma once

// Reads the system's font configuration on a thread of its own while the program connects to the
// display. The toolkit reads it (fontconfig's files, a quarter of the work before the first
// painted window) on the first text it measures; read ahead, that first measure finds it loaded.
// The configuration is the one the toolkit would read itself: the same files, the same fonts.

#include <thread>

namespace platform {

class FontConfigurationAhead {
 public:
  // Starts the reading; without a thread to spare the toolkit reads it when it first needs it.
  FontConfigurationAhead();
  ~FontConfigurationAhead();
  FontConfigurationAhead(const FontConfigurationAhead&) = delete;
  FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;

  // Waits until the configuration is read: called before the first text is measured, so that the
  // toolkit does not read it a second time beside this thread.
  void Wait();

 private:
  std::thread FThread;
};

}  // namespace platform
