#pragma once

// The new-project panel ("pnl_Folder") over the chart: the user picks a folder and types a
// project name; "Create Project" hands both to the main form, which makes the project current.
// The drive list shows the mounted volumes for orientation only, the one holding the folder
// chosen; the folder list is where the folder is chosen, and the path over it names the folder
// it lists.

#include <QFrame>
#include <functional>
#include <string>

class FolderListBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class NewProjectPanel : public QFrame {
 public:
  explicit NewProjectPanel(QWidget* parent);

  // Shows the panel on `folder` with the proposed name "NewProj".
  void Open(const std::string& folder);

  // Handlers.
  // Entering the name clears the proposal while it is still shown in silver.
  void Edit7Enter();
  // Any change of the name, the panel's own included, shows it in black.
  void Edit7Change();
  // Hands the folder and name to OnCreateProject and closes the panel; a name that would place
  // the file outside the folder or hide it is refused with a warning and the panel stays open.
  void BitBtn13Click();
  // Closes the panel.
  void BitBtn14Click();

  // Called with the chosen folder and the project's name (without extension).
  std::function<void(const std::string& folder, const std::string& name)> OnCreateProject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The path over the list is shortened to the label's new width.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FillDrives();
  // The list went into another folder: its path, the drive holding it and "Selected" follow.
  void FolderChanged();
  void Close();

  QComboBox* FJvDriveCombo1;
  FolderListBox* FJvDirectoryListBox1;
  QLabel* FFolderPath;
  QLabel* FLabel83;
  QLineEdit* FEdit7;
  QLineEdit* FEdit33;
  QPushButton* FBitBtn12;
  QPushButton* FBitBtn13;
  QPushButton* FBitBtn14;
};
