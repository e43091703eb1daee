#pragma once

#include <functional>

namespace shapes {

// The pause between two flashes of a shape. The program sleeps; tests install a wait that
// records the pauses instead of blocking.
using FlashWait = std::function<void(int _milliseconds)>;

// Installs the wait; an empty function restores the real sleep.
void SetFlashWait(FlashWait _wait);
void FlashPause(int _milliseconds);

}  // namespace shapes
