#include "platform/shell/session_bus_ahead.h"

#include <QDBusConnection>
#include <system_error>

namespace platform {

SessionBusAhead::SessionBusAhead() {
  try {
    FThread = std::thread([] { QDBusConnection::sessionBus(); });
  } catch (const std::system_error&) {
    // No thread: the toolkit connects when it first asks.
  }
}

SessionBusAhead::~SessionBusAhead() {
  if (FThread.joinable()) FThread.join();
}

}  // namespace platform
