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

// Loading the OpenGL driver (Mesa's, with LLVM) leaves two blocks of 56 bytes that the UB
// sanitizer's runtime allocates for itself, with any context and in no frame of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libubsan.so\n"; }

namespace {

class VirtualDisplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    display = std::make_unique<VirtualDisplay>();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    application = std::make_unique<QApplication>(argc, argv);
  }

  void TearDown() override {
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
