#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// HTTP GET over libcurl. Only http and https are spoken, also across redirects; TLS is chosen by
// the "https" scheme, with the server's certificate and host name always checked (a failed check
// ends the request, it is never retried without). Credentials go to the server named by the
// address only and are never logged.
namespace platform {

struct HttpRequest {
  std::string Url;
  std::string UserAgent;
  // Both empty: no credentials.
  std::string User;
  std::string Password;
  // Connecting, and any stretch without data after that, may last this long (milliseconds).
  int32_t TimeoutMs = 10000;
  // Ask proxies and servers for a fresh copy.
  bool NoCache = false;
  // A body longer than this ends the request.
  int64_t MaxBodyBytes = 8 << 20;
  int32_t MaxRedirects = 5;
};

// Receives the answer as it arrives. Returning false from either call ends the request; an
// exception raised by either ends it too and is raised again by HttpGet.
class HttpSink {
 public:
  virtual ~HttpSink() = default;
  // The final answer's status, content type (empty when none was sent) and announced length
  // (-1 when none was sent); called once, before the first piece of the body.
  virtual bool Headers(int32_t _status, const std::string& _contentType, int64_t _length) = 0;
  // The next piece of the body, at most 65,535 bytes.
  virtual bool Body(const uint8_t* _data, size_t _size) = 0;
};

enum class HttpOutcome {
  Complete,                   // the whole answer arrived
  Stopped,                    // the sink ended the request
  TimedOut,                   // no connection or no data within the time-out
  CertificateRejected,        // the server's certificate or name did not check out
  ClientCertificateRequired,  // the server asks for a client certificate
  TooLarge,                   // the body exceeds MaxBodyBytes
  Failed                      // anything else (bad address, refused, reset, unsupported scheme)
};

struct HttpResult {
  HttpOutcome Outcome = HttpOutcome::Failed;
  // Whether Headers was called.
  bool HeadersReceived = false;
  // libcurl's description of a failure, for diagnostics.
  std::string Error;
};

HttpResult HttpGet(const HttpRequest& _request, HttpSink& _sink);

}  // namespace platform
