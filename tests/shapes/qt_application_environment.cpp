// Shapes draw markers and labels, which need a Qt application object for fonts.
#include <QGuiApplication>

#include "geometry/install_shape_operations.h"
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

// The engine's shape operations (a polygon of several rings measures itself through them),
// installed as the program installs them; the tests of the shapes without the engine take the
// table away for their own run.
const auto* const kOperations = ::testing::AddGlobalTestEnvironment(
    new InstallingEnvironment<&geometry::InstallShapeOperations>);

}  // namespace
