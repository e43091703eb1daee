// The add-layer dialog's file-name box: a typed pattern confirmed becomes the dialog's filter, a
// typed name of no file is said in a message, and the dialog stays open for the next try; a typed
// name of a file adds it. Confirmed by the Open button and by Enter alike.

#include "app/layer_file_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/foundation/scratch_folder.h"

namespace {

// One try in the dialog: the text typed into its file-name box and how it is confirmed.
struct Try {
  std::string typed;
  bool byEnter;
};

// What the dialog showed after a try: the message it gave (empty for none), whether it stayed
// open, its filters and what was left in its file-name box.
struct Outcome {
  std::string message;
  bool open = false;
  std::string filters;
  std::string typed;
  bool operator==(const Outcome&) const = default;
};

// Runs the tries in the dialog in turn, answering its messages, and cancels it if it is still open
// after the last one.
std::vector<std::string> RunTries(QWidget& _context, const std::string& _folder,
                                  const std::vector<Try>& _tries, std::vector<Outcome>& _outcomes) {
  auto pending = std::make_shared<std::deque<Try>>(_tries.begin(), _tries.end());
  auto* timer = new QTimer(&_context);
  QObject::connect(timer, &QTimer::timeout, &_context, [&, pending] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    if (pending->empty()) {
      dialog->reject();
      return;
    }
    const Try next = pending->front();
    pending->pop_front();
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    QPushButton* open = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open);
    name->setText(QString::fromStdString(next.typed));
    Outcome outcome;
    // The message comes up inside the confirmation: it is read and closed from there.
    QTimer::singleShot(0, &_context, [&outcome] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        outcome.message = box->text().toStdString();
        box->accept();
      }
    });
    if (next.byEnter) {
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(name, &enter);
    } else {
      ASSERT_TRUE(open->isEnabled()) << next.typed;
      open->click();
    }
    outcome.open = dialog->isVisible();
    outcome.filters = dialog->nameFilters().join('|').toStdString();
    outcome.typed = name->text().toStdString();
    _outcomes.push_back(outcome);
  });
  timer->start(0);
  std::vector<std::string> chosen = AskLayerFiles(&_context, _folder);
  delete timer;
  return chosen;
}

}  // namespace

TEST(LayerFileDialog, PatternsFilterNamesOfNoFileAreSaidAndFilesAreChosen) {
  ScratchFolder scratch;
  for (const char* file : {"coast.shp", "plan.dxf", "notes.txt"}) std::ofstream(scratch.File(file)) << "x";
  QWidget context;
  const std::string all = "*.tif *.jpg *.png *.shp *.dgn *.dxf *.dwg";
  const std::string missing = "nothing.shp\nFile not found.\nCheck the file name and try again.";
  for (const bool byEnter : {false, true}) {
    SCOPED_TRACE(byEnter ? "Enter" : "Open button");
    std::vector<Outcome> outcomes;
    const std::vector<std::string> chosen =
        RunTries(context, scratch.Path(),
                 {{"nothing.shp", byEnter}, {"*.xyz", byEnter}, {"*.dxf; *.dwg", byEnter},
                  {"plan.dxf", byEnter}},
                 outcomes);
    EXPECT_EQ(chosen, std::vector<std::string>{scratch.File("plan.dxf")});
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[0], (Outcome{missing, true, all, "nothing.shp"}));
    // A pattern that matches no file is a filter as any other.
    EXPECT_EQ(outcomes[1], (Outcome{"", true, "*.xyz", ""}));
    EXPECT_EQ(outcomes[2], (Outcome{"", true, "*.dxf *.dwg", ""}));
    EXPECT_FALSE(outcomes[3].open);
    EXPECT_EQ(outcomes[3].message, "");
  }

  // Cancelled: nothing chosen.
  std::vector<Outcome> outcomes;
  EXPECT_TRUE(RunTries(context, scratch.Path(), {}, outcomes).empty());
}
