#pragma once

// The legend beside the chart: the viewer's layers top first, with their sub-layers beneath
// them. Each row has a check box for the layer's Active switch; rows are dragged to change the
// drawing order; a layer with sub-layers expands and collapses; one row is selected at a time,
// and a double click opens the layer's style dialog. Layer titles are drawn in a 12-pixel face,
// sub-layers in a 9-pixel one, rows 3 pixels apart. The legend keeps layer names, never layer
// pointers, so a layer freed elsewhere can never be reached through a stale row.
// The project's entries whose files could not be opened are shown greyed in their places among
// the layers, marked "(missing)" with the file they name as tooltip; they can be selected (to be
// removed from the project) but not switched, moved or edited.

#include <QByteArray>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "viewer/viewer_subscribe.h"

class TGIS_LayerAbstract;
class TGIS_Viewer;

class TGIS_ControlLegend : public QTreeWidget, public IGIS_Subscribe {
 public:
  explicit TGIS_ControlLegend(QWidget* parent = nullptr);
  ~TGIS_ControlLegend() override;

  // The viewer shown; nil shows nothing. The legend follows the viewer's paints and forgets it
  // when the viewer goes.
  TGIS_Viewer* GIS_Viewer() const { return FViewer; }
  void SetGIS_Viewer(TGIS_Viewer* viewer);

  // The selected layer; nil when none is selected or it is gone. Setting nil clears the
  // selection; a layer that the legend does not show selects nothing.
  TGIS_LayerAbstract* GIS_Layer() const;
  void SetGIS_Layer(TGIS_LayerAbstract* layer);

  // The project entry (its layer section number) of the selected missing row; 0 when the
  // selected row is a layer's or none is selected.
  int32_t MissingEntry() const;

  // Shows the viewer's present layers again, keeping the selection where its layer remains.
  void Update();

  // Moves a layer to legend position `position` (0 = top) among its siblings and repaints.
  void MoveLayer(TGIS_LayerAbstract* layer, int position);

  // Called when the user selects a row.
  std::function<void()> OnClick;
  // Called after the user changed a layer (switched, moved, edited its properties); the program
  // repaints the chart here.
  std::function<void()> OnLayerChange;

  void SubscribedEvent(TGIS_Viewer* sender, int32_t event, void* context) override;

 protected:
  // Only the legend's own rows are taken; any other drag (files, text, rows of another view) is
  // left to the widgets beneath, so that files dropped here reach the form.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The rows' item data, marked as coming from this very legend.
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // A row's layer: the root layer's name and, for a sub-layer, its name among the root's
  // sub-layers; for a missing row, its place among the project's missing entries (from 1).
  struct LayerKey {
    std::string Root;
    std::string Sub;
    int32_t Missing = 0;
    bool operator==(const LayerKey&) const = default;
  };
  // A top-level row: a layer, or (without one) the project entry that was not opened.
  struct TopRow {
    TGIS_LayerAbstract* Layer;
    int32_t Missing;
  };

  // A dragged row's layer and the position among its siblings that a drop would give it.
  struct RowMove {
    TGIS_LayerAbstract* Layer;
    int From;
    int To;
  };

  TGIS_LayerAbstract* Resolve(const LayerKey& key) const;
  QTreeWidgetItem* RowOf(const LayerKey& key) const;
  // The row a drag carries when it is one of this legend's own; nothing for any other drag.
  std::optional<LayerKey> DraggedRow(const QDropEvent* event) const;
  // The move a drop at the event's point makes: above the row under it when in its top half,
  // below it otherwise; nothing off the dragged row's siblings.
  std::optional<RowMove> PlannedMove(const QDropEvent* event) const;
  LayerKey KeyOf(const QTreeWidgetItem* item) const;
  QTreeWidgetItem* AddRow(QTreeWidgetItem* parent, TGIS_LayerAbstract* layer, const LayerKey& key);
  QTreeWidgetItem* AddMissingRow(int32_t entry);
  // The top-level rows top first: the shown layers with the missing entries in their places.
  std::vector<TopRow> TopRows() const;
  // What the legend shows, in display order, for telling whether a rebuild is needed.
  std::vector<std::string> Signature() const;
  void Rebuild();
  void ItemChanged(QTreeWidgetItem* item, int column);
  void ItemExpansion(QTreeWidgetItem* item, bool expanded);
  void LayerChanged();

  TGIS_Viewer* FViewer = nullptr;
  std::vector<std::string> FShown;
  bool FRebuilding = false;
  // Tells this legend's drags from those of any other legend, here or in another process.
  QByteArray FDragOrigin;
};
