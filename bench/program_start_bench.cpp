// Time from the program's start to its first painted window: the Qt application object (with the
// font configuration read beside it and the accessibility bus joined meanwhile, as the program
// does), the single-instance lock, the program's folders, the main form (settings and window
// state read), showing it (its show handler converts the design position) and the first paint.
// The cold run happens once per process (the application object can be made only once); the warm
// runs make and paint the form again on the same application object. Offscreen unless a display
// is set. The whole process, dynamic loader included: bench/program_start_bench.sh.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "app/program_folders.h"
#include "platform/shell/font_configuration_ahead.h"
#include "platform/shell/single_instance_lock.h"

namespace {

// Counts the paint events of the watched window.
class PaintWatch : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) FPainted = true;
    return QObject::eventFilter(watched, event);
  }
  bool Painted() const { return FPainted; }

 private:
  bool FPainted = false;
};

ProgramFolders ScratchFolders() {
  static const std::string root = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvaxa-bench-XXXXXX").string();
    return std::string(::mkdtemp(pattern.data()));
  }();
  ProgramFolders folders;
  folders.StartFolder = root;
  folders.ProjectFolder = root + "/Documents/Corvaxan/Data";
  folders.SettingsFolder = root + "/config/Corvaxan";
  folders.StateFolder = root + "/state/Corvaxan";
  return folders;
}

// Makes, shows and paints the main form; the form is closed again afterwards.
void ShowUntilPainted() {
  TCorvaxa form(ScratchFolders());
  PaintWatch watch;
  form.installEventFilter(&watch);
  form.show();
  while (!watch.Painted()) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::unique_ptr<QApplication> gApplication;

void BM_ColdStartToFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    if (gApplication) {
      state.SkipWithError("the application object exists already");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "corvaxa";
    static char* argv[] = {name, nullptr};
    platform::FontConfigurationAhead fonts;
    gApplication = std::make_unique<QApplication>(argc, argv);
    QAccessible::isActive();
    fonts.Wait();
    const auto application = std::chrono::steady_clock::now();
    const platform::SingleInstanceLock lock(ScratchFolders().StartFolder, "Corvaxa_Mutex");
    MakeProgramFolders(ScratchFolders());
    ShowUntilPainted();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    // Where the time goes: the application object (platform, fonts) and the rest.
    state.counters["application_ms"] =
        std::chrono::duration<double, std::milli>(application - start).count();
    state.counters["form_ms"] =
        std::chrono::duration<double, std::milli>(end - application).count();
  }
}
BENCHMARK(BM_ColdStartToFirstPaint)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FormToFirstPaint(benchmark::State& state) {
  if (!gApplication) {
    state.SkipWithError("runs after the cold start");
    return;
  }
  for (auto _ : state) ShowUntilPainted();
}
BENCHMARK(BM_FormToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

// The application object must go before the process's own teardown: destroyed among the static
// objects after main, it crashes on the X11 platform.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gApplication.reset();
  return 0;
}
