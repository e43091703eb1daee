#include "platform/http/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

// The soname of the ABI the headers describe (libcurl 7.16 and later, 8.x included).
constexpr const char* kSoname = "libcurl.so.4";

struct Loaded {
  CurlLibrary Library;
  std::string Error;
  bool Ready = false;
};

template <typename Entry>
bool Resolve(void* _handle, const char* _name, Entry& _entry, std::string& _error) {
  _entry = reinterpret_cast<Entry>(::dlsym(_handle, _name));
  if (!_entry) _error = std::string(kSoname) + " has no " + _name;
  return _entry != nullptr;
}

Loaded Load() {
  Loaded loaded;
  // Never closed: libcurl's global state lives as long as the process.
  void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    loaded.Error = reason ? reason : std::string(kSoname) + " could not be loaded";
    return loaded;
  }
  CurlLibrary& l = loaded.Library;
  std::string& e = loaded.Error;
  const bool complete = Resolve(handle, "curl_global_init", l.GlobalInit, e) &&
                        Resolve(handle, "curl_easy_init", l.EasyInit, e) &&
                        Resolve(handle, "curl_easy_cleanup", l.EasyCleanup, e) &&
                        Resolve(handle, "curl_easy_setopt", l.EasySetopt, e) &&
                        Resolve(handle, "curl_easy_getinfo", l.EasyGetinfo, e) &&
                        Resolve(handle, "curl_easy_perform", l.EasyPerform, e) &&
                        Resolve(handle, "curl_easy_strerror", l.EasyStrerror, e) &&
                        Resolve(handle, "curl_slist_append", l.SlistAppend, e) &&
                        Resolve(handle, "curl_slist_free_all", l.SlistFreeAll, e) &&
                        Resolve(handle, "curl_url", l.Url, e) &&
                        Resolve(handle, "curl_url_cleanup", l.UrlCleanup, e) &&
                        Resolve(handle, "curl_url_set", l.UrlSet, e) &&
                        Resolve(handle, "curl_url_strerror", l.UrlStrerror, e);
  if (!complete) return loaded;
  if (l.GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    e = "libcurl could not start";
    return loaded;
  }
  loaded.Ready = true;
  return loaded;
}

}  // namespace

const CurlLibrary* LoadCurlLibrary(std::string& _error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.Ready) {
    _error = loaded.Error;
    return nullptr;
  }
  return &loaded.Library;
}

}  // namespace platform
