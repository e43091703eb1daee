// The program body: one copy at a time, the program's folders, the forms, the message loop.

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>

#include "app/main_form.h"
#include "app/program_folders.h"
#include "app/web_form.h"
#include "platform/shell/single_instance_lock.h"
#include "platform/shell/xdg_folders.h"

namespace {

// On standard error, and in an error box where a user can see one (not on the offscreen and
// minimal platforms, where a box could never be dismissed).
void ReportStartError(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  const QString platform = QGuiApplication::platformName();
  if (platform != "offscreen" && platform != "minimal")
    QMessageBox::critical(nullptr, "Corvaxa", text, QMessageBox::Ok);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const platform::SingleInstanceLock lock(platform::RuntimeFolder(), "Corvaxa_Mutex");
  if (!lock.Acquired()) {
    ReportStartError("Application already running !");
    return 1;
  }
  const ProgramFolders folders = LocateProgramFolders();
  try {
    MakeProgramFolders(folders);
  } catch (const std::exception& error) {
    ReportStartError(QString::fromUtf8(error.what()));
    return 1;
  }
  TCorvaxa mainForm(folders);
  TMTFrm webForm;
  mainForm.SetWebForm(&webForm);
  mainForm.show();
  return application.exec();
}
