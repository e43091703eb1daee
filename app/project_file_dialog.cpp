/*
 * Runs a modal save dialog: a typed "trip" comes back as "trip.QZRGP", "trip.txt" keeps its
 * suffix, and cancelling gives an empty string.
 */
#include "app/project_file_dialog.h"

#include <QFileDialog>

std::string AskProjectSaveFile(QWidget* parent, const std::string& start) {
  QFileDialog dialog(parent, "Save Project File", QString::fromStdString(start),
                     "Projects (*.qzrgp *.QZRGP)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("QZRGP");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}
