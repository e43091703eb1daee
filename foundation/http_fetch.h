#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/shared_types.h"
#include "foundation/stream.h"

// The result of GisHttpFetch.
struct TGIS_HttpResponse {
  // The server's HTTP status, or the fetch's own: 0 abandoned by the progress callback before
  // any request; 1 failure (no answer, a bad address, a rejected certificate, a body larger than
  // allowed or cut short without an announced length, an answer without a content type); 2 no
  // connection or no answer within the time-out; 3 the body was shorter than announced; 200 a
  // local file was copied; 401 the server demands a client certificate; 404 no such local file.
  int32_t Status = 0;
  // The announced length of the body (0 when none was announced); for a local file its size.
  int32_t ContentLength = 0;
  // The server's content type; for a local file one derived from its extension.
  std::string ContentType;
  // Where the body went: the caller's stream, or OwnedStream. Null only for an empty address.
  TGIS_BaseStream* Stream = nullptr;
  // The memory stream made when the caller gave none.
  std::unique_ptr<TGIS_MemoryStream> OwnedStream;
};

// Fetches a web address (http or https) into `_stream` (or a new memory stream), or copies a
// local file when the text holds no "://". The body of an error answer is read like any other;
// after a complete read the stream is at its start. `_progress` is called with the positions 0
// (before the request), 1 (connecting), 2 (before each piece of the body) and 3 (done) of 3, and
// may abandon the fetch. `_useCache` false asks for a fresh copy. `_timeout` in milliseconds (10 s
// when 0 or less) bounds connecting and every wait for data. `_agent` empty sends
// GisDefaultUserAgent. Bodies above the "GisHttpFetch.MaxContentSize" switch of GisSettingsList
// (bytes; 8 MiB when absent) are refused. Never raises: failures are in Status.
TGIS_HttpResponse GisHttpFetch(const std::string& _url, TGIS_BaseStream* _stream = nullptr,
                               const TGIS_BusyEvent& _progress = {}, bool _useCache = true,
                               int32_t _timeout = 0, const std::string& _agent = {},
                               const std::string& _user = {}, const std::string& _password = {});

// "Mozilla/4.0+(SYSTEM+MAJOR.MINOR;+ARCH;+NAME)": the system's name ($OS, else the kernel's name)
// with "_" written as "+", the kernel's version, the architecture text ("Win64;+x64" or "WOW64"
// when the Windows variables $PROCESSOR_ARCHITECTURE / $PROCESSOR_ARCHITEW6432 say so, else
// empty) and `_name`, "qzr" when empty.
std::string GisDefaultUserAgent(const std::string& _name = {});

// 1 GIF, 2 JPEG, 3 PNG (4 for "image/png; mode=24bit" unless `_png24`), 0 anything else; the
// content type is compared by its start, without regard to case.
int32_t GisMimeImageKind(std::string_view _contentType, bool _png24);

namespace foundation {

// A fetch for callers that want text: the status, the content type and the whole body.
struct HttpText {
  int32_t Status = 0;
  std::string ContentType;
  std::string Body;
};
HttpText HttpFetchText(const std::string& _url, int32_t _timeout = 0);

}  // namespace foundation
