#pragma once

namespace shapes {

// Fills the shapes' drawing hooks (shapes/shape_drawing_hooks.h) and the styles' picture hooks
// (styling/picture_hooks.h) with the drawing layer's routines. The program and the tests that
// draw call it once at start-up; tools that draw nothing do not, and link no drawing code.
// Calling it again changes nothing.
void InstallShapeDrawing();

}  // namespace shapes
