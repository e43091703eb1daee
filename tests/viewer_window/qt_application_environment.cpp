// The window control needs a Qt application object with widgets.
#include <QApplication>

#include "tests/support/offscreen_qt_environment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QApplication>("viewer_window_tests"));

}  // namespace
