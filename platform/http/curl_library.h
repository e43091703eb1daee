#pragma once

#include <curl/curl.h>

#include <string>

// libcurl and the TLS stack under it are a few dozen shared libraries: linked, every process
// that could fetch an address would map and relocate them at start, though most never fetch.
// They are loaded on the first fetch instead.
namespace platform {

// The libcurl entries HttpGet calls.
struct CurlLibrary {
  decltype(&curl_global_init) GlobalInit = nullptr;
  decltype(&curl_easy_init) EasyInit = nullptr;
  decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
  decltype(&curl_easy_setopt) EasySetopt = nullptr;
  decltype(&curl_easy_getinfo) EasyGetinfo = nullptr;
  decltype(&curl_easy_perform) EasyPerform = nullptr;
  decltype(&curl_easy_strerror) EasyStrerror = nullptr;
  decltype(&curl_slist_append) SlistAppend = nullptr;
  decltype(&curl_slist_free_all) SlistFreeAll = nullptr;
  decltype(&curl_url) Url = nullptr;
  decltype(&curl_url_cleanup) UrlCleanup = nullptr;
  decltype(&curl_url_set) UrlSet = nullptr;
  decltype(&curl_url_strerror) UrlStrerror = nullptr;
};

// The library, loaded and globally initialised once per process (thread-safe); null when it
// cannot be loaded or lacks an entry, with the reason in `_error`.
const CurlLibrary* LoadCurlLibrary(std::string& _error);

}  // namespace platform
