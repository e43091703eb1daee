// Layers draw their shapes on an off-screen device, which needs a Qt application object.
#include <QGuiApplication>

#include "tests/support/offscreen_qt_environment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QGuiApplication>("vector_tests"));

}  // namespace
