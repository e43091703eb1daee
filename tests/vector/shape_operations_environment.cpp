// The vector layer tests run with the engine's shape operations installed, as the program does.

#include <gtest/gtest.h>

#include "geometry/install_shape_operations.h"

namespace {

class ShapeOperationsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { geometry::InstallShapeOperations(); }
};

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ShapeOperationsEnvironment);

}  // namespace
