// The 3D view needs an OpenGL context: the tests run offscreen on a virtual display of their own
// (Mesa's software renderer), so that they run the same on a machine with or without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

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

class VirtualDisplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    display = std::make_unique<VirtualDisplay>();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    application = std::make_unique<QApplication>(argc, argv);
  }

  void TearDown() override {
#ifdef CORVAXA_LEAK_CHECKS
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
