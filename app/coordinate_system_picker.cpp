#include "app/coordinate_system_picker.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/calculator_rows.h"
#include "crs/cs_factory.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"

namespace {

constexpr int kCodeRole = Qt::UserRole;

// Every system of the registry except alternative names, in registry order.
void FillList(QListWidget& list, TGIS_CSAbstractList& registry) {
  list.setUpdatesEnabled(false);
  const int count = registry.Count();
  for (int i = 0; i < count; ++i) {
    const TGIS_CSAbstract* item = registry.getWKTObject(i);
    if (item == nullptr || item->MasterEPSG() != 0 || item->EPSG() <= 0) continue;
    auto* row = new QListWidgetItem(QString::fromStdString(item->FriendlyName()), &list);
    row->setData(kCodeRole, item->EPSG());
  }
  list.setUpdatesEnabled(true);
}

QListWidgetItem* RowOf(const QListWidget& list, int code) {
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->data(kCodeRole).toInt() == code) return list.item(i);
  return nullptr;
}

}  // namespace

CoordinateSystemPicker::CoordinateSystemPicker(QWidget* owner)
    : QDialog(owner), FPages(new QTabWidget(this)), FFilter(new QLineEdit(this)) {
  setObjectName("CSPicker");
  setWindowTitle("Coordinate System");
  setModal(true);
  resize(520, 480);
  auto* layout = new QVBoxLayout(this);
  auto* filterLabel = new QLabel("Filter:", this);
  layout->addWidget(filterLabel);
  FFilter->setObjectName("Filter");
  layout->addWidget(FFilter);
  const char* names[2] = {"Geographic", "Projected"};
  for (int page = 0; page < 2; ++page) {
    FLists[page] = new QListWidget(FPages);
    FLists[page]->setObjectName(names[page]);
    FLists[page]->setUniformItemSizes(true);
    FPages->addTab(FLists[page], names[page]);
    connect(FLists[page], &QListWidget::itemDoubleClicked, this, [this] { Pick(); });
  }
  layout->addWidget(FPages);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Pick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FFilter, &QLineEdit::textChanged, this, [this](const QString& text) { SetFilter(text); });
  FFilter->installEventFilter(this);
}

bool CoordinateSystemPicker::eventFilter(QObject* watched, QEvent* event) {
  // The row keys typed in the filter move through the shown page's rows.
  if (watched == FFilter && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown ||
        key == Qt::Key_PageUp) {
      QListWidget* list = FLists[FPages->currentIndex()];
      // From a row the filter hid, the first key reaches the first row shown.
      if (list->currentItem() == nullptr || list->currentItem()->isHidden()) {
        for (int i = 0; i < list->count(); ++i)
          if (!list->item(i)->isHidden()) {
            list->setCurrentItem(list->item(i));
            return true;
          }
        return true;
      }
      QApplication::sendEvent(list, event);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The lists and the filter's clear button wait for the first opening: the button's picture alone
// had Qt load every image-format plugin while the program starts.
void CoordinateSystemPicker::FillLists() {
  if (FFilled) return;
  FFilled = true;
  FFilter->setClearButtonEnabled(true);
  FillList(*FLists[0], *GisCSGeographicCoordinateSystemList());
  FillList(*FLists[1], *GisCSProjectedCoordinateSystemList());
  SetFilter(FFilter->text());
}

void CoordinateSystemPicker::SelectPage(Page page) { FPages->setCurrentIndex(int(page)); }

bool CoordinateSystemPicker::Execute(TGIS_CSCoordinateSystem* current) {
  FillLists();
  FPicked = nullptr;
  // Each opening is a choice of its own: a filter typed for the other row's system is gone.
  SetFilter(QString());
  if (current != nullptr && current->EPSG() > 0) {
    SelectPage(IsProjectedSystem(current) ? Page::Projected : Page::Geographic);
    SelectEPSG(current->EPSG());
  }
  FFilter->setFocus();
  return exec() == QDialog::Accepted && FPicked != nullptr;
}

void CoordinateSystemPicker::SetFilter(const QString& text) {
  if (FFilter->text() != text) FFilter->setText(text);  // comes back here through textChanged
  for (QListWidget* list : FLists) {
    list->setUpdatesEnabled(false);
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setHidden(!list->item(i)->text().contains(text, Qt::CaseInsensitive));
    list->setUpdatesEnabled(true);
  }
  // A filter that leaves nothing on the shown page but rows on the other shows that page: the
  // match is where the user sees it (and where the row keys move).
  const int shown = FPages->currentIndex();
  if (!text.isEmpty() && VisibleCount(Page(shown)) == 0 && VisibleCount(Page(1 - shown)) > 0)
    FPages->setCurrentIndex(1 - shown);
}

bool CoordinateSystemPicker::SelectEPSG(int code) {
  FillLists();
  for (int page = 0; page < 2; ++page) {
    if (QListWidgetItem* row = RowOf(*FLists[page], code)) {
      FPages->setCurrentIndex(page);
      FLists[page]->setCurrentItem(row);
      FLists[page]->scrollToItem(row, QAbstractItemView::PositionAtCenter);
      return true;
    }
  }
  return false;
}

int CoordinateSystemPicker::SelectedEPSG() const {
  const QListWidgetItem* row = FLists[FPages->currentIndex()]->currentItem();
  return row != nullptr && !row->isHidden() ? row->data(kCodeRole).toInt() : 0;
}

int CoordinateSystemPicker::VisibleCount(Page page) const {
  const QListWidget* list = FLists[int(page)];
  int visible = 0;
  for (int i = 0; i < list->count(); ++i) visible += list->item(i)->isHidden() ? 0 : 1;
  return visible;
}

int CoordinateSystemPicker::OnlyVisibleEPSG() const {
  const int shown = FPages->currentIndex();
  for (const int page : {shown, 1 - shown}) {
    const QListWidget* list = FLists[page];
    const QListWidgetItem* only = nullptr;
    int visible = 0;
    for (int i = 0; i < list->count() && visible < 2; ++i)
      if (!list->item(i)->isHidden()) {
        only = list->item(i);
        ++visible;
      }
    if (visible == 1) return only->data(kCodeRole).toInt();
    if (visible > 1) return 0;
  }
  return 0;
}

void CoordinateSystemPicker::Pick() {
  // The selected row; with none, the one row the filter left.
  int code = SelectedEPSG();
  if (code == 0) code = OnlyVisibleEPSG();
  if (code == 0) return;  // nothing chosen: the dialog stays open
  FPicked = TGIS_CSFactory::ByEPSG(code);
  accept();
}
