// The session bus asked for ahead, on a thread of its own before any application object, is the
// bus the toolkit then finds: the toolkit takes the answer from its cache instead of asking (and
// waiting) again. Here no bus listens at the address named, so the answer is a failure that
// names the address asked for. Without a named bus, the bus library's fork finds no thread of
// the program running.

#include "platform/shell/session_bus_ahead.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <dirent.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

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

std::atomic<bool> notOnMainThread{false};

void NoteWrongThread(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (message.contains("main() thread")) notOnMainThread = true;
}

// Runs in a fresh process: the toolkit fixes its main thread once per process. The bus named
// takes the connection and never answers, so the work ahead has started in the toolkit and is
// still waiting when the application object is made, as on a start whose bus is slow.
void MakeTheApplicationWhileTheBusIsAsked() {
  char folder[] = "/tmp/corvaxa-bus-XXXXXX";
  if (::mkdtemp(folder) == nullptr) std::_Exit(2);
  const std::string path = std::string(folder) + "/bus";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (::bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(silent, 4) != 0)
    std::_Exit(2);
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
  const platform::SessionBusAhead ahead;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  qInstallMessageHandler(NoteWrongThread);
  int argc = 1;
  char name[] = "platform_tests";
  char* argv[] = {name, nullptr};
  const QCoreApplication application(argc, argv);
  ::unlink(path.c_str());
  ::rmdir(folder);
  std::_Exit(notOnMainThread ? 1 : 0);
}

// The threads of the process when it last forked; 0 before any fork.
std::atomic<int> threadsAtFork{0};

void CountThreadsAtFork() {
  int count = 0;
  if (DIR* tasks = ::opendir("/proc/self/task")) {
    while (const dirent* task = ::readdir(tasks))
      if (task->d_name[0] != '.') ++count;
    ::closedir(tasks);
  }
  threadsAtFork = count;
}

// Runs in a fresh process. No bus is named and none waits in the runtime folder, so the bus
// library forks the process to launch one (the display named is one no launcher reaches). The
// fork must find the thread that asked waiting and only the toolkit's own bus thread at work.
void AskWithoutANamedBus() {
  char runtime[] = "/tmp/corvaxa-runtime-XXXXXX";
  if (::mkdtemp(runtime) == nullptr) std::_Exit(2);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("XDG_RUNTIME_DIR", runtime, 1);
  setenv("DISPLAY", ":corvaxa-no-display", 1);
  ::pthread_atfork(CountThreadsAtFork, nullptr, nullptr);
  { const platform::SessionBusAhead ahead; }
  ::rmdir(runtime);
  const int threads = threadsAtFork;
  std::_Exit(threads == 0 ? 3 : threads == 2 ? 0 : 10 + threads);
}

}  // namespace

TEST(SessionBusAhead, WithoutANamedBusTheLaunchersForkFindsNoOtherThreadAtWork) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // 3: the bus library did not fork; 10 + n: it forked with n threads in the process.
  EXPECT_EXIT(AskWithoutANamedBus(), testing::ExitedWithCode(0), "");
}

TEST(SessionBusAhead, TheApplicationObjectIsOnTheToolkitsMainThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(MakeTheApplicationWhileTheBusIsAsked(), testing::ExitedWithCode(0), "");
}

TEST(SessionBusAhead, TheToolkitTakesTheAnswerAskedAhead) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(AskAheadThenAsTheToolkit(), testing::ExitedWithCode(0), "");
}
