#pragma once

// A table of functions that a higher layer installs for a lower one at start (drawing, geometry
// operations), so that the lower layer calls them without linking the higher. Reads and the
// installation take a lock: a table installed while another thread reads is seen whole or not.

#include <mutex>

namespace foundation {

template <typename Hooks>
class InstalledHooks {
 public:
  void Set(const Hooks& _hooks) {
    const std::lock_guard lock(mutex);
    hooks = _hooks;
  }
  Hooks Get() const {
    const std::lock_guard lock(mutex);
    return hooks;
  }

 private:
  mutable std::mutex mutex;
  Hooks hooks;
};

}  // namespace foundation
