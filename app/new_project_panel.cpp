/*
 * Lets the user pick a folder and type a name for a new project, then hands both to the
 * OnCreateProject callback; the panel itself writes nothing to disk. Open fills the controls and
 * shows the panel, which hides again after creating or aborting. A folder change in the list box
 * runs FolderChanged, which copies the path into the read-only field that the callback's folder is
 * read from. The name field's text colour doubles as state: while it is the proposal colour,
 * entering the field clears it.
 */
#include "app/new_project_panel.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <algorithm>

#include "app/folder_list_box.h"
#include "app/form_controls.h"

namespace {

const QColor kProposalColour(0xC0, 0xC0, 0xC0);
const QColor kNameColour(Qt::black);
constexpr const char* kProposedName = "NewProj";
constexpr const char* kNameCaption = " New Project Name ->";

void SetTextColour(QLineEdit* edit, const QColor& colour) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, colour);
  edit->setPalette(palette);
}

// The name becomes a file name inside the chosen folder: no separator may lead elsewhere and no
// name may leave only the extension or dots before it.
bool IsUsableProjectName(const QString& name) {
  // The dot names are refused as whole names, so "v1..2" passes while ".." and "a/b" do not.
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
         !name.contains('\\');
}

}  // namespace

NewProjectPanel::NewProjectPanel(QWidget* parent)
    : QFrame(parent),
      FJvDriveCombo1(new QComboBox(this)),
      FJvDirectoryListBox1(new FolderListBox(this)),
      FFolderPath(MakeLabel("FolderPath", "", this)),
      FLabel83(MakeLabel("Label83", kNameCaption, this)),
      FEdit7(new QLineEdit(kProposedName, this)),
      FEdit33(new QLineEdit(this)),
      FBitBtn12(new QPushButton("New Folder", this)),
      FBitBtn13(new QPushButton("Create Project", this)),
      FBitBtn14(new QPushButton("Abort", this)) {
  setObjectName("pnl_Folder");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  FJvDriveCombo1->setObjectName("JvDriveCombo1");
  FJvDirectoryListBox1->setObjectName("JvDirectoryListBox1");
  FEdit7->setObjectName("Edit7");
  FEdit33->setObjectName("Edit33");
  FEdit33->setReadOnly(true);
  FBitBtn12->setObjectName("BitBtn12");
  FBitBtn12->setEnabled(false);
  FBitBtn13->setObjectName("BitBtn13");
  FBitBtn14->setObjectName("BitBtn14");
  SetTextColour(FEdit7, kProposalColour);

  auto* fields = new QGridLayout;
  fields->addWidget(FLabel83, 0, 0);
  fields->addWidget(FEdit7, 0, 1);
  fields->addWidget(MakeLabel("SelectedCaption", "Selected", this), 1, 0, Qt::AlignRight);
  fields->addWidget(FEdit33, 1, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {FBitBtn12, FBitBtn13, FBitBtn14}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeLabel("FolderCaption", "Select Folder for New Project", this));
  layout->addWidget(FJvDriveCombo1);
  layout->addWidget(FFolderPath);
  layout->addWidget(FJvDirectoryListBox1, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  setMinimumWidth(360);

  // A long path keeps its end in sight: the folder's own name.
  FFolderPath->setTextFormat(Qt::PlainText);
  FFolderPath->setMinimumWidth(1);
  // Ignored keeps the path's length out of the layout, so a long folder path cannot widen the
  // panel; FolderChanged shortens the text to the width that results.
  FFolderPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  FJvDirectoryListBox1->OnChange = [this] { FolderChanged(); };
  FEdit7->installEventFilter(this);
  // Connected after the proposed name is in place, so the initial text keeps its proposal colour
  // until the text changes.
  connect(FEdit7, &QLineEdit::textChanged, this, [this] { Edit7Change(); });
  connect(FBitBtn13, &QPushButton::clicked, this, [this] { BitBtn13Click(); });
  connect(FBitBtn14, &QPushButton::clicked, this, [this] { BitBtn14Click(); });
  hide();
}

void NewProjectPanel::FillDrives() {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) roots << volume.rootPath();
  // Several mounts can report the same root path, which would otherwise be listed twice.
  roots.removeDuplicates();
  // The root first, the other mount points in name order under it.
  std::sort(roots.begin(), roots.end(), [](const QString& a, const QString& b) {
    // When just one of the two is "/", that decides; otherwise the names do. "/mnt", "/", "/home"
    // come out as "/", "/home", "/mnt".
    if ((a == "/") != (b == "/")) return a == "/";
    return a < b;
  });
  FJvDriveCombo1->clear();
  FJvDriveCombo1->addItems(roots);
}

void NewProjectPanel::FolderChanged() {
  const QString folder = QString::fromStdString(FJvDirectoryListBox1->Folder());
  FEdit33->setText(folder);
  FFolderPath->setText(
      FFolderPath->fontMetrics().elidedText(folder, Qt::ElideLeft, FFolderPath->width()));
  FFolderPath->setToolTip(folder);
  // The volume whose root is the longest beginning of the folder's path holds it.
  int holding = -1;
  for (int i = 0; i < FJvDriveCombo1->count(); ++i) {
    const QString root = FJvDriveCombo1->itemText(i);
    // The added slash prevents a match in mid-name: root "/data" holds "/data/a" but not
    // "/database". For "/data/a" the root "/" matches too, but loses with 1 character against 5.
    const bool holds = folder == root || folder.startsWith(root.endsWith('/') ? root : root + '/');
    if (holds && (holding < 0 || root.size() > FJvDriveCombo1->itemText(holding).size()))
      holding = i;
  }
  if (holding >= 0) FJvDriveCombo1->setCurrentIndex(holding);
}

void NewProjectPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The shown path was cut to the label's former width, so it has to be worked out anew.
  FolderChanged();
}

void NewProjectPanel::Open(const std::string& folder) {
  // The drives come first because FolderChanged looks for the folder's root among them.
  FillDrives();
  FEdit7->setText(kProposedName);
  FLabel83->setText(kNameCaption);
  FJvDirectoryListBox1->setEnabled(true);
  FJvDirectoryListBox1->SetFolder(folder);
  show();
  raise();
}

bool NewProjectPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FEdit7 && event->type() == QEvent::FocusIn) Edit7Enter();
  // The event is only observed: passing it on lets the field take the focus as usual.
  return QFrame::eventFilter(watched, event);
}

void NewProjectPanel::Edit7Enter() {
  // Clearing the proposal fires textChanged, and Edit7Change then sets the name colour, so a later
  // entry leaves the typed name alone.
  if (FEdit7->palette().color(QPalette::Text) == kProposalColour) FEdit7->clear();
}

void NewProjectPanel::Edit7Change() { SetTextColour(FEdit7, kNameColour); }

void NewProjectPanel::BitBtn13Click() {
  const QString name = FEdit7->text();
  if (!IsUsableProjectName(name)) {
    QMessageBox::warning(this, window()->windowTitle(),
                         "Please type a project name without \"/\" or \"\\\", other than \".\" "
                         "or \"..\".");
    // The panel stays open with the text intact, so the name can be corrected.
    return;
  }
  // Without a callback the button just closes the panel.
  if (OnCreateProject) OnCreateProject(FEdit33->text().toStdString(), name.toStdString());
  Close();
}

void NewProjectPanel::BitBtn14Click() { Close(); }

void NewProjectPanel::Close() {
  hide();
  SetTextColour(FEdit7, kProposalColour);
}
