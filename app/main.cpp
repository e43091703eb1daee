// The program body: the application object and the program's run.

#include <QAccessible>
#include <QApplication>

#include "app/program_folders.h"
#include "app/program_run.h"
#include "platform/shell/font_configuration_ahead.h"
#include "platform/shell/session_bus_ahead.h"
#include "platform/shell/xdg_folders.h"

int main(int argc, char* argv[]) {
  // The font configuration is read while the application object connects to the display.
  platform::FontConfigurationAhead fonts;
  platform::SessionBusAhead bus;
  QApplication application(argc, argv);
  // The toolkit joins the desktop's accessibility bus on the first widget that asks whether an
  // assistive tool listens, and waits for the bus (or for its failed start where there is none);
  // asked here, that wait passes while the font configuration is still being read.
  QAccessible::isActive();
  fonts.Wait();
  return RunProgram(application, platform::RuntimeFolder(), LocateProgramFolders());
}
