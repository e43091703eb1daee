#pragma once

// A list of the folders inside one folder, with ".." on top to go up to its parent (none at the
// root). A double click or Enter on an entry goes into that folder; the list then shows its
// folders and reports the change.

#include <QListWidget>
#include <functional>
#include <string>

class FolderListBox : public QListWidget {
 public:
  explicit FolderListBox(QWidget* parent);

  const std::string& Folder() const { return FFolder; }
  // Shows the folders inside `folder` (made absolute and clean); reports the change.
  void SetFolder(const std::string& folder);
  // Goes into the folder of that row (".." goes up); a row that is not there changes nothing.
  void OpenRow(int row);

  std::function<void()> OnChange;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::string FFolder;
};
