#pragma once

#include <mutex>

#include "foundation/object.h"

// An object that carries its own re-entrant lock: the base of every registry and shared list. The
// thread that holds the lock may take it again; each LockThread needs its own UnlockThread. It is
// also a standard lockable, so std::lock_guard / std::scoped_lock give the unlock on every path.
// Locking does not change an object's value, so it is allowed on const objects.
class TGIS_ThreadClass : public TGIS_Object {
 public:
  TGIS_ThreadClass() = default;

  void LockThread() const { criticalSection.lock(); }
  void UnlockThread() const { criticalSection.unlock(); }

  void lock() const { LockThread(); }
  void unlock() const { UnlockThread(); }

 private:
  mutable std::recursive_mutex criticalSection;
};

// The one process-wide lock; among others it serialises changes of the process's current folder.
TGIS_ThreadClass& GisGlobalThreadLock();
