// Layers draw their shapes on an off-screen device, which needs a Qt application object.
#include <QGuiApplication>

#include "shapes/install_shape_drawing.h"
#include "tests/support/installing_environment.h"
#include "tests/support/offscreen_qt_environment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QGuiApplication>("vector_tests"));
// Pictures held by styles and contours drawn by shapes reach the drawing layer through hooks,
// filled as the program fills them.
const auto* const kDrawing =
    ::testing::AddGlobalTestEnvironment(new InstallingEnvironment<&shapes::InstallShapeDrawing>);

}  // namespace
