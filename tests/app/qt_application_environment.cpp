// The forms need a Qt application object.
#include <QApplication>

#include "tests/support/offscreen_qt_environment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QApplication>("app_tests"));

}  // namespace
