// The program body: the application object and the program's run.

#include <QApplication>

#include "app/program_folders.h"
#include "app/program_run.h"
#include "platform/shell/xdg_folders.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  return RunProgram(application, platform::RuntimeFolder(), LocateProgramFolders());
}
