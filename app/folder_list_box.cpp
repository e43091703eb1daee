#include "app/folder_list_box.h"

#include <QDir>
#include <QKeyEvent>

namespace {

constexpr const char* kParentEntry = "..";

}  // namespace

FolderListBox::FolderListBox(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { OpenRow(row(item)); });
}

void FolderListBox::SetFolder(const std::string& folder) {
  const QDir dir(QDir::cleanPath(QDir(QString::fromStdString(folder)).absolutePath()));
  FFolder = dir.path().toStdString();
  clear();
  if (!dir.isRoot()) addItem(kParentEntry);
  // Hidden folders stay out of sight as in a file manager; a folder that cannot be read lists
  // nothing but the way up.
  addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
  if (OnChange) OnChange();
}

void FolderListBox::OpenRow(int row) {
  const QListWidgetItem* entry = item(row);
  if (entry == nullptr) return;
  QDir dir(QString::fromStdString(FFolder));
  if (entry->text() == kParentEntry) {
    dir.cdUp();
  } else if (!dir.cd(entry->text())) {
    return;
  }
  SetFolder(dir.path().toStdString());
}

void FolderListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OpenRow(currentRow());
    return;
  }
  QListWidget::keyPressEvent(event);
}
