/*
 * Opens a library with all its symbols bound at once and hidden from other libraries' lookups;
 * until Open succeeds, symbol lookups give null.
 */
#include "platform/loading/library_on_demand.h"

#include <dlfcn.h>

namespace platform {

bool LibraryOnDemand::Open(const char* _soname, std::string& _error) {
  soname = _soname;
  handle = ::dlopen(_soname, RTLD_NOW | RTLD_LOCAL);
  if (handle) return true;
  const char* reason = ::dlerror();
  _error = reason ? reason : soname + " could not be loaded";
  return false;
}

void* LibraryOnDemand::Symbol(const char* _name) const {
  return handle ? ::dlsym(handle, _name) : nullptr;
}

}  // namespace platform
