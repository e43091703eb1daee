/*
 * Drives GisHttpFetch and HttpFetchText against a loopback server that runs on its own thread, so
 * the fetches never leave the machine. A test maps request paths to complete raw replies, takes
 * its addresses from Url, and checks the status, headers and body that come back. Small status
 * values are the fetcher's own outcomes: 1 for a failure, 2 for a time-out, 3 for a body shorter
 * than announced, 0 for an abandoned fetch or an empty address. Local files, the address and
 * parameter helpers and the default user agent are checked without the server.
 */
#include "foundation/http_fetch.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "foundation/exception.h"
#include "foundation/url_params.h"
#include "scratch_folder.h"

namespace {

// A small HTTP server on 127.0.0.1 and a free port, serving fixed answers by path until it is
// destroyed. The path "/silent" is accepted and never answered.
class TinyHttpServer {
 public:
  explicit TinyHttpServer(std::map<std::string, std::string> answers)
      : FAnswers(std::move(answers)) {
    FListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then writes the chosen one back into
    // address, which is where FPort comes from.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(FListener, 16) != 0 ||
        ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot listen");
    FPort = ntohs(address.sin_port);
    // Started last, once the socket listens, because serve uses FListener and FAnswers from the
    // new thread. A client that connects before the first accept waits in the listen queue.
    FThread = std::thread([this] { serve(); });
  }
  ~TinyHttpServer() {
    // The flag is set before the join, since serve ends only when it sees it. FHeld and FListener
    // belong to the serving thread until the join returns, so they are closed after it.
    FStop = true;
    FThread.join();
    for (int fd : FHeld) ::close(fd);
    ::close(FListener);
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + path;
  }

 private:
  void serve() {
    while (!FStop) {
      pollfd p{FListener, POLLIN, 0};
      // The 50 ms limit brings the loop back to FStop even when no client connects; a blocking
      // accept would keep the destructor waiting in its join.
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept(FListener, nullptr, nullptr);
      if (client < 0) continue;
      const std::string path = readRequestPath(client);
      const auto answer = FAnswers.find(path);
      if (path == "/silent") {
        // Kept open until the destructor, so the client sees neither data nor an end of the
        // connection and has to run into its own time-out.
        FHeld.push_back(client);
        continue;
      }
      const std::string reply = answer != FAnswers.end()
                                    ? answer->second
                                    : "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n"
                                      "Content-Length: 9\r\nConnection: close\r\n\r\nNot found";
      // One send may take only part of a large reply, such as the 9 MiB one, so the loop carries
      // on after the bytes already sent. MSG_NOSIGNAL makes a client that hung up early an error
      // return instead of a SIGPIPE that would end the test process.
      for (size_t sent = 0; sent < reply.size();) {
        const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::close(client);
    }
  }

  static std::string readRequestPath(int client) {
    std::string request;
    char buffer[1024];
    // A request may arrive in pieces, so reading goes on until the blank line that ends the
    // headers. A size of 64 KiB, two seconds of silence or a closed connection also end it, so a
    // stalled client cannot block the server for good.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    // The path lies between the first two spaces: "GET /a%20b HTTP/1.1" gives "/a%20b", still
    // percent-encoded, so the keys of FAnswers must be written in that form.
    const size_t start = request.find(' ');
    const size_t end = request.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) return {};
    return request.substr(start + 1, end - start - 1);
  }

  std::map<std::string, std::string> FAnswers;
  int FListener = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::vector<int> FHeld;
  std::thread FThread;
};

// The head carries the status and whichever headers a case needs, without a final line break. No
// Content-Length is added, so a case can leave it out and let the closed connection mark the end
// of the body.
std::string Answer(const std::string& head, const std::string& body) {
  return "HTTP/1.1 " + head + "\r\nConnection: close\r\n\r\n" + body;
}

// Takes the whole buffer whatever the stream's position, and gives an empty string for a null
// Stream or one of another type.
std::string Body(const TGIS_HttpResponse& response) {
  auto* memory = dynamic_cast<TGIS_MemoryStream*>(response.Stream);
  return memory ? std::string(memory->Bytes().begin(), memory->Bytes().end()) : "";
}

const std::string kWkt = "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\"]]";

TEST(HttpFetch, FetchesFromALocalServer) {
  TinyHttpServer server({
      {"/crs.wkt", Answer("200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                              std::to_string(kWkt.size()),
                          kWkt)},
      {"/short",
       Answer("200 OK\r\nContent-Type: text/plain\r\nContent-Length: 1000", std::string(600, 'x'))},
      {"/nolength", Answer("200 OK\r\nContent-Type: image/png", "PNGDATA")},
      {"/notype", Answer("200 OK\r\nContent-Length: 2", "ab")},
      {"/moved", Answer("302 Found\r\nLocation: /crs.wkt\r\nContent-Length: 0", "")},
      {"/a%20b", Answer("200 OK\r\nContent-Type: text/plain", "spaced")},
  });

  TGIS_HttpResponse ok = GisHttpFetch(server.Url("/crs.wkt"));
  EXPECT_EQ(ok.Status, 200);
  EXPECT_EQ(ok.ContentLength, static_cast<int32_t>(kWkt.size()));
  EXPECT_EQ(ok.ContentType, "text/plain");
  EXPECT_EQ(Body(ok), kWkt);
  EXPECT_EQ(ok.Stream->Position(), 0);

  TGIS_HttpResponse missing = GisHttpFetch(server.Url("/nothing-here"));
  EXPECT_EQ(missing.Status, 404);
  EXPECT_EQ(Body(missing), "Not found");  // an error answer's body is read like any other

  // The reply announces 1000 bytes and closes after 600.
  EXPECT_EQ(GisHttpFetch(server.Url("/short")).Status, 3);
  TGIS_HttpResponse noLength = GisHttpFetch(server.Url("/nolength"));
  EXPECT_EQ(noLength.Status, 200);
  EXPECT_EQ(noLength.ContentLength, 0);
  EXPECT_EQ(Body(noLength), "PNGDATA");
  // A reply without a Content-Type fails, even with status 200 and a complete body.
  EXPECT_EQ(GisHttpFetch(server.Url("/notype")).Status, 1);

  // The space has to be sent as %20, or the server would not find its "/a%20b" entry.
  EXPECT_EQ(foundation::HttpFetchText(server.Url("/a b")).Body, "spaced");

  const foundation::HttpText redirected = foundation::HttpFetchText(server.Url("/moved"));
  EXPECT_EQ(redirected.Status, 200);
  EXPECT_EQ(redirected.Body, kWkt);
}

TEST(HttpFetch, ProgressSeesEveryStepAndMayAbandon) {
  TinyHttpServer server({{"/a", Answer("200 OK\r\nContent-Type: text/plain", "abc")}});
  std::vector<int32_t> steps;
  const TGIS_HttpResponse done = GisHttpFetch(
      server.Url("/a"), nullptr,
      [&](void*, int32_t pos, int32_t end, bool&) { steps.push_back(pos * 10 + end); });
  EXPECT_EQ(done.Status, 200);
  // Each call is packed as pos * 10 + end, so these are positions 0, 1, 2 and 3 of a 3-byte body.
  EXPECT_EQ(steps, (std::vector<int32_t>{3, 13, 23, 33}));

  const TGIS_HttpResponse abandoned = GisHttpFetch(
      server.Url("/a"), nullptr, [](void*, int32_t, int32_t, bool& abort) { abort = true; });
  EXPECT_EQ(abandoned.Status, 0);
}

TEST(HttpFetch, SilentServerIsCutOffByTheTimeOut) {
  TinyHttpServer server({});
  const TGIS_HttpResponse response = GisHttpFetch(server.Url("/silent"), nullptr, {}, true, 200);
  EXPECT_EQ(response.Status, 2);
}

// Takes no bytes at all.
class RefusingStream : public TGIS_MemoryStream {
 public:
  int32_t Write(const void*, int32_t) override { return 0; }
};

TEST(HttpFetch, FailuresEndInStatusOne) {
  EXPECT_EQ(GisHttpFetch("ftp://127.0.0.1/x").Status, 1);
  EXPECT_EQ(GisHttpFetch("file:///etc/hostname").Status, 1);
  TinyHttpServer server({
      {"/big", Answer("200 OK\r\nContent-Type: text/plain", std::string(9 << 20, 'x'))},
      {"/small", Answer("200 OK\r\nContent-Type: text/plain", "abc")},
  });
  EXPECT_EQ(GisHttpFetch(server.Url("/big")).Status, 1);  // beyond the 8 MiB cap
  RefusingStream refusing;
  EXPECT_EQ(GisHttpFetch(server.Url("/small"), &refusing).Status, 1);
}

TEST(HttpFetch, LocalFiles) {
  ScratchFolder folder;
  const std::string path = folder.Write("symbol.PNG", "12345");
  const TGIS_HttpResponse file = GisHttpFetch(path);
  EXPECT_EQ(file.Status, 200);
  EXPECT_EQ(file.ContentLength, 5);
  EXPECT_EQ(file.ContentType, "image/png");
  // A local file leaves the stream at its end, unlike the server fetch above, which leaves it at
  // 0.
  EXPECT_EQ(file.Stream->Position(), 5);

  const TGIS_HttpResponse missing = GisHttpFetch(folder.File("none.txt"));
  EXPECT_EQ(missing.Status, 404);
  // A missing file still brings an empty stream, while the empty address below brings none.
  ASSERT_NE(missing.Stream, nullptr);
  EXPECT_EQ(missing.Stream->Size(), 0);

  const TGIS_HttpResponse empty = GisHttpFetch("");
  EXPECT_EQ(empty.Status, 0);
  EXPECT_EQ(empty.Stream, nullptr);
}

TEST(HttpFetch, AddressesAndParameters) {
  EXPECT_EQ(GisUrlBase("http://h/p"), "http://h/p");
  EXPECT_EQ(GisUrlQuery("http://h/p"), "");
  // The base keeps the question mark and the query goes without it.
  EXPECT_EQ(GisUrlBase("http://h/p?a=1&b=2"), "http://h/p?");
  EXPECT_EQ(GisUrlQuery("http://h/p?a=1&b=2"), "a=1&b=2");
  // The text up to the question mark is dropped, and so is the empty piece between the two
  // ampersands.
  EXPECT_EQ(GisUrlParams("x?a=1&b=2&&c"), (std::vector<std::string>{"a=1", "b=2", "c"}));
  EXPECT_EQ(GisUrlRemoveParam("x?a=1&B=2&c=3", "b"), "x?a=1&c=3");
  EXPECT_EQ(GisUrlDecode("a+b%41"), "a bA");
  EXPECT_EQ(GisUrlDecode("100%"), "100%");
  EXPECT_EQ(GisUrlParam("x?name=Stra%C3%9Fe+1", "NAME"),
            "Stra\xC3\x9F"
            "e 1");

  const std::vector<std::string> list = {"w= 256 ", "r=0,5", "bad=x"};
  EXPECT_EQ(GisParamString(list, "w", "d"), "256");
  EXPECT_EQ(GisParamString(list, "none", "d"), "d");
  EXPECT_EQ(GisParamInteger(list, "w", 1), 256);
  EXPECT_EQ(GisParamInteger(list, "none", 7), 7);
  // A comma is read as the decimal sign, so "0,5" is 0.5.
  EXPECT_DOUBLE_EQ(GisParamFloat(list, "r", 1), 0.5);
  try {
    GisParamInteger(list, "bad", 0);
    FAIL();
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.Message(), "0110 Invalid parameter \"bad=x\"");
  }

  EXPECT_EQ(GisMimeImageKind("IMAGE/PNG", false), 3);
  EXPECT_EQ(GisMimeImageKind("image/png; mode=24bit", false), 4);
  EXPECT_EQ(GisMimeImageKind("image/png; mode=24bit", true), 3);
  EXPECT_EQ(GisMimeImageKind("image/jpg", false), 2);
  EXPECT_EQ(GisMimeImageKind("text/plain", false), 0);

  std::vector<uint8_t> target(4, 0);
  // Copies two bytes from source index 1 to target index 1. The call below would need target
  // indexes 3 and 4 of a 4-byte target, so it throws.
  GisCopyBytes(target, 1, {9, 8, 7}, 1, 2);
  EXPECT_EQ(target, (std::vector<uint8_t>{0, 8, 7, 0}));
  EXPECT_THROW(GisCopyBytes(target, 3, {9, 8, 7}, 0, 2), std::out_of_range);
}

TEST(HttpFetch, DefaultUserAgent) {
  const std::string agent = GisDefaultUserAgent();
  EXPECT_EQ(agent.rfind("Mozilla/4.0+(", 0), 0u) << agent;
  EXPECT_EQ(agent.substr(agent.size() - 6), ";+qzr)") << agent;
  EXPECT_NE(GisDefaultUserAgent("corvaxa").find(";+corvaxa)"), std::string::npos);
}

}  // namespace
