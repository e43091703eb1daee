#pragma once

// The program's main form: the calculator panel over the chart, the options, layer, new-project
// and about panels and the status bar, and the program's state that lives as long as the form.

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/program_folders.h"
#include "app/program_settings.h"
#include "app/project_keys.h"
#include "foundation/point.h"
#include "platform/formstate/window_state_store.h"

class ChartArea;
class CoordinateSystemPicker;
class ExitLineEdit;
class QButtonGroup;
class QFrame;
class QLabel;
class QSpinBox;
class QStatusBar;
class QTimer;
class QToolButton;
class TGIS_CSCoordinateSystem;
class TMTFrm;
class TPtListFrm;
class LayerPanel;
class NewProjectPanel;
class TGIS_ControlScale;

// The program's title in the caption.
inline constexpr const char* kProgramTitle = "Corvaxan - ver2.2";
// The program's own web address, shown in the caption and on the about and options panels.
inline constexpr const char* kProgramWebAddress = "https://corvaxa.example";

class TCorvaxa : public QWidget {
 public:
  // Reads the settings file and the stored window state (FormCreate).
  explicit TCorvaxa(const ProgramFolders& folders);
  ~TCorvaxa() override;

  // The web form whose window state is kept with this form's; it gets its stored state here.
  void SetWebForm(TMTFrm* form);

  // Life cycle.
  void FormCreate();
  void FormShow();
  void FormResize();
  // Writes the settings and window states; false when the user chose to stay after a failed
  // write.
  bool FormClose();
  // Called once the form has closed (its other forms closed with it): the program ends.
  std::function<void()> OnClosed;
  void Timer1Timer();
  void Image1Click();
  void Image5Click();
  void Image11Click();
  void Label13Click();

  // Calculator.
  void Edit1Exit();
  void Edit4Exit();
  void DoFwdConversion();
  void DoRevConversion();
  TGIS_Point3D To84(const TGIS_Point3D& InPt);
  TGIS_Point3D From84(const TGIS_Point3D& InPt);
  void SpeedButton1Click();
  void SpeedButton2Click();

  // Chart interaction (the chart's mouse events arrive here).
  void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
  void FormMouseMove(Qt::KeyboardModifiers shift, int X, int Y);
  void FormMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
  void FormMouseWheel(int WheelDelta, int X, int Y);
  void SpeedButton7Click();
  TGIS_Point3D ClickPoint() const { return FClickPoint; }
  // The part of the chart (its client pixels) that no open panel or point list covers.
  QRect UncoveredChart() const;
  // Moves the chart so that the map point lies in the middle of its uncovered part.
  void CentreChartOn(const TGIS_Point& point);
  // Re-centre pressed down: the chart is centred on the target row's position at once, or the
  // status bar says why it cannot be.
  void SpeedButton3Click();

  // Projects.
  void GetProject(const std::string& ProjName);
  // Offers to save a changed chart, then opens the new-project panel.
  void Image2Click();
  void Image3Click();
  void Image4Click();
  // Saves the project under `path` (the engine's part first, then the program's keys and
  // points) and makes it the current project.
  void SaveProjectTo(const std::string& path);

  // Target points.
  void Plot_Events();
  void SpeedButton8Click();
  void Image8Click();
  TPtListFrm* PtListFrm() const { return FPtListFrm.get(); }
  LayerPanel* Panel4() const { return FPanel4; }
  // Made when a new project is first asked for: the first window does not show it.
  NewProjectPanel* PnlFolder();

  // Layers from files dropped on the form; each that fails is reported, the others are added.
  void WMDropFiles(const std::vector<std::string>& files);

  // Options and the ship-tracking link.
  void SpinEdit1Change(int value);
  void RadioGroup1Click(int index);
  void RadioGroup2Click(int index);
  void Shape1MouseDown();
  void BitBtn1Click();
  // The ship-tracking address of the chart's centre; empty when the service's address is unusable
  // or the centre has no WGS 84 position.
  std::string ShipTrackingAddress();

  const ProgramSettings& Settings() const { return FSettings; }
  TGIS_CSCoordinateSystem* SourceCS() const { return FSrcCS; }
  TGIS_CSCoordinateSystem* TargetCS() const { return FTgtCS; }
  TGIS_Point3D SrcPoint() const { return FSrcPoint; }
  TGIS_Point3D TgtPoint() const { return FTgtPoint; }
  ChartArea* GISWnd() const { return FChart; }
  std::string SettingsFile() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Escape closes the options panel, as it closes the point list.
  void keyPressEvent(QKeyEvent* event) override;
  // Only drags that carry local files are taken; each of those files is tried as a layer.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildCalculatorPanel();
  void BuildOptionsPanel();
  void BuildAboutPanel();
  void BuildStatusBar();
  // Shows a row's system: its name, its button picture and its field captions.
  void PresentRow(bool source);
  // The row buttons' pictures: a globe for a geographic system, a grid for a projected one.
  void PresentRowPictures();
  void ShowSourceRow();
  void ShowTargetRow();
  void ShowRows();
  void RememberInput();
  // A field of the row was left or Enter pressed in it: the row is read when its texts changed.
  void RowFieldExit(bool source);
  // Reads the row's typed texts into its point; false when a field was refused (it is marked and
  // the reason shown, and the point keeps its value).
  bool ReadRowOrMark(bool source);
  // After a row was read and converted: the status bar says which emptied fields kept their
  // values, and what they are (the row shows them again).
  void SayWhatEmptiedFieldsKept(bool source);
  // Takes a point converted into the row's system and shows it; false when it cannot be shown
  // (the row keeps its values, marked, and the reason is shown).
  bool TakeConversion(bool source, const TGIS_Point3D& converted);
  // Why the row holds no position to convert from (a field refused, or a conversion into it
  // failed); empty when it holds one. Texts typed but not yet read are read first.
  std::string RowRefusal(bool source);
  // The row takes another system: the position it holds is converted into it. A row holding
  // none reads its texts again under the new system (the source row) or takes the other row's
  // position (the target row); never is a position converted from a refused field.
  void ChangeRowSystem(bool source, TGIS_CSCoordinateSystem* cs);
  // The status bar's message field: why a text, a conversion or a layer's drawing failed; empty
  // clears it.
  void ShowStatusMessage(const std::string& text);
  std::array<ExitLineEdit*, 3> Row(bool source) const;
  void ApplyBackColour();
  // The scale bar speaks the distance unit chosen for measuring.
  void ShowScaleInDistanceUnit();
  void ConnectChartMouse();
  // The mouse position and the chart's system on the status bar, for the pointer at client pixel
  // (X, Y); cleared when the chart shows nothing.
  void ShowMousePosition(int X, int Y);
  CoordinateSystemPicker& CSPicker();
  ProjectKeys CurrentProjectKeys() const;
  // Gives the chart of a project just opened the system its view was saved in.
  void ShowChartInItsSavedSystem();
  // Writes the program's keys and points into the project file; nothing without a project.
  void WriteProgramKeys(const std::string& path, ProjectKeyWriter writer);
  // Asks `question`; on Yes the chart is saved away into a file the user chooses, or, when the
  // dialog is cancelled, the keys of `keysWhenCancelled` (if any) go into the current project.
  // False when the user cancelled or saving failed (the user was told): the caller then goes no
  // further.
  bool OfferToSaveChart(const char* question, std::optional<ProjectKeyWriter> keysWhenCancelled);
  // Layers or target points that no project file holds: closing would lose them.
  bool HasUnsavedChart() const;
  // Offers to save such work into a file of the user's choice before closing; false when the
  // user cancelled (or chose no file, or the save failed): the form stays open.
  bool OfferToSaveOnClosing();
  // Saves the chart with all of the program's keys and points into `file`, as Save does, and
  // empties the chart.
  void SaveChartAway(const std::string& file);
  // Makes `folder`/`name` + the project extension the current project on an empty chart.
  void CreateProject(const std::string& folder, const std::string& name);

  ProgramFolders FFolders;
  ProgramSettings FSettings;
  platform::WindowStateStore FStateStore;
  TMTFrm* FWebForm = nullptr;
  bool FShown = false;

  // Calculator state.
  TGIS_CSCoordinateSystem* FSrcCS;
  TGIS_CSCoordinateSystem* FTgtCS;
  TGIS_CSCoordinateSystem* FWGS84CS;
  int FGeogEPSG = 0;
  int FProjEPSG = 0;
  TGIS_Point3D FSrcPoint{};
  TGIS_Point3D FTgtPoint{};
  TGIS_Point3D FClickPoint{};
  TGIS_Point FMeasureStart{};
  TGIS_Point FMouseUpPoint{};
  // A plain left-button drag is under way (the only drag that measures).
  bool FMeasureDrag = false;
  // The chart's centre when a mouse button went down on it (a drag moves it).
  TGIS_Point FCentreAtMouseDown{};
  // Where the pointer last moved over the chart: after the chart changes under a still pointer
  // (another system, zoom, pan, a project) the status bar shows what now lies there.
  std::optional<QPoint> FLastMousePixel;
  // What each row's fields showed last (a text that still equals it was not typed).
  std::array<std::string, 3> FShownSource{};
  std::array<std::string, 3> FShownTarget{};
  // The row keeps its values after a conversion into it failed.
  bool FSourceStale = false;
  bool FTargetStale = false;
  // The fields of the row read last that were found empty.
  std::array<bool, 3> FEmptiedFields{};
  double FInputLat = 0, FInputLon = 0, FInputHt = 0, FInputEast = 0, FInputNorth = 0;
  std::string FTitleText;
  // The layers whose failure to draw was shown since the layer list last changed.
  std::set<std::string> FReportedPaintErrors;

  // Controls (named as on the form).
  ChartArea* FChart;
  QFrame* FPanel2;
  QLabel* FLabel1;
  QLabel* FLabel2;
  std::array<QLabel*, 3> FSourceCaptions{};     // Label3..Label5
  std::array<QLabel*, 3> FTargetCaptions{};     // Label6..Label8
  std::array<ExitLineEdit*, 3> FSourceEdits{};  // Edit1..Edit3
  std::array<ExitLineEdit*, 3> FTargetEdits{};  // Edit4..Edit6
  QToolButton* FSpeedButton1;
  QToolButton* FSpeedButton2;
  QToolButton* FSpeedButton3;
  QToolButton* FSpeedButton6;
  QToolButton* FSpeedButton7;
  QFrame* FPanel5;
  QSpinBox* FSpinEdit1;
  QButtonGroup* FRadioGroup1;
  QButtonGroup* FRadioGroup2;
  QToolButton* FShape1;
  QFrame* FPanel6;
  QLabel* FLabel13;
  QStatusBar* FStatusBar1;
  QLabel* FStatusSystem;       // StatusPanel0: the chart's system under the mouse
  QLabel* FStatusCoordinates;  // StatusPanel1: the mouse position
  QLabel* FStatusMessage;      // StatusPanel2: why a text or a conversion was refused
  LayerPanel* FPanel4;
  NewProjectPanel* FPnlFolder = nullptr;
  TGIS_ControlScale* FScale1;
  QTimer* FTimer1;
  // Made when a row's system is first chosen: its standard buttons have Qt look up the desktop's
  // icon theme, a quarter of what the program did before its first paint.
  CoordinateSystemPicker* FCSPicker = nullptr;
  // A window of its own, not a child: its fields share names with the calculator's.
  std::unique_ptr<TPtListFrm> FPtListFrm;
};
