// Layers paint on an off-screen device in some tests, which needs a Qt application object.
#include <QGuiApplication>

#include "tests/support/offscreen_qt_environment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QGuiApplication>("formats_tests"));

}  // namespace
