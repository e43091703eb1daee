// The toolkit's floor for program_start_bench.sh: a bare window the size of the program's main
// form, holding one label, shown and painted; nothing of the engine is linked.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QLabel label("Corvaxa");
  label.resize(930, 684);
  label.show();
  return application.exec();
}
