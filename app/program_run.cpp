#include "app/program_run.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <exception>

#include "app/main_form.h"
#include "app/web_form.h"
#include "platform/shell/single_instance_lock.h"
#include "shapes/install_shape_drawing.h"
#include "vector/shape_editor.h"

namespace {

// How long the error box of a refused start waits for its OK: a copy started from a script, with
// nobody at the screen, must end by itself.
constexpr int kStartErrorBoxMilliseconds = 5000;

// On standard error, and in an error box where a user can see one (not on the offscreen and
// minimal platforms, where a box could never be dismissed). The box closes by itself.
void ReportStartError(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  std::fflush(stderr);
  const QString platform = QGuiApplication::platformName();
  if (platform == "offscreen" || platform == "minimal") return;
  QMessageBox box(QMessageBox::Critical, "Corvaxa", text, QMessageBox::Ok);
  QTimer::singleShot(kStartErrorBoxMilliseconds, &box, &QMessageBox::accept);
  box.exec();
}

}  // namespace

int RunProgram(QApplication& application, const std::string& runtimeFolder,
               const ProgramFolders& folders) {
  const platform::SingleInstanceLock lock(runtimeFolder, "Corvaxa_Mutex");
  if (!lock.Acquired()) {
    // Only another running copy is reported as such; a runtime folder the program cannot write
    // to (or lock in) is named with the system's reason.
    ReportStartError(lock.HeldElsewhere()
                         ? QString("Application already running !")
                         : QString::fromStdString("Corvaxa cannot start: " + lock.Failure()));
    return 1;
  }
  try {
    MakeProgramFolders(folders);
  } catch (const std::exception& error) {
    ReportStartError(QString::fromUtf8(error.what()));
    return 1;
  }
  // The chart's viewer creates its shape editor and selection pattern when the form builds it;
  // shapes and styles reach the drawing layer (pictures, contours) through the same hooks.
  vector::InstallShapeEditor();
  shapes::InstallShapeDrawing();
  TCorvaxa mainForm(folders);
  TMTFrm webForm;
  mainForm.SetWebForm(&webForm);
  // The main form's close ends the program, whatever other window is still open.
  mainForm.OnClosed = [&application] { application.exit(0); };
  mainForm.show();
  return application.exec();
}
