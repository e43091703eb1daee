#pragma once

#include <stdexcept>
#include <string>

namespace platform::ole {

// Why a compound file could not be read. The layers above turn these into their own messages:
// a damaged or foreign file, a storage or stream that is not there, or a file that cannot be read.
class CompoundFileError : public std::runtime_error {
 public:
  enum class Kind { Format, Missing, Read };

  CompoundFileError(Kind _kind, const std::string& _what) : std::runtime_error(_what), kind(_kind) {}
  Kind ErrorKind() const { return kind; }

 private:
  Kind kind;
};

// A damaged or foreign file: every reader of the format reports it alike.
[[noreturn]] inline void ThrowCorrupt(const std::string& _why) {
  throw CompoundFileError(CompoundFileError::Kind::Format, _why);
}

}  // namespace platform::ole
