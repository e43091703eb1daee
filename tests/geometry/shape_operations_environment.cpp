// The geometry tests run with the engine's shape operations installed, as the program does.

#include "geometry/install_shape_operations.h"
#include "tests/support/installing_environment.h"

namespace {

const auto* const kOperations = ::testing::AddGlobalTestEnvironment(
    new InstallingEnvironment<&geometry::InstallShapeOperations>);

}  // namespace
