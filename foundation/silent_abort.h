#pragma once

#include <exception>

// The silent abort: ends an operation without an error message of its own. Callers that run such
// operations catch it and carry on (or pass it on); it is never shown to the user.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};
