// The program body: the application object and the program's run.

#include <QAccessible>
#include <QApplication>

#include "app/program_folders.h"
#include "app/program_run.h"
#include "platform/shell/font_configuration_ahead.h"
#include "platform/shell/session_bus_ahead.h"
#include "platform/shell/xdg_folders.h"
#include "platform/threads/threads_leave_before_exit.h"

int main(int argc, char* argv[]) {
  // The toolkit's threads (the display connection's, its thread pool's, and the session bus's,
  // which it ends only as its statics go at exit) leave the process before a sanitized build's
  // leak check, which would otherwise catch their data half freed.
  platform::LetThreadsLeaveBeforeExit();
  // The session bus is asked for, and the font configuration read, while the application object
  // connects to the display. The bus comes first: without a named bus it is asked before anything
  // else runs (its library may fork the process then).
  platform::SessionBusAhead bus;
  platform::FontConfigurationAhead fonts;
  QApplication application(argc, argv);
  // The toolkit joins the desktop's accessibility bus on the first widget that asks whether an
  // assistive tool listens, through the session bus; asked here, where the bus (or its absence)
  // is known by now, before the first widget is made.
  QAccessible::isActive();
  fonts.Wait();
  return RunProgram(application, platform::RuntimeFolder(), LocateProgramFolders());
}
