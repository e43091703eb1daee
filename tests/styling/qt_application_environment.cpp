// SVG symbols are drawn on the antialiased device in the oracle test, which needs a Qt
// application object for its fonts and images.
#include <QGuiApplication>

#include "tests/support/offscreen_qt_environment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QGuiApplication>("styling_tests"));

}  // namespace
