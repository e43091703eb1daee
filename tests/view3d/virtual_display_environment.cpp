// The 3D view needs an OpenGL context, which the offscreen platform takes from an X display:
// the tests start a virtual display of their own (Xvfb, with Mesa's software renderer), so that
// they run the same on a machine with or without a display of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "shapes/install_shape_drawing.h"
#include "styling/install_picture_hooks.h"
#include "tests/support/installing_environment.h"

// Loading the OpenGL driver (Mesa's, with LLVM) leaves two blocks of 56 bytes that the UB
// sanitizer's runtime allocates for itself, with any context and in no frame of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libubsan.so\n"; }

namespace {

class VirtualDisplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    StartDisplay();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    application = std::make_unique<QApplication>(argc, argv);
  }

  void TearDown() override {
    application.reset();
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
  }

 private:
  // Xvfb writes the number of the display it chose to a pipe once it takes connections.
  void StartDisplay() {
    int ends[2];
    if (pipe(ends) != 0) return;
    server = fork();
    if (server == 0) {
      close(ends[0]);
      const std::string fd = std::to_string(ends[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ends[1]);
    std::string number;
    char c;
    while (read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(ends[0]);
    if (number.empty()) {
      std::fprintf(stderr, "Xvfb did not start: the 3D view has no OpenGL context\n");
      return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }

  pid_t server = -1;
  int argc = 1;
  char name[12] = "view3d_test";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> application;
};

const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new VirtualDisplayEnvironment);
const auto* const kDrawing =
    ::testing::AddGlobalTestEnvironment(new InstallingEnvironment<&styling::InstallPictureHooks>);
const auto* const kShapes =
    ::testing::AddGlobalTestEnvironment(new InstallingEnvironment<&shapes::InstallShapeDrawing>);

}  // namespace
