#pragma once

// A main form on folders of its own, and the means to answer its modal dialogs.

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "app/coordinate_system_picker.h"
#include "app/main_form.h"
#include "tests/foundation/scratch_folder.h"

class FormFixture {
 public:
  FormFixture() {
    FFolders.StartFolder = FScratch.Path();
    FFolders.ProjectFolder = FScratch.Path() + "/Documents/Corvaxan/Data";
    FFolders.SettingsFolder = FScratch.Path() + "/config/Corvaxan";
    FFolders.StateFolder = FScratch.Path() + "/state/Corvaxan";
    MakeProgramFolders(FFolders);
  }

  // A new form on the fixture's folders, shown (so that its show handler has run).
  std::unique_ptr<TCorvaxa> ShowForm() {
    auto form = std::make_unique<TCorvaxa>(FFolders);
    form->show();
    QApplication::processEvents();
    return form;
  }

  const ProgramFolders& Folders() const { return FFolders; }
  const ScratchFolder& Scratch() const { return FScratch; }

 private:
  ScratchFolder FScratch;
  ProgramFolders FFolders;
};

inline QLineEdit* Field(const TCorvaxa& form, const char* name) {
  return form.findChild<QLineEdit*>(name);
}

inline std::string Text(const TCorvaxa& form, const char* name) {
  return Field(form, name)->text().toStdString();
}

// Runs `open` (which opens the form's picker modally) and meanwhile picks `code` in the picker;
// code 0 cancels it.
inline void PickSystem(TCorvaxa& form, int code, const std::function<void()>& open) {
  QTimer::singleShot(0, &form, [&form, code] {
    auto* picker = form.findChild<CoordinateSystemPicker*>("CSPicker");
    if (code == 0) {
      picker->reject();
      return;
    }
    picker->SelectEPSG(code);
    picker->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  open();
}
