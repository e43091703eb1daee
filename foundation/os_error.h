#pragma once

#include <string>

// "<message> (errno <code>)" for the calling thread's last operating-system error (errno).
std::string GisLastOSErrorText();
