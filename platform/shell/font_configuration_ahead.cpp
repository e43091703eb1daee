#include "platform/shell/font_configuration_ahead.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace platform {

FontConfigurationAhead::FontConfigurationAhead() {
  try {
    FThread = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread: nothing is lost but the head start.
  }
}

FontConfigurationAhead::~FontConfigurationAhead() { Wait(); }

void FontConfigurationAhead::Wait() {
  if (FThread.joinable()) FThread.join();
}

}  // namespace platform
