#pragma once

// Hands an address to the desktop, which opens it in the user's browser.

#include <string>

namespace platform {

// False when the desktop has no handler for the address or refused it.
bool OpenUrl(const std::string& address);

}  // namespace platform
