// Symbols drawn on real devices need a Qt application object for fonts and pictures.
#include <QGuiApplication>

#include "tests/support/offscreen_qt_environment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QGuiApplication>("styling_tests"));

}  // namespace
