#pragma once

namespace geometry {

// Fills the shapes' operation hooks (shapes/shape_operation_hooks.h) with this engine's
// routines and gives the coordinate systems its polygon intersection
// (crs/polygon_intersection.h), so extents convert through true validity polygons. The program, the tools and the tests call it once at start-up; calling it again
// changes nothing.
void InstallShapeOperations();

}  // namespace geometry
