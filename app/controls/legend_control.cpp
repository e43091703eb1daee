#include "app/controls/legend_control.h"

#include <QDataStream>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QUuid>

#include "app/controls/layer_properties_dialog.h"
#include "foundation/text_utils.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/viewer.h"

namespace {

constexpr int kRootRole = Qt::UserRole;
constexpr int kSubRole = Qt::UserRole + 1;
// Beside the item data of a dragged row: which legend it was dragged from.
constexpr const char* kDragOriginFormat = "application/x-corvaxa-legend-origin";

QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

std::string LegendText(const TGIS_LayerAbstract& layer) {
  return layer.Caption().empty() ? layer.Name() : layer.Caption();
}

// The layers as the legend lists them: top first, without those hidden from it (the same rule
// as the layer's legend position).
std::vector<TGIS_LayerAbstract*> TopFirst(const std::vector<TGIS_LayerAbstract*>& bottomFirst) {
  std::vector<TGIS_LayerAbstract*> result;
  for (auto it = bottomFirst.rbegin(); it != bottomFirst.rend(); ++it)
    if (!(*it)->HideFromLegend() && (*it)->TagInternal() == 0) result.push_back(*it);
  return result;
}

std::vector<TGIS_LayerAbstract*> SubLayersOf(const TGIS_LayerAbstract& layer) {
  std::vector<TGIS_LayerAbstract*> list;
  if (layer.SubLayers() != nullptr)
    for (const auto& sub : *layer.SubLayers()) list.push_back(sub.get());
  return TopFirst(list);
}

int SiblingIndex(QTreeWidgetItem* item) {
  return item->parent() != nullptr ? item->parent()->indexOfChild(item)
                                   : item->treeWidget()->indexOfTopLevelItem(item);
}

void AddSignature(std::vector<std::string>& signature, const TGIS_LayerAbstract& layer,
                  const char* depth) {
  signature.push_back(std::string(depth) + layer.Name() + '\n' + LegendText(layer) + '\n' +
                      (layer.Active() ? '1' : '0') + (layer.Collapsed() ? '1' : '0'));
}

}  // namespace

TGIS_ControlLegend::TGIS_ControlLegend(QWidget* parent)
    : QTreeWidget(parent), FDragOrigin(QUuid::createUuid().toByteArray()) {
  setColumnCount(1);
  header()->hide();
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
  connect(this, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item, int column) { ItemChanged(item, column); });
  connect(this, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* item) { ItemExpansion(item, true); });
  connect(this, &QTreeWidget::itemCollapsed, this,
          [this](QTreeWidgetItem* item) { ItemExpansion(item, false); });
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!FRebuilding && OnClick) OnClick();
  });
}

TGIS_ControlLegend::~TGIS_ControlLegend() {
  if (FViewer != nullptr) FViewer->UnSubscribe(this);
}

void TGIS_ControlLegend::SetGIS_Viewer(TGIS_Viewer* viewer) {
  if (viewer == FViewer) return;
  if (FViewer != nullptr) FViewer->UnSubscribe(this);
  FViewer = viewer;
  if (FViewer != nullptr) FViewer->Subscribe(this);
  FShown.clear();
  Rebuild();
}

void TGIS_ControlLegend::SubscribedEvent(TGIS_Viewer* sender, int32_t event, void*) {
  if (sender != FViewer) return;
  if (event == 0) {
    // The viewer is being destroyed: its layers are about to go with it.
    FViewer = nullptr;
    FShown.clear();
    Rebuild();
  } else if (event == 1) {
    Update();
  }
}

TGIS_LayerAbstract* TGIS_ControlLegend::Resolve(const LayerKey& key) const {
  if (FViewer == nullptr) return nullptr;
  TGIS_LayerAbstract* root = FViewer->Get(key.Root);
  if (root == nullptr || key.Sub.empty()) return root;
  if (root->SubLayers() == nullptr) return nullptr;
  for (const auto& sub : *root->SubLayers())
    if (foundation::SameTextAscii(sub->Name(), key.Sub)) return sub.get();
  return nullptr;
}

TGIS_ControlLegend::LayerKey TGIS_ControlLegend::KeyOf(const QTreeWidgetItem* item) const {
  if (item == nullptr) return {};
  return {item->data(0, kRootRole).toString().toStdString(),
          item->data(0, kSubRole).toString().toStdString()};
}

TGIS_LayerAbstract* TGIS_ControlLegend::GIS_Layer() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? nullptr : Resolve(KeyOf(selected.front()));
}

void TGIS_ControlLegend::SetGIS_Layer(TGIS_LayerAbstract* layer) {
  QTreeWidgetItem* found = nullptr;
  for (QTreeWidgetItemIterator it(this); *it != nullptr && layer != nullptr; ++it)
    if (Resolve(KeyOf(*it)) == layer) {
      found = *it;
      break;
    }
  const bool rebuilding = FRebuilding;
  FRebuilding = true;  // choosing a row for the program is not the user's click
  clearSelection();
  setCurrentItem(found);
  if (found != nullptr) found->setSelected(true);
  FRebuilding = rebuilding;
}

std::vector<std::string> TGIS_ControlLegend::Signature() const {
  std::vector<std::string> signature;
  if (FViewer == nullptr) return signature;
  for (TGIS_LayerAbstract* layer : TopFirst(FViewer->Items())) {
    AddSignature(signature, *layer, "");
    for (TGIS_LayerAbstract* sub : SubLayersOf(*layer)) AddSignature(signature, *sub, "  ");
  }
  return signature;
}

void TGIS_ControlLegend::Update() {
  if (Signature() != FShown) Rebuild();
}

QTreeWidgetItem* TGIS_ControlLegend::AddRow(QTreeWidgetItem* parent, TGIS_LayerAbstract* layer,
                                            const LayerKey& key) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  item->setText(0, ToQ(LegendText(*layer)));
  item->setData(0, kRootRole, ToQ(key.Root));
  item->setData(0, kSubRole, ToQ(key.Sub));
  // Rows take no drop onto themselves: a layer never becomes another's sub-layer.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                 Qt::ItemIsDragEnabled);
  item->setCheckState(0, layer->Active() ? Qt::Checked : Qt::Unchecked);
  return item;
}

void TGIS_ControlLegend::Rebuild() {
  const LayerKey selected = KeyOf(selectedItems().isEmpty() ? nullptr : selectedItems().front());
  FRebuilding = true;
  clear();
  QTreeWidgetItem* reselect = nullptr;
  if (FViewer != nullptr) {
    for (TGIS_LayerAbstract* layer : TopFirst(FViewer->Items())) {
      const LayerKey key{layer->Name(), {}};
      QTreeWidgetItem* row = AddRow(nullptr, layer, key);
      if (key == selected) reselect = row;
      for (TGIS_LayerAbstract* sub : SubLayersOf(*layer)) {
        const LayerKey subKey{layer->Name(), sub->Name()};
        QTreeWidgetItem* subRow = AddRow(row, sub, subKey);
        if (subKey == selected) reselect = subRow;
      }
      row->setExpanded(!layer->Collapsed());
    }
  }
  if (reselect != nullptr) {
    setCurrentItem(reselect);
    reselect->setSelected(true);
  }
  FShown = Signature();
  FRebuilding = false;
}

void TGIS_ControlLegend::ItemChanged(QTreeWidgetItem* item, int) {
  if (FRebuilding) return;
  TGIS_LayerAbstract* layer = Resolve(KeyOf(item));
  if (layer == nullptr) return;
  const bool active = item->checkState(0) == Qt::Checked;
  if (layer->Active() == active) return;
  layer->SetActive(active);
  LayerChanged();
}

void TGIS_ControlLegend::ItemExpansion(QTreeWidgetItem* item, bool expanded) {
  if (FRebuilding) return;
  if (TGIS_LayerAbstract* layer = Resolve(KeyOf(item))) layer->SetCollapsed(!expanded);
  FShown = Signature();
}

void TGIS_ControlLegend::MoveLayer(TGIS_LayerAbstract* layer, int position) {
  if (layer == nullptr || FViewer == nullptr) return;
  layer->SetZOrderEx(std::max(position, 0));
  Rebuild();
  SetGIS_Layer(layer);
  LayerChanged();
}

void TGIS_ControlLegend::LayerChanged() {
  FShown = Signature();
  if (FViewer != nullptr) FViewer->Invalidate();
  if (OnLayerChange) OnLayerChange();
}

QTreeWidgetItem* TGIS_ControlLegend::RowOf(const LayerKey& key) const {
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = topLevelItem(i);
    if (KeyOf(row) == key) return row;
    for (int j = 0; j < row->childCount(); ++j)
      if (KeyOf(row->child(j)) == key) return row->child(j);
  }
  return nullptr;
}

QMimeData* TGIS_ControlLegend::mimeData(const QList<QTreeWidgetItem*>& items) const {
  QMimeData* data = QTreeWidget::mimeData(items);
  if (data != nullptr) data->setData(kDragOriginFormat, FDragOrigin);
  return data;
}

std::optional<TGIS_ControlLegend::LayerKey> TGIS_ControlLegend::DraggedRow(
    const QDropEvent* event) const {
  if (event->source() != nullptr && event->source() != this) return std::nullopt;
  const QMimeData* data = event->mimeData();
  const QString itemFormat = mimeTypes().value(0);
  if (data == nullptr || !data->hasFormat(itemFormat) ||
      data->data(kDragOriginFormat) != FDragOrigin)
    return std::nullopt;
  // The item data of the first dragged row (one row is selected at a time): its row, its
  // column and its roles, among them the layer's key.
  QByteArray encoded = data->data(itemFormat);
  QDataStream stream(&encoded, QIODevice::ReadOnly);
  int row = 0;
  int column = 0;
  QMap<int, QVariant> roles;
  stream >> row >> column >> roles;
  if (stream.status() != QDataStream::Ok || !roles.contains(kRootRole)) return std::nullopt;
  return LayerKey{roles.value(kRootRole).toString().toStdString(),
                  roles.value(kSubRole).toString().toStdString()};
}

std::optional<TGIS_ControlLegend::RowMove> TGIS_ControlLegend::PlannedMove(
    const QDropEvent* event) const {
  const std::optional<LayerKey> key = DraggedRow(event);
  QTreeWidgetItem* dragged = key ? RowOf(*key) : nullptr;
  TGIS_LayerAbstract* layer = key ? Resolve(*key) : nullptr;
  const QPoint at = event->position().toPoint();
  QTreeWidgetItem* target = itemAt(at);
  if (dragged == nullptr || layer == nullptr || target == nullptr ||
      target->parent() != dragged->parent())
    return std::nullopt;
  const QRect rect = visualItemRect(target);
  const bool below = at.y() >= rect.top() + rect.height() / 2;
  const int from = SiblingIndex(dragged);
  int to = SiblingIndex(target) + (below ? 1 : 0);
  // The dragged row leaves its place first.
  if (to > from) --to;
  return RowMove{layer, from, to};
}

void TGIS_ControlLegend::dragEnterEvent(QDragEnterEvent* event) {
  // Taken wherever it enters: the point decides at each move whether a drop is possible.
  if (!DraggedRow(event)) {
    event->ignore();
    return;
  }
  QTreeWidget::dragEnterEvent(event);
  event->acceptProposedAction();
}

void TGIS_ControlLegend::dragMoveEvent(QDragMoveEvent* event) {
  if (!DraggedRow(event)) {
    event->ignore();
    return;
  }
  QTreeWidget::dragMoveEvent(event);  // the drop indicator and scrolling at the edges
  if (PlannedMove(event))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TGIS_ControlLegend::dropEvent(QDropEvent* event) {
  if (!DraggedRow(event)) {
    event->ignore();
    return;
  }
  // The drag is over whatever the drop does.
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
  const std::optional<RowMove> move = PlannedMove(event);
  if (!move) {
    event->ignore();
    return;
  }
  // The tree would move its own rows; the order is the viewer's, so the drop only tells where
  // the dragged layer goes and the legend is rebuilt from the viewer.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (move->To != move->From) MoveLayer(move->Layer, move->To);
}

void TGIS_ControlLegend::mouseDoubleClickEvent(QMouseEvent* event) {
  TGIS_LayerAbstract* layer = Resolve(KeyOf(itemAt(event->position().toPoint())));
  if (layer == nullptr) {
    QTreeWidget::mouseDoubleClickEvent(event);
    return;
  }
  LayerPropertiesDialog dialog(*layer, this);
  if (dialog.exec() == QDialog::Accepted) {
    Rebuild();
    LayerChanged();
  }
}
