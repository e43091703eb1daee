// Shapes draw markers and labels, which need a Qt application object for fonts.
#include <QGuiApplication>

#include "tests/support/offscreen_qt_environment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QGuiApplication>("shapes_tests"));

}  // namespace
