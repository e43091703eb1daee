#pragma once

#include <mutex>
#include <string>

// Shared libraries opened when first needed instead of linked: a process that never needs one
// never maps it (and the libraries under it) at start.
namespace platform {

// A shared library opened by its soname and never closed: the state its entries keep lives as
// long as the process.
class LibraryOnDemand {
 public:
  // Opens the library; false with the loader's reason in `_error` when it cannot.
  bool Open(const char* _soname, std::string& _error);

  // Points `_entry` at the entry named `_name`; false with the reason in `_error` when the
  // library has none.
  template <typename Entry>
  bool Resolve(const char* _name, Entry& _entry, std::string& _error) const {
    _entry = reinterpret_cast<Entry>(Symbol(_name));
    if (!_entry) _error = soname + " has no " + _name;
    return _entry != nullptr;
  }

 private:
  void* Symbol(const char* _name) const;

  void* handle = nullptr;
  std::string soname;
};

// The table of a library's entries, filled once per process by `_fill` (thread-safe): `_fill`
// answers whether the table can be used, with the reason in its error when not. Null then, with
// that reason in `_error`.
template <typename Table, typename Fill>
const Table* LoadedOnce(Fill&& _fill, std::string& _error) {
  struct Loaded {
    Table Library;
    std::string Error;
    bool Ready = false;
  };
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [&] { loaded.Ready = _fill(loaded.Library, loaded.Error); });
  if (!loaded.Ready) {
    _error = loaded.Error;
    return nullptr;
  }
  return &loaded.Library;
}

}  // namespace platform
