#include "crs/http_text_fetch.h"

#include <mutex>

namespace {

std::mutex& fetchLock() {
  static std::mutex lock;
  return lock;
}

crs::HttpTextFetch& installedFetch() {
  static crs::HttpTextFetch fetch;
  return fetch;
}

}  // namespace

namespace crs {

void SetHttpTextFetch(HttpTextFetch _fetch) {
  const std::lock_guard<std::mutex> guard(fetchLock());
  installedFetch() = std::move(_fetch);
}

std::optional<std::string> FetchHttpText(const std::string& _url) {
  HttpTextFetch fetch;
  {
    const std::lock_guard<std::mutex> guard(fetchLock());
    fetch = installedFetch();
  }
  if (!fetch) return std::nullopt;
  return fetch(_url);
}

}  // namespace crs
