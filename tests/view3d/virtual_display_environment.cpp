// The 3D view needs an OpenGL context: the tests run offscreen on a virtual display of their own
// (Mesa's software renderer), so that they run the same on a machine with or without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "shapes/install_shape_drawing.h"
#include "styling/install_picture_hooks.h"
#include "tests/support/installing_environment.h"
#include "tests/support/virtual_display.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORVAXA_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVAXA_LEAK_CHECKS 1
#endif
#endif

#ifdef CORVAXA_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>

// The OpenGL driver (Mesa's, with LLVM) lets go of a few blocks of its worker threads only as
// the process ends, in frames the leak checker cannot name. Leaks are looked for once the tests
// are done and while the driver still runs (below), not at the exit.
extern "C" const char* __lsan_default_options() { return "leak_check_at_exit=0"; }
#endif

namespace {

#ifdef CORVAXA_LEAK_CHECKS
std::set<std::string> ThreadIds() {
  std::set<std::string> ids;
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
       it.increment(error))
    ids.insert(it->path().filename().string());
  return ids;
}

// The leak checker stops every thread to read its stack; a thread of the driver or the toolkit
// that is just starting or ending then has a stack half there, and the checker itself crashes
// ("Tracer caught signal 11"), seen once on a loaded machine. Let the pools finish and wait until
// the process's threads have stayed the same for a tenth of a second (two seconds at most).
void WaitForSteadyThreads() {
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  auto steadySince = Clock::now();
  std::set<std::string> seen = ThreadIds();
  while (Clock::now() < deadline && Clock::now() - steadySince < std::chrono::milliseconds(100)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::set<std::string> now = ThreadIds();
    if (now != seen) {
      seen = std::move(now);
      steadySince = Clock::now();
    }
  }
}
#endif

class VirtualDisplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    display = std::make_unique<VirtualDisplay>();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    application = std::make_unique<QApplication>(argc, argv);
  }

  void TearDown() override {
#ifdef CORVAXA_LEAK_CHECKS
    WaitForSteadyThreads();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "memory leaked: the report is above";
#endif
    application.reset();
    display.reset();
  }

 private:
  std::unique_ptr<VirtualDisplay> display;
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
