/*
 * Hands the shapes a hook set in which it assigns contour drawing, then installs the styles'
 * picture hooks.
 */
#include "shapes/install_shape_drawing.h"

#include "shapes/contour_drawing.h"
#include "shapes/shape_drawing_hooks.h"
#include "styling/install_picture_hooks.h"

namespace shapes {

void InstallShapeDrawing() {
  ShapeDrawingHooks hooks;
  hooks.DrawContour = &DrawContour;
  SetShapeDrawingHooks(hooks);
  styling::InstallPictureHooks();
}

}  // namespace shapes
