// Shapes draw markers and labels, which need a Qt application object for fonts.
#include <QGuiApplication>

#include "shapes/install_shape_drawing.h"
#include "tests/support/installing_environment.h"
#include "tests/support/offscreen_qt_environment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QGuiApplication>("shapes_tests"));
// Pictures held by styles and contours drawn by shapes reach the drawing layer through hooks,
// filled as the program fills them.
const auto* const kDrawing =
    ::testing::AddGlobalTestEnvironment(new InstallingEnvironment<&shapes::InstallShapeDrawing>);

}  // namespace
