/*
 * Fetches a web address or copies a local file into a stream, turning failures into status
 * numbers. GisHttpFetch picks the target stream, then sends text without "://" to CopyLocalFile
 * and the rest to FetchRemote, which hands platform::HttpGet a ResponseSink. The sink fills the
 * shared TGIS_HttpResponse while data arrives, and FetchRemote settles the final status once the
 * transfer has ended. HttpFetchText wraps this for callers that want the body as text.
 */
#include "foundation/http_fetch.h"

#include <sys/utsname.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "foundation/file_stream.h"
#include "foundation/name_value_lines.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/settings_list.h"
#include "foundation/text_case.h"
#include "platform/http/http_get.h"

namespace {

constexpr int32_t kProgressEnd = 3;
constexpr int64_t kDefaultMaxContentSize = 8 << 20;

int64_t MaxContentSize() {
  const std::string value =
      foundation::ValueOfName(GisSettingsList(), "GisHttpFetch.MaxContentSize");
  const std::optional<int64_t> size = foundation::TryTextToInt64(value);
  // Absent, unreadable, zero or negative settings all fall back to 8388608 bytes.
  return size && *size > 0 ? *size : kDefaultMaxContentSize;
}

std::string Environment(const char* _name) {
  const char* value = std::getenv(_name);
  // getenv gives null for an unset variable, which must not reach the std::string constructor.
  return value ? value : "";
}

std::string LocalContentType(const std::string& _path) {
  const std::string ext = foundation::UnicodeLowerCase(GisExtractExt(_path));
  if (ext == ".gif") return "image/gif";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg") return "image/jpeg";
  if (ext == ".htm" || ext == ".html") return "text/html";
  return "text/plain";
}

int32_t ClampToInt32(int64_t _value) {
  // The response holds lengths in 32 bits: 3000000000 becomes 2147483647 instead of wrapping
  // negative.
  return static_cast<int32_t>(std::clamp<int64_t>(_value, 0, INT32_MAX));
}

void CopyLocalFile(const std::string& _path, TGIS_HttpResponse& _response) {
  // Testing first keeps a missing file (404) apart from one that exists but cannot be opened or
  // copied (1).
  if (!GisFileExistsNoRaise(_path)) {
    _response.Status = 404;
    return;
  }
  try {
    TGIS_FileStream file(_path, fmOpenRead | fmShareDenyWrite);
    std::vector<uint8_t> buffer(65535);
    for (;;) {
      const int32_t got = file.Read(buffer.data(), static_cast<int32_t>(buffer.size()));
      if (got <= 0) break;
      _response.Stream->WriteBuffer(buffer.data(), got);
    }
    _response.Status = 200;
    _response.ContentType = LocalContentType(_path);
    _response.ContentLength = ClampToInt32(_response.Stream->Size());
  } catch (const std::exception&) {
    _response.Status = 1;
  }
}

// Progress of the fetch; true when the callback abandons it.
bool Abandoned(const TGIS_BusyEvent& _progress, int32_t _pos) {
  // Without a callback nothing can abandon the fetch; calling an empty std::function would throw.
  if (!_progress) return false;
  bool abort = false;
  _progress(nullptr, _pos, kProgressEnd, abort);
  return abort;
}

// Moves the answer into the response as it arrives.
class ResponseSink : public platform::HttpSink {
 public:
  ResponseSink(TGIS_HttpResponse& _response, const TGIS_BusyEvent& _progress)
      : FResponse(_response), FProgress(_progress) {}

  bool Headers(int32_t _status, const std::string& _contentType, int64_t _length) override {
    // Refusing here stops the transfer before any body is stored; FetchRemote then returns on
    // Stopped and leaves this 1 in place.
    if (_contentType.empty()) {
      FResponse.Status = 1;
      return false;
    }
    FResponse.Status = _status;
    FResponse.ContentType = _contentType;
    FResponse.ContentLength = _length < 0 ? 0 : ClampToInt32(_length);
    return true;
  }

  bool Body(const uint8_t* _data, size_t _size) override {
    if (Abandoned(FProgress, 2)) {
      // Tells a stop asked for by the callback from the refusal in Headers, since both answer
      // false.
      FAbandoned = true;
      return false;
    }
    FResponse.Stream->WriteBuffer(_data, static_cast<int32_t>(_size));
    return true;
  }

  bool AbandonedByCallback() const { return FAbandoned; }

 private:
  // Both references belong to the caller, so the sink must not outlive the FetchRemote call that
  // made it.
  TGIS_HttpResponse& FResponse;
  const TGIS_BusyEvent& FProgress;
  bool FAbandoned = false;
};

void FetchRemote(const std::string& _url, const TGIS_BusyEvent& _progress, bool _useCache,
                 int32_t _timeout, const std::string& _agent, const std::string& _user,
                 const std::string& _password, TGIS_HttpResponse& _response) {
  platform::HttpRequest request;
  request.Url = _url;
  request.UserAgent = _agent.empty() ? GisDefaultUserAgent() : _agent;
  request.User = _user;
  request.Password = _password;
  // Zero or less leaves the request's own default time-out in force.
  if (_timeout > 0) request.TimeoutMs = _timeout;
  request.NoCache = !_useCache;
  request.MaxBodyBytes = MaxContentSize();

  // Both positions are reported before HttpGet starts, so abandoning at either leaves Status at
  // its initial 0.
  if (Abandoned(_progress, 0)) return;
  if (Abandoned(_progress, 1)) return;

  ResponseSink sink(_response, _progress);
  platform::HttpResult result;
  try {
    result = platform::HttpGet(request, sink);
  } catch (const std::exception&) {
    _response.Status = 1;
    return;
  }
  // Must come before the outcome tests: the status set by Headers stays, along with the pieces
  // already written, and the stream is not rewound.
  if (sink.AbandonedByCallback()) return;
  if (!result.HeadersReceived) {
    switch (result.Outcome) {
      case platform::HttpOutcome::TimedOut:
        _response.Status = 2;
        break;
      case platform::HttpOutcome::ClientCertificateRequired:
        _response.Status = 401;
        break;
      default:
        _response.Status = 1;
        break;
    }
    return;
  }
  if (result.Outcome == platform::HttpOutcome::Stopped) return;  // no content type: Status 1

  _response.Stream->Seek(0, TGIS_SeekOrigin::Beginning);
  // With 1000 bytes announced and 600 in the stream the status becomes 3. An unannounced length is
  // stored as 0 and never passes this test, so a cut there is left to the outcome test below.
  if (_response.ContentLength > _response.Stream->Size()) {
    _response.Status = 3;
  } else if (result.Outcome != platform::HttpOutcome::Complete) {
    // Cut short without an announced length, or longer than allowed: not a whole body.
    _response.Status = 1;
  } else {
    // The answer is ignored because the body is already complete.
    Abandoned(_progress, 3);
  }
}

}  // namespace

TGIS_HttpResponse GisHttpFetch(const std::string& _url, TGIS_BaseStream* _stream,
                               const TGIS_BusyEvent& _progress, bool _useCache, int32_t _timeout,
                               const std::string& _agent, const std::string& _user,
                               const std::string& _password) {
  TGIS_HttpResponse response;
  if (_url.empty()) return response;
  if (_stream) {
    response.Stream = _stream;
  } else {
    response.OwnedStream = std::make_unique<TGIS_MemoryStream>();
    // The raw pointer stays valid when the response is moved, as moving the unique_ptr does not
    // relocate the stream.
    response.Stream = response.OwnedStream.get();
  }
  try {
    if (_url.find("://") == std::string::npos)
      CopyLocalFile(_url, response);
    else
      FetchRemote(_url, _progress, _useCache, _timeout, _agent, _user, _password, response);
  } catch (const std::exception&) {
    // Catches what the inner handlers do not cover, such as a progress callback that throws at
    // position 0, 1 or 3.
    response.Status = 1;
  }
  return response;
}

std::string GisDefaultUserAgent(const std::string& _name) {
  utsname system{};
  const bool known = ::uname(&system) == 0;
  std::string os = Environment("OS");
  if (os.empty() && known) os = system.sysname;
  std::replace(os.begin(), os.end(), '_', '+');
  int major = 0;
  int minor = 0;
  if (known) {
    const std::string release = system.release;
    // atoi stops at the first character that is not a digit, so release "5.15.0-generic" gives 5
    // here and 15 after the dot. If uname fails, both numbers stay 0.
    major = std::atoi(release.c_str());
    const size_t dot = release.find('.');
    if (dot != std::string::npos) minor = std::atoi(release.c_str() + dot + 1);
  }
  std::string architecture;
  if (Environment("PROCESSOR_ARCHITEW6432") == "AMD64") architecture = "WOW64";
  // Tested last so that it wins when both variables say AMD64.
  if (Environment("PROCESSOR_ARCHITECTURE") == "AMD64") architecture = "Win64;+x64";
  // With system name "Linux", version 5.15, no architecture and no name this yields
  // "Mozilla/4.0+(Linux+5.15;+;+qzr)".
  return "Mozilla/4.0+(" + os + "+" + std::to_string(major) + "." + std::to_string(minor) + ";+" +
         architecture + ";+" + (_name.empty() ? std::string("qzr") : _name) + ")";
}

int32_t GisMimeImageKind(std::string_view _contentType, bool _png24) {
  const std::string type = foundation::UnicodeLowerCase(_contentType);
  const auto startsWith = [&](std::string_view _prefix) { return type.rfind(_prefix, 0) == 0; };
  if (startsWith("image/gif")) return 1;
  if (startsWith("image/jpeg") || startsWith("image/jpg")) return 2;
  // Has to precede the plain "image/png" test, which would match this text too. The match is
  // literal, so "image/png;mode=24bit" without the space counts as plain PNG and gives 3.
  if (startsWith("image/png; mode=24bit")) return _png24 ? 3 : 4;
  if (startsWith("image/png")) return 3;
  return 0;
}

namespace foundation {

HttpText HttpFetchText(const std::string& _url, int32_t _timeout) {
  TGIS_MemoryStream body;
  const TGIS_HttpResponse response = GisHttpFetch(_url, &body, {}, true, _timeout);
  HttpText text;
  text.Status = response.Status;
  text.ContentType = response.ContentType;
  // Copies the stream's bytes whatever the status, so a short or failed fetch can still return
  // part of a body; callers must look at Status.
  text.Body.assign(body.Bytes().begin(), body.Bytes().end());
  return text;
}

}  // namespace foundation
