/*
 * Opens libcurl at run time and fills a table of function pointers to call it through.
 * LoadCurlLibrary passes Fill to LoadedOnce; Fill opens the library, looks up the entries and runs
 * the global initialisation, in that order, and gives up at the first step that fails.
 */
#include "platform/http/curl_library.h"

#include "platform/loading/library_on_demand.h"

namespace platform {

namespace {

// The soname of the ABI the headers describe (libcurl 7.16 and later, 8.x included).
constexpr const char* kSoname = "libcurl.so.4";

bool Fill(CurlLibrary& l, std::string& e) {
  LibraryOnDemand library;
  if (!library.Open(kSoname, e)) return false;
  const auto resolve = [&](const char* _name, auto& _entry) {
    return library.Resolve(_name, _entry, e);
  };
  // The chain stops at the first failed lookup, so no later one can overwrite its error.
  const bool complete =
      resolve("curl_global_init", l.GlobalInit) && resolve("curl_easy_init", l.EasyInit) &&
      resolve("curl_easy_cleanup", l.EasyCleanup) && resolve("curl_easy_setopt", l.EasySetopt) &&
      resolve("curl_easy_getinfo", l.EasyGetinfo) && resolve("curl_easy_perform", l.EasyPerform) &&
      resolve("curl_easy_strerror", l.EasyStrerror) &&
      resolve("curl_slist_append", l.SlistAppend) &&
      resolve("curl_slist_free_all", l.SlistFreeAll) && resolve("curl_url", l.Url) &&
      resolve("curl_url_cleanup", l.UrlCleanup) && resolve("curl_url_set", l.UrlSet) &&
      resolve("curl_url_strerror", l.UrlStrerror);
  if (!complete) return false;
  // This goes through a pointer just resolved, so it must follow the check above, and it must come
  // before any easy handle is made.
  if (l.GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    e = "libcurl could not start";
    return false;
  }
  return true;
}

}  // namespace

const CurlLibrary* LoadCurlLibrary(std::string& _error) {
  return LoadedOnce<CurlLibrary>(&Fill, _error);
}

}  // namespace platform
