/*
 * Fetches one address with a libcurl easy handle and passes the answer to the caller's sink piece
 * by piece. HttpGet parses the address, sets the options and blocks in EasyPerform, while libcurl
 * calls OnBody for data and OnProgress for the clock. Both callbacks share one Transfer, where
 * they note why they ended it. Afterwards HttpGet raises a stored exception again, or has
 * OutcomeOf turn the flags and libcurl's code into the result.
 */
#include "platform/http/http_get.h"

#include <chrono>
#include <exception>
#include <memory>

#include "platform/http/curl_library.h"

namespace platform {

namespace {

// A long, because EasySetopt takes its value as a variable argument and reads a long for this
// option.
constexpr long kChunkSize = 65535;

// The deleters carry the table because the clean-up functions, too, are reached only through its
// pointers.
struct EasyDeleter {
  const CurlLibrary* Lib;
  void operator()(CURL* _curl) const { Lib->EasyCleanup(_curl); }
};
struct ListDeleter {
  const CurlLibrary* Lib;
  void operator()(curl_slist* _list) const { Lib->SlistFreeAll(_list); }
};
struct UrlDeleter {
  const CurlLibrary* Lib;
  void operator()(CURLU* _url) const { Lib->UrlCleanup(_url); }
};

// The state of one transfer, shared with libcurl's callbacks.
struct Transfer {
  const CurlLibrary* Lib = nullptr;
  CURL* Curl = nullptr;
  HttpSink* Sink = nullptr;
  const HttpRequest* Request = nullptr;
  bool HeadersSent = false;
  bool SinkStopped = false;
  bool Stalled = false;
  bool TooLarge = false;
  std::exception_ptr Failure;
  int64_t Received = 0;
  // No real count is -1, so the first progress report, even of 0 bytes, counts as a change and
  // restarts the clock.
  curl_off_t LastProgress = -1;
  std::chrono::steady_clock::time_point LastData = std::chrono::steady_clock::now();

  bool SendHeaders() {
    if (HeadersSent) return true;
    // Set before the sink is called, so that a sink which refuses or throws is not called a second
    // time.
    HeadersSent = true;
    long status = 0;
    char* type = nullptr;
    curl_off_t length = -1;
    Lib->EasyGetinfo(Curl, CURLINFO_RESPONSE_CODE, &status);
    Lib->EasyGetinfo(Curl, CURLINFO_CONTENT_TYPE, &type);
    Lib->EasyGetinfo(Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (!Sink->Headers(static_cast<int32_t>(status), type ? type : "", length)) {
      SinkStopped = true;
      return false;
    }
    return true;
  }
};

// Returning anything but the size received makes libcurl end the transfer with a write error; the
// flags and Failure keep the actual reason.
size_t OnBody(char* _data, size_t _size, size_t _count, void* _user) {
  auto& t = *static_cast<Transfer*>(_user);
  const size_t size = _size * _count;
  t.LastData = std::chrono::steady_clock::now();
  // The sink's exceptions must not cross libcurl's C frames: they end the transfer and are
  // raised again once libcurl has returned.
  try {
    // Headers wait for the first piece of body because libcurl drops the bodies of redirects it
    // follows, so the status read here is the final answer's.
    if (!t.SendHeaders()) return 0;
    t.Received += static_cast<int64_t>(size);
    // Counted before the piece is passed on, so the sink never gets more than the limit: at a
    // limit of 100,000, pieces of 65,535 and 34,466 bytes make 100,001 and the second is withheld
    // whole. This also covers answers that announce no length.
    if (t.Received > t.Request->MaxBodyBytes) {
      t.TooLarge = true;
      return 0;
    }
    if (!t.Sink->Body(reinterpret_cast<const uint8_t*>(_data), size)) {
      t.SinkStopped = true;
      return 0;
    }
  } catch (...) {
    t.Failure = std::current_exception();
    return 0;
  }
  return size;
}

// Ends a transfer that has gone without data for longer than the time-out.
int OnProgress(void* _user, curl_off_t /*dltotal*/, curl_off_t _dlnow, curl_off_t /*ultotal*/,
               curl_off_t /*ulnow*/) {
  auto& t = *static_cast<Transfer*>(_user);
  const auto now = std::chrono::steady_clock::now();
  // The count is compared for change, not growth, so a new request after a redirect that starts
  // again at 0 counts as life too.
  if (_dlnow != t.LastProgress) {
    t.LastProgress = _dlnow;
    t.LastData = now;
    return 0;
  }
  // libcurl calls this about once a second even when nothing arrives, so a stall may be noticed
  // about a second late.
  if (now - t.LastData > std::chrono::milliseconds(t.Request->TimeoutMs)) {
    t.Stalled = true;
    return 1;
  }
  return 0;
}

// The flags are asked before the matching codes because a callback that ends the transfer leaves
// only a general write or abort error. A new reason for stopping needs its own flag here.
HttpOutcome OutcomeOf(CURLcode _code, const Transfer& _t) {
  if (_code == CURLE_OK) return HttpOutcome::Complete;
  if (_t.SinkStopped) return HttpOutcome::Stopped;
  if (_t.TooLarge || _code == CURLE_FILESIZE_EXCEEDED) return HttpOutcome::TooLarge;
  if (_t.Stalled || _code == CURLE_OPERATION_TIMEDOUT) return HttpOutcome::TimedOut;
  if (_code == CURLE_PEER_FAILED_VERIFICATION || _code == CURLE_SSL_CACERT_BADFILE ||
      _code == CURLE_SSL_ISSUER_ERROR || _code == CURLE_SSL_PINNEDPUBKEYNOTMATCH)
    return HttpOutcome::CertificateRejected;
  if (_code == CURLE_SSL_CLIENTCERT) return HttpOutcome::ClientCertificateRequired;
  return HttpOutcome::Failed;
}

}  // namespace

HttpResult HttpGet(const HttpRequest& _request, HttpSink& _sink) {
  HttpResult result;
  const CurlLibrary* lib = LoadCurlLibrary(result.Error);
  if (!lib) return result;
  // These owners release their handles on each way out, the exception raised below included. The
  // address handle is lent to the easy handle, so it has to live until EasyPerform returns.
  std::unique_ptr<CURL, EasyDeleter> curl(lib->EasyInit(), EasyDeleter{lib});
  std::unique_ptr<CURLU, UrlDeleter> url(lib->Url(), UrlDeleter{lib});
  if (!curl || !url) {
    result.Error = "libcurl could not start";
    return result;
  }
  // Blanks in an address are sent as "%20", as a browser sends them. Other schemes parse, so
  // that refusing them below is reported like any other failure.
  const CURLUcode parsed = lib->UrlSet(url.get(), CURLUPART_URL, _request.Url.c_str(),
                                      CURLU_ALLOW_SPACE | CURLU_NON_SUPPORT_SCHEME);
  if (parsed != CURLUE_OK) {
    result.Error = lib->UrlStrerror(parsed);
    return result;
  }

  // LastData is set as this object is built, so the clock for stalls runs from here.
  Transfer transfer;
  transfer.Lib = lib;
  transfer.Curl = curl.get();
  transfer.Sink = &_sink;
  transfer.Request = &_request;

  std::unique_ptr<curl_slist, ListDeleter> headers(nullptr, ListDeleter{lib});
  if (_request.NoCache) {
    curl_slist* list = nullptr;
    for (const char* header : {"Cache-Control: no-cache", "Pragma: no-cache"}) {
      // On failure the list so far stays valid and is used as it is.
      curl_slist* grown = lib->SlistAppend(list, header);
      if (!grown) break;
      list = grown;
    }
    // libcurl does not copy the list, so it is owned here until the transfer is over.
    headers.reset(list);
  }

  CURL* c = curl.get();
  const long timeout = _request.TimeoutMs > 0 ? _request.TimeoutMs : 10000;
  lib->EasySetopt(c, CURLOPT_CURLU, url.get());
  lib->EasySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->EasySetopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->EasySetopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  lib->EasySetopt(c, CURLOPT_MAXREDIRS, static_cast<long>(_request.MaxRedirects));
  lib->EasySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->EasySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps libcurl from using signals for its time-outs, which would disturb a process with several
  // threads.
  lib->EasySetopt(c, CURLOPT_NOSIGNAL, 1L);
  lib->EasySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout);
  lib->EasySetopt(c, CURLOPT_BUFFERSIZE, kChunkSize);
  lib->EasySetopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_request.MaxBodyBytes));
  if (!_request.UserAgent.empty())
    lib->EasySetopt(c, CURLOPT_USERAGENT, _request.UserAgent.c_str());
  // Either one alone is enough to send credentials. With CURLAUTH_ANY libcurl first learns which
  // methods the server offers and then picks one.
  if (!_request.User.empty() || !_request.Password.empty()) {
    lib->EasySetopt(c, CURLOPT_USERNAME, _request.User.c_str());
    lib->EasySetopt(c, CURLOPT_PASSWORD, _request.Password.c_str());
    lib->EasySetopt(c, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
  }
  if (headers) lib->EasySetopt(c, CURLOPT_HTTPHEADER, headers.get());
  lib->EasySetopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
  lib->EasySetopt(c, CURLOPT_WRITEDATA, &transfer);
  // Progress calls are off by default; without this line OnProgress would never run and no stall
  // would be noticed.
  lib->EasySetopt(c, CURLOPT_NOPROGRESS, 0L);
  lib->EasySetopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  lib->EasySetopt(c, CURLOPT_XFERINFODATA, &transfer);

  const CURLcode code = lib->EasyPerform(c);
  // Comes first, so that a sink's exception reaches the caller instead of a plain write error.
  if (transfer.Failure) std::rethrow_exception(transfer.Failure);
  // An answer without a body still has headers.
  if (code == CURLE_OK) transfer.SendHeaders();
  result.Outcome = OutcomeOf(code, transfer);
  // A sink can refuse the headers of an answer without a body after libcurl has already reported
  // success, which OutcomeOf takes for Complete.
  if (code == CURLE_OK && transfer.SinkStopped) result.Outcome = HttpOutcome::Stopped;
  result.HeadersReceived = transfer.HeadersSent;
  if (code != CURLE_OK) result.Error = lib->EasyStrerror(code);
  return result;
}

}  // namespace platform
