#include "app/controls/legend_control.h"

#include <QDataStream>
#include <QDropEvent>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QUuid>
#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "app/controls/layer_properties_dialog.h"
#include "foundation/text_utils.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/project/ini_project.h"
#include "viewer/viewer.h"

namespace {

constexpr int kRootRole = Qt::UserRole;
constexpr int kSubRole = Qt::UserRole + 1;
constexpr int kMissingRole = Qt::UserRole + 2;
// Beside the item data of a dragged row: which legend it was dragged from.
constexpr const char* kDragOriginFormat = "application/x-corvaxa-legend-origin";
// Layer titles and sub-layer subtitles in faces of their own pixel sizes, rows set apart by a few
// pixels.
constexpr int kTitlePixels = 12;
constexpr int kSubtitlePixels = 9;
constexpr int kRowSpacing = 3;

QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

std::string LegendText(const TGIS_LayerAbstract& layer) {
  return layer.Caption().empty() ? layer.Name() : layer.Caption();
}

// Whether the legend lists the layer (the same rule as the layer's legend position).
bool ShownInLegend(const TGIS_LayerAbstract& layer) {
  return !layer.HideFromLegend() && layer.TagInternal() == 0;
}

// The layers as the legend lists them: top first, without those hidden from it.
std::vector<TGIS_LayerAbstract*> TopFirst(const std::vector<TGIS_LayerAbstract*>& bottomFirst) {
  std::vector<TGIS_LayerAbstract*> result;
  for (auto it = bottomFirst.rbegin(); it != bottomFirst.rend(); ++it)
    if (ShownInLegend(**it)) result.push_back(*it);
  return result;
}

// A missing entry's row text: its stored name, or the file name of its path without one; an
// entry cut short in a damaged file may have neither.
std::string MissingText(const TGIS_IniProject& project, int32_t entry) {
  std::string name = project.getPrjLayerName(entry);
  if (name.empty()) name = std::filesystem::path(project.getPrjLayerFile(entry)).filename().string();
  if (name.empty()) name = "(no name)";
  return name + " (missing)";
}

std::vector<TGIS_LayerAbstract*> SubLayersOf(const TGIS_LayerAbstract& layer) {
  std::vector<TGIS_LayerAbstract*> list;
  if (layer.SubLayers() != nullptr)
    for (const auto& sub : *layer.SubLayers()) list.push_back(sub.get());
  return TopFirst(list);
}

// Rows as the toolkit lays them out, set apart by the legend's spacing.
class SpacedRows : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(0, kRowSpacing);
  }
};

bool IsMissingRow(const QTreeWidgetItem* item) { return item->data(0, kMissingRole).toInt() != 0; }

// The row's place among its sibling layers' rows (missing rows hold no place in the layer list).
int LayerSiblingIndex(QTreeWidgetItem* item) {
  const int index = item->parent() != nullptr ? item->parent()->indexOfChild(item)
                                              : item->treeWidget()->indexOfTopLevelItem(item);
  int layersAhead = 0;
  for (int i = 0; i < index; ++i) {
    const QTreeWidgetItem* sibling = item->parent() != nullptr
                                         ? item->parent()->child(i)
                                         : item->treeWidget()->topLevelItem(i);
    if (!IsMissingRow(sibling)) ++layersAhead;
  }
  return layersAhead;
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
  setItemDelegate(new SpacedRows(this));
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
  if (FViewer == nullptr || key.Missing != 0) return nullptr;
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
          item->data(0, kSubRole).toString().toStdString(), item->data(0, kMissingRole).toInt()};
}

int32_t TGIS_ControlLegend::MissingEntry() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  const int32_t ordinal = selected.isEmpty() ? 0 : KeyOf(selected.front()).Missing;
  const TGIS_IniProject* project = FViewer != nullptr ? FViewer->Project() : nullptr;
  if (ordinal <= 0 || project == nullptr) return 0;
  const std::vector<int32_t>& entries = project->UnopenedLayers();
  return static_cast<size_t>(ordinal) <= entries.size() ? entries[ordinal - 1] : 0;
}

std::vector<TGIS_ControlLegend::TopRow> TGIS_ControlLegend::TopRows() const {
  std::vector<TopRow> rows;
  if (FViewer == nullptr) return rows;
  // The missing entries that go ahead of each layer, and those after the last one, as a save
  // writes them.
  std::map<const TGIS_LayerAbstract*, std::vector<int32_t>> ahead;
  std::vector<int32_t> after;
  const TGIS_IniProject* project = FViewer->Project();
  if (project != nullptr && !project->UnopenedLayers().empty())
    for (const auto& [layer, section] : project->LayerEntries(*FViewer)) {
      if (layer == nullptr)
        after.push_back(section);
      else
        ahead[layer] = std::exchange(after, {});
    }
  for (TGIS_LayerAbstract* layer : FViewer->Items()) {
    if (const auto found = ahead.find(layer); found != ahead.end())
      for (const int32_t entry : found->second) rows.push_back({nullptr, entry});
    if (ShownInLegend(*layer)) rows.push_back({layer, 0});
  }
  for (const int32_t entry : after) rows.push_back({nullptr, entry});
  std::reverse(rows.begin(), rows.end());
  return rows;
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
  for (const auto& [layer, missing] : TopRows()) {
    if (layer == nullptr) {
      signature.push_back("!" + std::to_string(missing) + '\n' +
                          MissingText(*FViewer->Project(), missing) + '\n' +
                          FViewer->Project()->getPrjLayerFile(missing));
      continue;
    }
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
  QFont face = font();
  face.setPixelSize(parent ? kSubtitlePixels : kTitlePixels);
  item->setFont(0, face);
  item->setData(0, kRootRole, ToQ(key.Root));
  item->setData(0, kSubRole, ToQ(key.Sub));
  // Rows take no drop onto themselves: a layer never becomes another's sub-layer.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                 Qt::ItemIsDragEnabled);
  item->setCheckState(0, layer->Active() ? Qt::Checked : Qt::Unchecked);
  return item;
}

QTreeWidgetItem* TGIS_ControlLegend::AddMissingRow(int32_t entry) {
  const TGIS_IniProject& project = *FViewer->Project();
  // Rows are told apart by their place among the missing entries: a save renumbers the
  // entries' sections but keeps their order.
  const std::vector<int32_t>& entries = project.UnopenedLayers();
  const auto ordinal = static_cast<int32_t>(
      std::lower_bound(entries.begin(), entries.end(), entry) - entries.begin() + 1);
  auto* item = new QTreeWidgetItem(this);
  item->setText(0, ToQ(MissingText(project, entry)));
  const std::string file = project.getPrjLayerFile(entry);
  item->setToolTip(0, file.empty() ? QString("The project names no file for this layer")
                                   : ToQ(file));
  item->setData(0, kMissingRole, ordinal);
  item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
  // Selectable, so that it can be removed from the project; nothing to switch, move or edit.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

void TGIS_ControlLegend::Rebuild() {
  const LayerKey selected = KeyOf(selectedItems().isEmpty() ? nullptr : selectedItems().front());
  FRebuilding = true;
  clear();
  QTreeWidgetItem* reselect = nullptr;
  if (FViewer != nullptr) {
    for (const auto& [layer, missing] : TopRows()) {
      if (layer == nullptr) {
        QTreeWidgetItem* row = AddMissingRow(missing);
        if (KeyOf(row) == selected) reselect = row;
        continue;
      }
      const LayerKey key{layer->Name(), {}, 0};
      QTreeWidgetItem* row = AddRow(nullptr, layer, key);
      if (key == selected) reselect = row;
      for (TGIS_LayerAbstract* sub : SubLayersOf(*layer)) {
        const LayerKey subKey{layer->Name(), sub->Name(), 0};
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
                  roles.value(kSubRole).toString().toStdString(), 0};
}

std::optional<TGIS_ControlLegend::RowMove> TGIS_ControlLegend::PlannedMove(
    const QDropEvent* event) const {
  const std::optional<LayerKey> key = DraggedRow(event);
  QTreeWidgetItem* dragged = key ? RowOf(*key) : nullptr;
  TGIS_LayerAbstract* layer = key ? Resolve(*key) : nullptr;
  const QPoint at = event->position().toPoint();
  QTreeWidgetItem* target = itemAt(at);
  if (dragged == nullptr || layer == nullptr || target == nullptr ||
      target->parent() != dragged->parent() || IsMissingRow(target))
    return std::nullopt;
  const QRect rect = visualItemRect(target);
  const bool below = at.y() >= rect.top() + rect.height() / 2;
  const int from = LayerSiblingIndex(dragged);
  int to = LayerSiblingIndex(target) + (below ? 1 : 0);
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
