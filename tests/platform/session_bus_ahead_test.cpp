// The session bus asked for ahead, on a thread of its own before any application object, is the
// bus the toolkit then finds: the toolkit takes the answer from its cache instead of asking (and
// waiting) again. Here no bus listens at the address named, so the answer is a failure that
// names the address asked for.

#include "platform/shell/session_bus_ahead.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusError>
#include <cstdlib>

namespace {

constexpr const char* kAskedAhead = "unix:path=/nonexistent/corvaxa-bus-asked-ahead";
constexpr const char* kNamedLater = "unix:path=/nonexistent/corvaxa-bus-named-later";

// Runs in a fresh process: the toolkit keeps its session bus for the life of the process.
void AskAheadThenAsTheToolkit() {
  setenv("DBUS_SESSION_BUS_ADDRESS", kAskedAhead, 1);
  { const platform::SessionBusAhead ahead; }
  // Named after the answer came: a toolkit that asked again would try this address instead.
  setenv("DBUS_SESSION_BUS_ADDRESS", kNamedLater, 1);
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) std::_Exit(2);
  const QString error = bus.lastError().message();
  if (error.contains("named-later")) std::_Exit(3);
  std::_Exit(error.contains("asked-ahead") ? 0 : 4);
}

}  // namespace

TEST(SessionBusAhead, TheToolkitTakesTheAnswerAskedAhead) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(AskAheadThenAsTheToolkit(), testing::ExitedWithCode(0), "");
}
