// Drawing needs a Qt application object for fonts and pictures.
#include <QGuiApplication>

#include "platform/metafile/install_metafile_codec.h"
#include "tests/support/installing_environment.h"
#include "tests/support/offscreen_qt_environment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new OffscreenQtEnvironment<QGuiApplication>("drawing_tests"));
// Metafiles reach the record player and the EMF writer through the codec the program installs.
const auto* const kMetafiles = ::testing::AddGlobalTestEnvironment(
    new InstallingEnvironment<&platform::image::InstallMetafileCodec>);

}  // namespace
