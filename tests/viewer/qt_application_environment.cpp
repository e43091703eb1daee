// Painting needs a Qt application object for fonts and pictures.
#include <QGuiApplication>

#include "tests/support/offscreen_qt_environment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QGuiApplication>("viewer_tests"));

}  // namespace
