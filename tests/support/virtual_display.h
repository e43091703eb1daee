// A virtual X display of the process's own (Xvfb), for what needs an OpenGL context, which the
// offscreen platform takes from an X display: the 3D view's tests and benchmark run the same on
// a machine with or without a display.
#pragma once

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

class VirtualDisplay {
 public:
  // Starts the server and points DISPLAY at it; without Xvfb, DISPLAY stays as it was and a
  // message says why.
  VirtualDisplay() {
    int ends[2];
    if (pipe(ends) != 0) return;
    server = fork();
    if (server == 0) {
      // A test killed before it ends takes its server with it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(ends[0]);
      const std::string fd = std::to_string(ends[1]);
      // Xvfb writes the number of the display it chose to the pipe once it takes connections.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ends[1]);
    std::string number;
    char c;
    while (read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(ends[0]);
    if (number.empty()) {
      std::fprintf(stderr, "Xvfb did not start: no OpenGL context on a display of our own\n");
      return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  ~VirtualDisplay() {
    if (server <= 0) return;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

 private:
  pid_t server = -1;
};
