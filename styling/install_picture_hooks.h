#pragma once

namespace styling {

// Fills the styles' picture hooks (styling/picture_hooks.h) with the drawing layer's bitmaps.
// Programs and tests that draw call it once at start-up (shapes::InstallShapeDrawing calls it);
// calling it again changes nothing.
void InstallPictureHooks();

}  // namespace styling
