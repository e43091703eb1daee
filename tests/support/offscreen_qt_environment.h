// Drawing and forms need a Qt application object for fonts, pictures and widgets. Tests run it
// offscreen, so they run the same with or without a display.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/threads/threads_leave_before_exit.h"

template <class Application>
class OffscreenQtEnvironment : public ::testing::Environment {
 public:
  explicit OffscreenQtEnvironment(std::string _programName) : FProgramName(std::move(_programName)) {}

  void SetUp() override {
    // The toolkit's threads, joined as the application goes, leave before the exit's leak check.
    platform::LetThreadsLeaveBeforeExit();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    FArgv[0] = FProgramName.data();
    FApplication = std::make_unique<Application>(FArgc, FArgv);
  }
  void TearDown() override { FApplication.reset(); }

 private:
  // Qt keeps references to the argument count and vector: they live as long as the application.
  std::string FProgramName;
  int FArgc = 1;
  char* FArgv[2] = {nullptr, nullptr};
  std::unique_ptr<Application> FApplication;
};
