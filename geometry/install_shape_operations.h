#pragma once

namespace geometry {

// Fills the shapes' operation hooks (shapes/shape_operation_hooks.h) with this engine's
// routines. The program, the tools and the tests call it once at start-up; calling it again
// changes nothing.
void InstallShapeOperations();

}  // namespace geometry
