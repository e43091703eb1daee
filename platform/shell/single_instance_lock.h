#pragma once

// Marks that one copy of a program runs: a lock file of the given name in the runtime folder,
// held with an exclusive flock for as long as the object lives. The system drops the lock when
// the process ends, however it ends, so a crashed copy never blocks the next start. In a folder
// that every user may write to, the file's name carries the user's number: each user has a lock
// of their own.

#include <string>

namespace platform {

class SingleInstanceLock {
 public:
  // Tries to take the lock at once (never waits).
  SingleInstanceLock(const std::string& folder, const std::string& name);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // False when another process holds the lock or the lock file could not be opened.
  bool Acquired() const { return FHandle >= 0; }
  // Whether another process holds the lock (rather than the file failing to open or lock).
  bool HeldElsewhere() const { return FHeldElsewhere; }
  // Why the lock was not taken, naming the file and the system's reason; empty when it was.
  const std::string& Failure() const { return FFailure; }

 private:
  int FHandle = -1;
  bool FHeldElsewhere = false;
  std::string FFailure;
};

}  // namespace platform
