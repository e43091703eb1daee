#pragma once

// The layer panel beside the chart ("Panel4"): the legend and the buttons that add layers from
// files, remove the selected layer and zoom to it. Dropped files come here too.

#include <QFrame>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/point.h"

class QToolButton;
class TGIS_CSCoordinateSystem;
class TGIS_ControlLegend;
class TGIS_LayerAbstract;
class TGIS_Viewer;

// Whether a layer's extent, given in the chart's system, is a place the chart can show: a layer
// beyond the area where the chart's system is defined converts into no extent, into the engine's
// failure value, or into one that misses the system's area of use.
bool LiesOnTheChart(const TGIS_Extent& extent, TGIS_CSCoordinateSystem* chartCS);

class LayerPanel : public QFrame {
 public:
  // Makes the layer that reads a file, named as given; raises when no layer class reads it.
  using LayerMaker = std::function<std::unique_ptr<TGIS_LayerAbstract>(const std::string& name,
                                                                       const std::string& path)>;

  explicit LayerPanel(QWidget* parent);

  TGIS_Viewer* Viewer() const { return FViewer; }
  void SetViewer(TGIS_Viewer* viewer);
  // The layer classes' registry unless replaced.
  void SetLayerMaker(LayerMaker maker) { FMakeLayer = std::move(maker); }
  TGIS_ControlLegend* Legend() const { return FLegend; }

  // The name of the layer last selected in the legend; kept after that layer is removed, cleared
  // when a missing layer's row is selected.
  const std::string& SelLayerName() const { return FSelLayerName; }
  // Folder the add dialog opens in: the project's, then that of the last files added.
  const std::string& LayerFolder() const { return FLayerFolder; }
  void SetLayerFolder(const std::string& folder) { FLayerFolder = folder; }

  // Adds one file as a layer named after it; a file of another kind adds nothing. Raises when
  // the layer cannot be made, named or opened (the viewer then keeps no trace of it).
  void Get_Layer(const std::string& lName);
  // Adds each file in turn; the files that failed, and those added but read only in part (their
  // read warnings), are reported together afterwards; a failure does not stop the others.
  // Returns the number of failures.
  int AddLayerFiles(const std::vector<std::string>& paths);

  // Handlers.
  void SpeedButton4Click();
  void SpeedButton5Click();
  void SpeedButton9Click();
  void GIS_ControlLegend1Click();
  // Removes the layer of that name after the user confirms, then offers to delete its data
  // files. Returns whether the layer was removed.
  bool Wipe_Old_Layer(const std::string& LName);
  // Removes from the project, after the user confirms, the entry (its layer section number) of a
  // layer whose file could not be opened; the next save leaves it out. Returns whether it was
  // removed.
  bool RemoveMissingLayer(int32_t entry);

  // Called when the layers changed (added, removed, zoomed); the chart repaints here.
  std::function<void()> OnLayersChanged;
  // Called with a message for the status bar (a layer that cannot be zoomed to).
  std::function<void(const std::string&)> OnStatusMessage;
  // Shows an extent of the chart where the user sees it (beside the panels open over the
  // chart), `margin` pixels in from its edges; without it the extent fits the whole chart so.
  std::function<void(const TGIS_Extent&, int margin)> OnFitExtent;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Changed();

  TGIS_Viewer* FViewer = nullptr;
  LayerMaker FMakeLayer;
  std::string FSelLayerName;
  std::string FLayerFolder;
  TGIS_ControlLegend* FLegend;
  QToolButton* FSpeedButton4;
  QToolButton* FSpeedButton5;
  QToolButton* FSpeedButton9;
};
