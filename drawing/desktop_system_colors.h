#pragma once

namespace drawing {

// Makes system colours resolve through the desktop's present palette (the application's
// QPalette, read at each resolution, so a changed palette is followed). A system colour without
// a counterpart in the palette (desktop, captions, borders), and any while no application object
// exists, keeps the built-in scheme's value.
void InstallDesktopSystemColors();

}  // namespace drawing
