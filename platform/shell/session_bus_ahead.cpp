/*
 * Chooses where the first sessionBus() call runs: on a thread when DBUS_SESSION_BUS_ADDRESS is
 * non-empty, otherwise inside the constructor, before it returns.
 */
#include "platform/shell/session_bus_ahead.h"

#include <QDBusConnection>
#include <cstdlib>

namespace platform {

namespace {

void AskForTheSessionBus() { QDBusConnection::sessionBus(); }

bool SessionBusNamed() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address != nullptr && *address != '\0';
}

}  // namespace

SessionBusAhead::SessionBusAhead() : WorkAhead(AskForTheSessionBus, SessionBusNamed()) {}

}  // namespace platform
