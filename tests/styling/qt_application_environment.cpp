// Symbols drawn on real devices need a Qt application object for fonts and pictures.
#include <QGuiApplication>

#include "platform/metafile/install_metafile_codec.h"
#include "styling/install_picture_hooks.h"
#include "tests/support/installing_environment.h"
#include "tests/support/offscreen_qt_environment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QGuiApplication>("styling_tests"));
// Pictures held by styles reach the drawing layer through hooks,
// filled as the program fills them.
const auto* const kDrawing =
    ::testing::AddGlobalTestEnvironment(new InstallingEnvironment<&styling::InstallPictureHooks>);
// Symbol libraries hold metafiles, which the program reads through the codec it installs.
const auto* const kMetafiles = ::testing::AddGlobalTestEnvironment(
    new InstallingEnvironment<&platform::image::InstallMetafileCodec>);

}  // namespace
