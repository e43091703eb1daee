/*
 * Keeps one replaceable fetch function behind a mutex, initially the engine's own, and runs the
 * current one for each request.
 */
#include "crs/http_text_fetch.h"

#include <mutex>

#include "foundation/http_fetch.h"

namespace {

std::mutex& fetchLock() {
  static std::mutex lock;
  return lock;
}

// The engine's own fetch, with its time-out, size cap and certificate checks.
std::optional<std::string> engineFetch(const std::string& _url) {
  foundation::HttpText answer = foundation::HttpFetchText(_url);
  if (answer.Status != 200) return std::nullopt;
  return std::move(answer.Body);
}

crs::HttpTextFetch& installedFetch() {
  static crs::HttpTextFetch fetch = engineFetch;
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
    // Only the copy is made under the lock, so a slow fetch does not block other threads and may
    // itself install another function.
    const std::lock_guard<std::mutex> guard(fetchLock());
    fetch = installedFetch();
  }
  if (!fetch) return std::nullopt;
  return fetch(_url);
}

}  // namespace crs
