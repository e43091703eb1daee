#include "app/main_form.h"

#include <QButtonGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "app/chart_area.h"
#include "app/chart_measure.h"
#include "app/chart_view_fit.h"
#include "app/controls/scale_bar.h"
#include "app/exit_line_edit.h"
#include "app/form_controls.h"
#include "app/layer_panel.h"
#include "app/new_project_panel.h"
#include "app/point_list_form.h"
#include "app/project_keys.h"
#include "app/web_form.h"
#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "formats/raster/raster_layers.h"
#include "formats/vector/vector_layers.h"
#include "foundation/file_save.h"
#include "geometry/install_shape_operations.h"
#include "platform/metafile/install_metafile_codec.h"
#include "platform/shell/open_url.h"
#include "viewer/layers/layer_project.h"
#include "viewer/paint_exception.h"

namespace {

constexpr int kCalculatorPanelHeight = 96;
constexpr int kAboutPanelMilliseconds = 10000;
constexpr int kLayerPanelWidth = 240;

}  // namespace

TCorvaxa::TCorvaxa(const ProgramFolders& folders)
    : FFolders(folders),
      FStateStore(folders.StateFolder + "/" + kSettingsFileName),
      FSrcCS(GisCSUnknownCoordinateSystem()),
      FTgtCS(GisCSUnknownCoordinateSystem()),
      FWGS84CS(GisCSUnknownCoordinateSystem()),
      FChart(new ChartArea(this)),
      FTimer1(new QTimer(this)),
      FPtListFrm(std::make_unique<TPtListFrm>()) {
  // The layer panel finds file layers by extension in the registry of layer types.
  formats::RegisterVectorLayers();
  // The shapes reach the geometry engine (text and binary forms, ...) through its hooks.
  geometry::InstallShapeOperations();
  // Pictures, symbols and the chart's metafiles read and write EMF and WMF through this codec.
  platform::image::InstallMetafileCodec();
  RegisterProjectLayer();
  formats::RegisterRasterLayers();
  setObjectName("TCorvaxa");
  setMinimumSize(816, 240);
  setAcceptDrops(true);
  resize(930, 684);
  BuildCalculatorPanel();
  BuildOptionsPanel();
  BuildAboutPanel();
  BuildStatusBar();
  // No narrower than the calculator panel's controls need: below it the tool buttons would
  // overlap into unreadable text.
  setMinimumWidth(std::max(minimumWidth(), FPanel2->minimumSizeHint().width()));
  FPanel4 = new LayerPanel(this);
  FPanel4->hide();
  FScale1 = new TGIS_ControlScale(FChart);
  // The bar lies on the chart: the pointer over it is still over the chart, whose position the
  // status bar follows.
  FScale1->setAttribute(Qt::WA_TransparentForMouseEvents);
  FPanel4->SetViewer(FChart);
  FPanel4->OnStatusMessage = [this](const std::string& text) { ShowStatusMessage(text); };
  FPanel4->OnFitExtent = [this](const TGIS_Extent& extent, int margin) {
    FitIn(*FChart, extent, UncoveredChart(), margin);
  };
  FPanel4->OnLayersChanged = [this] {
    // A layer added again may fail again: it is reported anew.
    FReportedPaintErrors.clear();
    FChart->Update();
  };
  // A layer that cannot be drawn is named once on the status bar; the other layers draw on. A
  // message box here would stop every later paint behind it.
  FChart->OnPaintException = [this](void*, const EGIS_PaintException& error) {
    if (!FReportedPaintErrors.insert(error.Layer()).second) return;
    ShowStatusMessage(error.what());
  };
  FScale1->SetGIS_Viewer(FChart);
  FPtListFrm->OnPlot = [this] { Plot_Events(); };
  FPtListFrm->OnCentre = [this](const tPointObj& point) {
    const TGIS_Point3D at = From84({point.PtLon84, point.PtLat84, point.PtHt84, 0});
    CentreChartOn({at.X, at.Y});
  };
  FPtListFrm->DegFormat = [this] { return FSettings.DegFormat; };
  FPtListFrm->NumPrecision = [this] { return FSettings.NumPrecision; };
  ConnectChartMouse();
  FTimer1->setObjectName("Timer1");
  FTimer1->setSingleShot(true);
  FTimer1->setInterval(kAboutPanelMilliseconds);
  connect(FTimer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  FormCreate();
}

TCorvaxa::~TCorvaxa() = default;

std::string TCorvaxa::SettingsFile() const {
  return FFolders.SettingsFolder + "/" + kSettingsFileName;
}

void TCorvaxa::BuildAboutPanel() {
  FPanel6 = MakePanel("Panel6", this);
  auto* layout = new QVBoxLayout(FPanel6);
  auto* picture = new QToolButton(FPanel6);
  picture->setObjectName("Image6");
  picture->setIcon(ProgramPicture(":/pictures/Globe x30.bmp"));
  picture->setIconSize(QSize(30, 30));
  picture->setAutoRaise(true);
  ShowFocusAsHighlight(picture);
  picture->setToolTip(kProgramWebAddress);
  connect(picture, &QToolButton::clicked, this, [this] { Label13Click(); });
  layout->addWidget(picture, 0, Qt::AlignHCenter);
  layout->addWidget(new QLabel(QString("<b>") + kProgramTitle + "</b>", FPanel6), 0,
                    Qt::AlignHCenter);
  layout->addWidget(new QLabel("A marine coordinate calculator and chart.\n"
                               "Type a position in one row to read it in the other.",
                               FPanel6),
                    0, Qt::AlignHCenter);
  FPanel6->adjustSize();
}

void TCorvaxa::BuildStatusBar() {
  FStatusBar1 = new QStatusBar(this);
  FStatusBar1->setObjectName("StatusBar1");
  FStatusBar1->setSizeGripEnabled(false);
  const auto makePanel = [this](int index) {
    auto* panel = new QLabel(FStatusBar1);
    panel->setObjectName(QString("StatusPanel%1").arg(index));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
  };
  FStatusSystem = makePanel(0);
  FStatusSystem->setMinimumWidth(120);
  FStatusCoordinates = makePanel(1);
  // The coordinates keep the width of the widest text they show, whatever the other fields hold.
  int widest = 0;
  for (const std::string& text : WidestMousePositionCoordinatesTexts())
    widest = std::max(
        widest, FStatusCoordinates->fontMetrics().horizontalAdvance(QString::fromStdString(text)));
  const QMargins frame = FStatusCoordinates->contentsMargins();
  FStatusCoordinates->setFixedWidth(widest + frame.left() + frame.right() + 8);
  FStatusMessage = makePanel(2);
  FStatusMessage->setMinimumWidth(50);
  FStatusBar1->addWidget(FStatusSystem, 2);
  FStatusBar1->addWidget(FStatusCoordinates, 0);
  FStatusBar1->addWidget(FStatusMessage, 3);
}

void TCorvaxa::FormCreate() {
  FSettings = ReadProgramSettings(SettingsFile());
  try {
    FStateStore.Restore(*this, "TCorvaxa");
    FStateStore.Restore(*FPtListFrm, "TPtListFrm");
  } catch (const std::exception&) {
    // An unreadable window-state file leaves the window where the desktop puts it.
  }
  FSpinEdit1->setValue(FSettings.NumPrecision);
  if (QAbstractButton* item = FRadioGroup1->button(FSettings.DegFormat)) item->setChecked(true);
  if (QAbstractButton* item = FRadioGroup2->button(FSettings.DistFormat)) item->setChecked(true);
  ShowScaleInDistanceUnit();
}

void TCorvaxa::SetWebForm(TMTFrm* form) {
  FWebForm = form;
  try {
    FStateStore.Restore(*FWebForm, "TMTFrm");
  } catch (const std::exception&) {
    // As for the main form: the desktop's place.
  }
}

void TCorvaxa::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!FShown) {
    FShown = true;
    FormShow();
  }
}

void TCorvaxa::FormShow() {
  FChart->SetMode(gisDrag);
  FChart->setCursor(Qt::CrossCursor);
  // WGS 84 from the start: the ship-tracking link converts the chart centre into it.
  FWGS84CS = TGIS_CSFactory::ByEPSG(4326);
  FormResize();
  GetProject(FSettings.ProjectPath);
  FTitleText = std::string(kProgramTitle) + " (" + kProgramWebAddress + ")";
  setWindowTitle(QString::fromStdString(
      FTitleText + " : " + std::filesystem::path(FSettings.ProjectPath).filename().string()));
  ApplyBackColour();
  Plot_Events();
  // Keep the window on the desktop (a saved place may lie on a screen that is gone).
  if (const QScreen* desktop = screen()) {
    const QRect area = desktop->virtualGeometry();
    QPoint place = pos();
    if (place.x() < area.left() || place.x() > area.right()) place.setX(area.left());
    if (place.y() < area.top() || place.y() > area.bottom()) place.setY(area.top());
    if (place != pos()) move(place);
  }
  FTimer1->start();
}

void TCorvaxa::Timer1Timer() {
  FPanel6->hide();
  FTimer1->stop();
}

void TCorvaxa::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
  // Without a window manager nothing holds the window to its smallest size: it goes back to it.
  if (width() < minimumWidth() || height() < minimumHeight())
    QTimer::singleShot(0, this, [this] { resize(size().expandedTo(minimumSize())); });
}

void TCorvaxa::FormResize() {
  const int width = this->width();
  const int height = this->height();
  const int statusHeight = FStatusBar1->sizeHint().height();
  FStatusBar1->setGeometry(0, height - statusHeight, width, statusHeight);
  // The chart lies beside the calculator panel and the open layer panel, not under them: what
  // it fits and centres on is what the user sees.
  const int layerPanelWidth = FPanel4->isVisibleTo(this) ? kLayerPanelWidth : 0;
  FChart->setGeometry(0, kCalculatorPanelHeight, std::max(1, width - layerPanelWidth),
                      std::max(1, height - kCalculatorPanelHeight - statusHeight));
  FPanel2->setGeometry(0, 0, width, kCalculatorPanelHeight);
  const QSize options = FPanel5->sizeHint();
  FPanel5->setGeometry(width - options.width(), kCalculatorPanelHeight, options.width(),
                       options.height());
  // The layer panel docks at the right edge, from under the calculator down to the status bar.
  FPanel4->setGeometry(width - kLayerPanelWidth, kCalculatorPanelHeight, kLayerPanelWidth,
                       height - kCalculatorPanelHeight - statusHeight);
  const QSize scale = FScale1->minimumSize();
  FScale1->setGeometry(8, FChart->height() - scale.height() - 4, 2 * scale.width(), scale.height());
  const QSize about = FPanel6->sizeHint();
  FPanel6->setGeometry((width - about.width()) / 2, (height - about.height()) / 2, about.width(),
                       about.height());
  FPanel2->raise();
  FPanel4->raise();
  FPanel5->raise();
  FPanel6->raise();
  if (FPnlFolder != nullptr) FPnlFolder->raise();
}

void TCorvaxa::Image1Click() { FPanel5->setVisible(!FPanel5->isVisible()); }

void TCorvaxa::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
      FPanel5->isVisible()) {
    const bool focusInside = FPanel5->isAncestorOf(QApplication::focusWidget());
    Image1Click();
    // The keyboard goes on from the button that opened the panel.
    if (focusInside)
      if (auto* options = FPanel2->findChild<QToolButton*>("Image1")) options->setFocus();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TCorvaxa::Image5Click() {
  FPanel4->setVisible(!FPanel4->isVisibleTo(this));
  FormResize();
}

void TCorvaxa::Image11Click() { platform::OpenUrl(kProgramWebAddress); }

void TCorvaxa::Label13Click() { Image11Click(); }

void TCorvaxa::closeEvent(QCloseEvent* event) {
  if (!FormClose()) {
    event->ignore();
    return;
  }
  event->accept();
  // No other form outlives the main one: an open point list would keep the program running,
  // hidden and holding the single-copy lock.
  FPtListFrm->close();
  if (FWebForm != nullptr) FWebForm->close();
  if (OnClosed) OnClosed();
}

bool TCorvaxa::FormClose() {
  if (HasUnsavedChart() && !OfferToSaveOnClosing()) return false;
  try {
    WriteProgramSettings(SettingsFile(), FSettings);
  } catch (const std::exception& error) {
    // Closing would lose the options silently: the user decides.
    const auto answer = QMessageBox::warning(
        this, windowTitle(),
        QString("The settings could not be saved:\n%1\n\nClose anyway?").arg(error.what()),
        QMessageBox::Close | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Close) return false;
  }
  if (IsProjectPath(FSettings.ProjectPath)) {
    try {
      // One backup for the three writes of the project file.
      foundation::FileSaveSession session;
      FChart->SaveAll();
      FChart->SaveProjectAs(FSettings.ProjectPath);
      WriteProgramKeys(FSettings.ProjectPath, ProjectKeyWriter::Closing);
    } catch (const std::exception& error) {
      // As with the settings: the user's project is not lost without a word.
      const auto answer = QMessageBox::warning(
          this, windowTitle(),
          QString("The project could not be saved:\n%1\n\nClose anyway?").arg(error.what()),
          QMessageBox::Close | QMessageBox::Cancel, QMessageBox::Cancel);
      if (answer != QMessageBox::Close) return false;
    }
  }
  try {
    FStateStore.Save(*this, "TCorvaxa");
    FStateStore.Save(*FPtListFrm, "TPtListFrm");
    if (FWebForm != nullptr) FStateStore.Save(*FWebForm, "TMTFrm");
  } catch (const std::exception&) {
    // Window places are a convenience; the window closes without them.
  }
  return true;
}
