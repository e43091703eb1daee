#pragma once

class QWidget;

namespace platform::controls {

// Lets the key events waiting for `_window` (a top-level widget) and its children reach them,
// and answers whether Esc was pressed among them; that Esc press is taken and reaches nobody.
// Meant for long work on the window's own thread, between steps: the window's mouse input,
// timers and paints do not run meanwhile but wait until the work is over (input and timers are
// sent again later, paints asked for again), so that nothing re-enters the work; events of other
// windows and objects go on as usual.
bool TakePendingEscape(QWidget* _window);

}  // namespace platform::controls
