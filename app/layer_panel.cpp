#include "app/layer_panel.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "app/chart_view_fit.h"
#include "app/controls/legend_control.h"
#include "app/form_controls.h"
#include "app/layer_file_dialog.h"
#include "app/layer_files.h"
#include "app/layer_read_warnings.h"
#include "app/saved_view_layer.h"
#include "crs/coordinate_system.h"
#include "styling/params_area.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "vector/layer_vector.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/project/ini_project.h"
#include "viewer/viewer.h"

namespace {

// The legend leaves this much of the panel's height to the buttons.
constexpr int kButtonRowHeight = 30;

QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

// The pixels a layer's symbols reach beyond its extent: half its largest marker (with the
// marker's outline) or line, and two more for the pen's own pixel about a symbol's edge and the
// antialiasing beyond it. A layer drawn without symbols (a picture, a grid) ends at its extent.
int SymbolMargin(TGIS_LayerAbstract& layer, const TGIS_Viewer& viewer) {
  auto* vector = dynamic_cast<TGIS_LayerVector*>(&layer);
  TGIS_ParamsSectionVector* params = vector ? vector->VectorParams() : nullptr;
  if (params == nullptr) return 0;
  const int marker = viewer.TwipsToPixels(params->Marker().Size()) +
                     2 * viewer.TwipsToPixels(params->Marker().OutlineWidth());
  const int line = viewer.TwipsToPixels(params->Line().Width());
  const int outline = viewer.TwipsToPixels(params->Area().OutlineWidth());
  return (std::max({marker, line, outline}) + 1) / 2 + 2;
}

}  // namespace

LayerPanel::LayerPanel(QWidget* parent)
    : QFrame(parent),
      FMakeLayer(GisCreateLayerOrRaise),
      FLegend(new TGIS_ControlLegend(this)),
      FSpeedButton4(MakeButton("SpeedButton4", "Add", "Add a New layer", this)),
      FSpeedButton5(MakeButton("SpeedButton5", "Remove", "Remove the selected layer", this)),
      FSpeedButton9(MakeButton("SpeedButton9", "Zoom", "Zoom to Selected Layer", this)) {
  setObjectName("Panel4");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  FLegend->setObjectName("GIS_ControlLegend1");
  FLegend->OnClick = [this] { GIS_ControlLegend1Click(); };
  FLegend->OnLayerChange = [this] { Changed(); };
  auto* buttons = new QHBoxLayout;
  for (QToolButton* button : {FSpeedButton4, FSpeedButton5, FSpeedButton9})
    buttons->addWidget(button);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(buttons);
  layout->addWidget(FLegend, 1);
  connect(FSpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  connect(FSpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
  connect(FSpeedButton9, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });
}

void LayerPanel::SetViewer(TGIS_Viewer* viewer) {
  FViewer = viewer;
  FLegend->SetGIS_Viewer(viewer);
}

void LayerPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  FLegend->setFixedHeight(std::max(height() - kButtonRowHeight, 0));
}

void LayerPanel::Changed() {
  if (FViewer != nullptr) FViewer->Update();
  FLegend->Update();
  if (OnLayersChanged) OnLayersChanged();
}

void LayerPanel::Get_Layer(const std::string& lName) {
  if (FViewer == nullptr || !LayerFileKindOf(lName)) return;
  const std::string name = LayerNameOf(lName);
  std::unique_ptr<TGIS_LayerAbstract> made = FMakeLayer(name, lName);
  made->SetPath(lName);
  made->SetName(name);
  made->SetIncrementalPaint(true);
  // The viewer opens the layer, and drops it again when it cannot be read.
  FViewer->Add(std::move(made));
  // The first layer of a file replaces the view a project kept without one, and is shown whole.
  if (FViewer->Get(kSavedViewLayerName) != nullptr) {
    DropSavedView(*FViewer);
    FViewer->FullExtent();
  }
}

int LayerPanel::AddLayerFiles(const std::vector<std::string>& paths) {
  QStringList failures;
  QStringList partial;
  for (const std::string& path : paths) {
    const QString file = ToQ(std::filesystem::path(path).filename().string());
    try {
      Get_Layer(path);
    } catch (const std::exception& error) {
      failures << file + ": " + error.what();
      continue;
    }
    const TGIS_LayerAbstract* added = FViewer != nullptr ? FViewer->Get(LayerNameOf(path)) : nullptr;
    const std::string warnings = added != nullptr ? LayerReadWarnings(*added) : std::string();
    if (!warnings.empty()) partial << file + ": " + ToQ(warnings);
  }
  Changed();
  QStringList report;
  if (!failures.isEmpty()) report << "These files could not be added:\n" + failures.join('\n');
  // A drawing read in part is drawn, but the user must know that some of it is missing.
  if (!partial.isEmpty())
    report << "These files were added, but not all of them could be read:\n" + partial.join('\n');
  if (!report.isEmpty())
    QMessageBox::warning(this, window()->windowTitle(), report.join("\n\n"));
  return static_cast<int>(failures.size());
}

void LayerPanel::SpeedButton4Click() {
  const std::vector<std::string> paths = AskLayerFiles(this, FLayerFolder);
  if (paths.empty()) return;
  AddLayerFiles(paths);
  FLayerFolder = std::filesystem::path(paths.front()).parent_path().string();
}

void LayerPanel::GIS_ControlLegend1Click() {
  if (TGIS_LayerAbstract* layer = FLegend->GIS_Layer())
    FSelLayerName = layer->Name();
  else if (FLegend->MissingEntry() != 0)
    FSelLayerName.clear();
}

void LayerPanel::SpeedButton5Click() {
  if (FViewer == nullptr) return;
  // A missing layer is no layer of the chart: removing it never leaves the chart empty.
  if (const int32_t missing = FLegend->MissingEntry(); missing != 0)
    RemoveMissingLayer(missing);
  else if (FViewer->Items().size() < 2)
    QMessageBox::warning(this, window()->windowTitle(), "You cannot delete the last layer !");
  else if (!FSelLayerName.empty())
    Wipe_Old_Layer(FSelLayerName);
  else
    QMessageBox::warning(this, window()->windowTitle(), "Select a Layer First !");
  Changed();
}

bool LayerPanel::Wipe_Old_Layer(const std::string& LName) {
  TGIS_LayerAbstract* layer = FViewer != nullptr ? FViewer->Get(LName) : nullptr;
  // The legend's last selection may name a layer already removed: nothing is left to remove.
  if (layer == nullptr) return false;
  const std::string path = layer->Path();
  const std::string fileName =
      path.empty() ? LName : std::filesystem::path(path).filename().string();
  // Both questions default to No: two presses of Enter must never delete the user's data.
  if (QMessageBox::warning(this, window()->windowTitle(),
                           ToQ("Confirm you wish to remove layer from Viewer; " + fileName),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return false;
  FViewer->Delete(LName);
  FLegend->SetGIS_Layer(nullptr);
  Changed();
  // The layer's own files, by its full path; the current folder plays no part.
  if (LayerDataFiles(path).empty() ||
      QMessageBox::warning(this, window()->windowTitle(),
                           "Confirm you wish to delete associated data files e.g. .SHP, .DXF",
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return true;
  const std::vector<std::string> kept = DeleteLayerDataFiles(path).Failed;
  if (!kept.empty()) {
    QStringList names;
    for (const std::string& name : kept) names << ToQ(name);
    QMessageBox::warning(this, window()->windowTitle(),
                         "These files could not be deleted:\n" + names.join('\n'));
  }
  return true;
}

bool LayerPanel::RemoveMissingLayer(int32_t entry) {
  TGIS_IniProject* project = FViewer != nullptr ? FViewer->Project() : nullptr;
  if (project == nullptr) return false;
  const std::string file = project->getPrjLayerFile(entry);
  const std::string shown =
      file.empty() ? project->getPrjLayerName(entry) : std::filesystem::path(file).filename().string();
  if (QMessageBox::warning(this, window()->windowTitle(),
                           ToQ("Confirm you wish to remove layer from Viewer; " + shown),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return false;
  if (!project->ForgetUnopenedLayer(entry)) return false;
  FViewer->MarkModified();
  FLegend->SetGIS_Layer(nullptr);
  Changed();
  return true;
}

bool LiesOnTheChart(const TGIS_Extent& extent, TGIS_CSCoordinateSystem* chartCS) {
  // The engine's failure value is 1.7e308; no coordinate of a chart comes near 1e300.
  for (const double bound : {extent.XMin, extent.YMin, extent.XMax, extent.YMax})
    if (!std::isfinite(bound) || std::fabs(bound) >= 1e300) return false;
  if (GisIsEmptyExtent(extent)) return false;
  // A chart without a known system shows any real extent.
  if (chartCS == nullptr || chartCS->EPSG() <= 0) return true;
  const TGIS_Extent area = chartCS->ValidityExtent();
  const bool known = !GisIsEmptyExtent(area) && std::isfinite(area.XMin) &&
                     std::isfinite(area.XMax) && std::fabs(area.XMin) < 1e300 &&
                     std::fabs(area.XMax) < 1e300;
  return !known || GisExtentsOverlap(extent, area);
}

void LayerPanel::SpeedButton9Click() {
  if (FViewer == nullptr) return;
  TGIS_LayerAbstract* layer = FViewer->Get(FSelLayerName);
  if (layer == nullptr) return;
  // The extent in the chart's own system, whatever the layer's system is.
  const TGIS_Extent extent = layer->ProjectedExtent();
  if (!LiesOnTheChart(extent, FViewer->CS())) {
    // Zooming there would show nothing, or nothing of the layer: the user is told why instead.
    if (OnStatusMessage)
      OnStatusMessage("Layer \"" + layer->Name() +
                      "\" lies outside the area of the chart's coordinate system: not zoomed");
    return;
  }
  const int margin = SymbolMargin(*layer, *FViewer);
  if (OnFitExtent)
    OnFitExtent(extent, margin);
  else
    FitIn(*FViewer, extent, QRect(0, 0, FViewer->ClientWidth(), FViewer->ClientHeight()), margin);
  Changed();
}
