// The program body: the application object and the program's run.

#include <QApplication>

#include "app/program_folders.h"
#include "app/program_run.h"
#include "platform/shell/font_configuration_ahead.h"
#include "platform/shell/xdg_folders.h"

int main(int argc, char* argv[]) {
  // The font configuration is read while the application object connects to the display.
  platform::FontConfigurationAhead fonts;
  QApplication application(argc, argv);
  fonts.Wait();
  return RunProgram(application, platform::RuntimeFolder(), LocateProgramFolders());
}
