/*
 * Hands fontconfig's initialisation, FcInit, to WorkAhead, which runs it on a thread.
 */
#include "platform/shell/font_configuration_ahead.h"

#include <fontconfig/fontconfig.h>

namespace platform {

FontConfigurationAhead::FontConfigurationAhead() : WorkAhead([] { FcInit(); }) {}

}  // namespace platform
