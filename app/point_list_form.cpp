/*
 * Shows the target points as rows with check boxes beside the details of one point. Row i stands
 * for FPointList[i], so the rows and the vector have to keep the same order and length. List
 * signals lead to the click and check handlers, which set FCurPoint and then fill the edits or
 * store the check state; renaming, checking and deleting end in Plot. FFilling mutes those signals
 * while the code rewrites rows itself. Whoever changes the vector through PointList() has to call
 * Refresh_List before the rows are used again.
 */
#include "app/point_list_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>

#include "app/degree_notation.h"
#include "app/exit_line_edit.h"

namespace {

// The key code that JvCheckListBox1KeyDown takes. It is not Qt's code: eventFilter translates
// Qt::Key_Delete into it.
constexpr int kDeleteKey = 46;

QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

// A field that shows but cannot be edited: it looks so, on the window's colour instead of the
// white of an edit, and takes no focus in the tab order.
QLineEdit* ReadOnlyEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  // A click still gives the focus, so the text can be selected and copied.
  edit->setFocusPolicy(Qt::ClickFocus);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  edit->setPalette(palette);
  return edit;
}

}  // namespace

TPtListFrm::TPtListFrm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("PtListFrm");
  setWindowTitle("Point List");
  resize(573, 522);
  setMaximumWidth(589);
  setMinimumHeight(282);
}

// Qt's show() and hide() both come through here, so the controls exist before the base class shows
// the window, whichever way it is shown.
void TPtListFrm::setVisible(bool visible) {
  if (visible) List();
  QWidget::setVisible(visible);
}

QListWidget& TPtListFrm::List() {
  // FList doubles as the mark that the controls exist: MakeControls makes them together, so after
  // List() the edits can be used too.
  if (FList == nullptr) MakeControls();
  return *FList;
}

void TPtListFrm::MakeControls() {
  FList = new QListWidget(this);
  FList->setObjectName("JvCheckListBox1");
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->installEventFilter(this);
  // One selection: whatever makes a row current (a click of either button, the keys, the
  // program) shows that row's point, and the name edit renames it.
  const auto follow = [this] {
    // One click can run this several times, which only fills the edits again. If the current row
    // changes before the selection does, the first call finds the row unselected and returns, and
    // the selection signal makes up for it.
    if (!FFilling) JvCheckListBox1Click();
  };
  connect(FList, &QListWidget::currentRowChanged, this, follow);
  connect(FList, &QListWidget::itemSelectionChanged, this, follow);
  connect(FList, &QListWidget::itemClicked, this, follow);
  // Qt sends itemChanged for a new text as well as for a new check state, so code that sets either
  // one raises FFilling first.
  connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (!FFilling) JvCheckListBox1ClickCheck(FList->row(item));
  });

  FEdit1 = new ExitLineEdit("Edit1", QString(), this);
  FEdit1->SetOnExit([this] { Edit1Exit(); });
  FEdit2 = ReadOnlyEdit("Edit2", this);
  FEdit3 = ReadOnlyEdit("Edit3", this);
  FEdit4 = ReadOnlyEdit("Edit4", this);
  FEdit5 = ReadOnlyEdit("Edit5", this);
  FBitBtn1 = new QPushButton("Centre on Point", this);
  FBitBtn1->setObjectName("BitBtn1");
  connect(FBitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  FBitBtn2 = new QPushButton("Close", this);
  FBitBtn2->setObjectName("BitBtn2");
  connect(FBitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

  auto* details = new QGridLayout;
  details->addWidget(new QLabel("Point Details ...", this), 0, 0, 1, 2);
  const std::pair<const char*, QLineEdit*> rows[] = {{"Point Name", FEdit1},
                                                     {"Point CRS  Ref ", FEdit2},
                                                     {"Latitude (84)", FEdit3},
                                                     {"Longitude (84)", FEdit4},
                                                     {"Height/Depth", FEdit5}};
  int line = 1;
  for (const auto& [caption, edit] : rows) {
    details->addWidget(new QLabel(caption, this), line, 0);
    details->addWidget(edit, line++, 1);
  }
  details->addWidget(FBitBtn1, line++, 1);
  details->addWidget(FBitBtn2, line++, 1);
  // The title takes row 0, the fields rows 1 to 5 and the buttons 6 and 7; the empty row 8 takes
  // the spare height and keeps them at the top.
  details->setRowStretch(line, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(FList, 1);
  layout->addLayout(details, 1);
  ClearDetails();
}

// The index is checked at each call because the vector can shrink through PointList(). The pointer
// leads into the vector, so adding or deleting points can invalidate it.
const tPointObj* TPtListFrm::CurPoint() const {
  return FCurPoint && *FCurPoint < FPointList.size() ? &FPointList[*FCurPoint] : nullptr;
}

void TPtListFrm::FormShow(bool fromAddButton) {
  show();
  if (fromAddButton) return;
  // With points present the rows are not rebuilt here; SelectRow relies on an earlier
  // Refresh_List.
  if (FPointList.empty())
    Refresh_List();
  else
    SelectRow(0);
}

void TPtListFrm::Refresh_List() {
  QListWidget& list = List();
  // Each item is already in the list when its check state is set, so without the flag every row
  // would write PtLive back and redraw the chart.
  FFilling = true;
  list.clear();
  for (const tPointObj& point : FPointList) {
    auto* item = new QListWidgetItem(ToQ(PointItemText(point)), &list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(point.PtLive ? Qt::Checked : Qt::Unchecked);
  }
  FFilling = false;
  // The rows were made anew: the details shown belong to no row until the next click.
  if (FCurPoint && *FCurPoint >= FPointList.size()) {
    // With 3 points left, index 4 is dropped, while index 1 stays and the edits keep their text.
    FCurPoint.reset();
    ClearDetails();
  }
}

void TPtListFrm::SelectRow(int row) {
  QListWidget& list = List();
  if (row < 0 || row >= list.count()) return;
  // The details are filled by the signals this raises, not here.
  list.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void TPtListFrm::JvCheckListBox1Click() {
  QListWidget& list = List();
  const int row = list.currentRow();
  // The current row is -1 when there is none, and a Ctrl-click can leave it unselected; the
  // details then stay on the former point.
  if (row < 0 || row >= static_cast<int>(FPointList.size()) || !list.item(row)->isSelected())
    return;
  FCurPoint = static_cast<std::size_t>(row);
  const tPointObj& point = FPointList[row];
  // The formats are asked for at each fill, so a changed setting shows at the next one. Without
  // callbacks it is degrees, minutes and seconds, and 2 decimals.
  const int degFormat = DegFormat ? DegFormat() : kDegreesMinutesSeconds;
  FEdit1->setText(ToQ(point.PtName));
  FEdit2->setText(ToQ(point.PtCS));
  FEdit3->setText(ToQ(DispDegs(degFormat, point.PtLat84, "NS")));
  FEdit4->setText(ToQ(DispDegs(degFormat, point.PtLon84, "EW")));
  FEdit5->setText(ToQ(FixedText(point.PtHt84, 10, NumPrecision ? NumPrecision() : 2)));
  // A text longer than its field shows from its start (setting it leaves its end in view).
  for (QLineEdit* edit : {static_cast<QLineEdit*>(FEdit1), FEdit2, FEdit3, FEdit4, FEdit5})
    edit->setCursorPosition(0);
}

void TPtListFrm::Edit1Exit() {
  if (!FCurPoint || *FCurPoint >= FPointList.size()) return;
  tPointObj& point = FPointList[*FCurPoint];
  const std::string name = FEdit1->text().toStdString();
  // Leaving the field without a change costs no redraw.
  if (name == point.PtName) return;
  point.PtName = name;
  if (QListWidgetItem* item = FList->item(static_cast<int>(*FCurPoint))) {
    // Without the flag the new text would be handled as a check and plot a second time.
    FFilling = true;
    item->setText(ToQ(PointItemText(point)));
    FFilling = false;
  }
  Plot();
}

void TPtListFrm::JvCheckListBox1ClickCheck(int row) {
  if (row < 0 || row >= static_cast<int>(FPointList.size())) return;
  FCurPoint = static_cast<std::size_t>(row);
  // Takes the state the row already has instead of toggling PtLive, so a repeated signal does no
  // harm.
  FPointList[row].PtLive = List().item(row)->checkState() == Qt::Checked;
  Plot();
}

void TPtListFrm::JvCheckListBox1KeyDown(int key) {
  if (key != kDeleteKey) return;
  QListWidget& list = List();
  std::vector<int> rows;
  // Walking downwards puts the rows in the order the erasing needs: with rows 1 and 3 selected, 3
  // goes first. The other way round, erasing 1 would move the old 3 to 2.
  for (int row = list.count() - 1; row >= 0; --row)
    if (list.item(row)->isSelected() && row < static_cast<int>(FPointList.size()))
      rows.push_back(row);
  if (rows.empty()) return;
  if (QMessageBox::warning(this, windowTitle(), "Are you sure you want to delete selected items ?",
                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // From the last row down, so the rows still to go keep their positions.
  for (const int row : rows) FPointList.erase(FPointList.begin() + row);
  // Reset before Refresh_List, which keeps an index that is still in range: after deleting row 0
  // of 3, index 0 would name the former second point.
  FCurPoint.reset();
  ClearDetails();
  Refresh_List();
  Plot();
}

void TPtListFrm::BitBtn1Click() {
  const tPointObj* point = CurPoint();
  if (point != nullptr && OnCentre) OnCentre(*point);
}

void TPtListFrm::BitBtn2Click() {
  hide();
  Plot();
}

void TPtListFrm::Plot() {
  if (OnPlot) OnPlot();
}

// Needs the edits to exist, so callers go through List() first.
void TPtListFrm::ClearDetails() {
  for (QLineEdit* edit : {static_cast<QLineEdit*>(FEdit1), FEdit2, FEdit3, FEdit4, FEdit5})
    edit->clear();
}

void TPtListFrm::keyPressEvent(QKeyEvent* event) {
  // Escape closes the list as it closes the program's dialogs.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    BitBtn2Click();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TPtListFrm::eventFilter(QObject* watched, QEvent* event) {
  // Only the list is watched, so Delete in the name edit still deletes text. Here the key is
  // consumed even when no row is selected.
  if (watched == FList && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    JvCheckListBox1KeyDown(kDeleteKey);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
