#include "platform/shell/session_bus_ahead.h"

#include <QDBusConnection>

namespace platform {

SessionBusAhead::SessionBusAhead() : WorkAhead([] { QDBusConnection::sessionBus(); }) {}

}  // namespace platform
