// Layers draw their shapes on an off-screen device, which needs a Qt application object.
#include <QGuiApplication>

#include "geometry/install_shape_operations.h"
#include "shapes/install_shape_drawing.h"
#include "tests/support/installing_environment.h"
#include "tests/support/offscreen_qt_environment.h"
#include "vector/shape_editor.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QGuiApplication>("vector_tests"));
// Pictures held by styles and contours drawn by shapes reach the drawing layer through hooks,
// filled as the program fills them.
const auto* const kDrawing =
    ::testing::AddGlobalTestEnvironment(new InstallingEnvironment<&shapes::InstallShapeDrawing>);

// The engine's shape operations (a polygon of several rings measures itself through them),
// installed as the program installs them.
const auto* const kOperations = ::testing::AddGlobalTestEnvironment(
    new InstallingEnvironment<&geometry::InstallShapeOperations>);

// Viewers get the shape editor, as the program installs it.
const auto* const kEditor =
    ::testing::AddGlobalTestEnvironment(new InstallingEnvironment<&vector::InstallShapeEditor>);

}  // namespace
