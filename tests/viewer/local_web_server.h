#pragma once

// python3's file server on a free port of this machine, for layers that read web addresses.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QThread>
#include <string>

#include "foundation/http_fetch.h"

namespace viewer_test {

// A port nothing listens on at this moment; 0 when none could be had.
inline int FreePort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  if (probe < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(probe);
  return port;
}

// python3's file server over a folder, stopped with the object. It answers a file's address
// whatever query follows it.
class FileServer {
 public:
  FileServer(const QString& _folder, int _port) {
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("python3", {"-m", "http.server", QString::number(_port), "--bind", "127.0.0.1",
                              "--directory", _folder});
  }
  ~FileServer() {
    process.kill();
    process.waitForFinished(5000);
  }
  // Waits until `_url` answers 200, for five seconds at most.
  bool Ready(const std::string& _url) {
    for (int i = 0; i < 50; ++i) {
      if (foundation::HttpFetchText(_url, 1000).Status == 200) return true;
      QThread::msleep(100);
    }
    return false;
  }
  // The request lines ("GET /path?query HTTP/1.1") the server has logged so far.
  std::string Requests() {
    do {
      log += process.readAll().toStdString();
    } while (process.waitForReadyRead(100));
    return log;
  }

 private:
  QProcess process;
  std::string log;
};

}  // namespace viewer_test
