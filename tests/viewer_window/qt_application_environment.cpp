// The window control needs a Qt application object with widgets.
#include <QApplication>
#include <cstdlib>

#include "styling/install_picture_hooks.h"
#include "tests/support/installing_environment.h"
#include "tests/support/offscreen_qt_environment.h"
#include "vector/shape_editor.h"

namespace {

// The window tests run where no OpenGL context starts, as on a display without one (the 3D
// view's own tests start a display that has it).
const bool kNoOpenGL = setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1) == 0;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QApplication>("viewer_window_tests"));
// Pictures held by styles reach the drawing layer through hooks,
// filled as the program fills them.
const auto* const kDrawing =
    ::testing::AddGlobalTestEnvironment(new InstallingEnvironment<&styling::InstallPictureHooks>);
// Viewers get the shape editor over vector layers, as the program installs it.
const auto* const kEditor =
    ::testing::AddGlobalTestEnvironment(new InstallingEnvironment<&vector::InstallShapeEditor>);

}  // namespace
