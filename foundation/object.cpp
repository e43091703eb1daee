/*
 * Turns a type's mangled name into readable text through the C++ ABI and falls back to the raw
 * name when that fails.
 */
#include "foundation/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace foundation {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace foundation
